/*
 * Works out a clear's stars from plain numbers, with no stored state.
 */
#include "game/shell/StarRule.h"

#include <algorithm>

namespace StarRule {

// With 4 attackers and a top level of 2 the charge needed is min(3, 2) = 2; negative inputs count
// as zero.
int FullChargeLevel(int attackers, int maxShootLevel) { return std::min(std::max(attackers - 1, 0), std::max(maxShootLevel, 0)); }

Verdict Judge(int attackers, int teamMatesReached, int shootLevelAtGoal, int maxShootLevel) {
    const int teamMates = std::max(attackers - 1, 0);
    const int fullCharge = FullChargeLevel(attackers, maxShootLevel);
    Verdict v;
    v.everyoneTouched = teamMatesReached >= teamMates;
    v.fullyCharged = shootLevelAtGoal >= fullCharge;
    v.stars = !v.everyoneTouched ? 1 : v.fullyCharged ? 3 : 2;
    return v;
}

}  // namespace StarRule
