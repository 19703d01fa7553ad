// Registers the component types of game/characters with the type registry, by the names scene
// files use: the attackers and their manager, the defenders, the keeper and the defenders'
// behaviours.
#pragma once

void RegisterPlayerTypes();
