// OutOfPlayWall: marks a wall of the pitch behind the attackers. A ball that touches it has gone
// out of play behind the team (the attempt is lost), so kicking back against the wall and letting
// the rebound come to a team-mate is no way to charge the shot.
#pragma once

#include "engine/core/Component.h"

class OutOfPlayWall : public engine::Component {};
