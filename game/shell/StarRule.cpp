/*
 * Tests passes before charge, so one team-mate left out means one star however strong the shot
 * was.
 */
#include "game/shell/StarRule.h"

#include <algorithm>

namespace StarRule {

int Stars(int attackers, int teamMatesReached, int shootLevelAtGoal, int maxShootLevel) {
    const int teamMates = std::max(attackers - 1, 0);
    const bool everyoneTouched = teamMatesReached >= teamMates;
    // Four attackers with a top level of 2 need min(3, 2) = 2.
    const int fullCharge = std::min(teamMates, std::max(maxShootLevel, 0));
    const bool fullyCharged = shootLevelAtGoal >= fullCharge;
    if (!everyoneTouched) return 1;
    return fullyCharged ? 3 : 2;
}

}  // namespace StarRule
