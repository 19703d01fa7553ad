#include "game/shell/StarRule.h"

#include <algorithm>

namespace StarRule {

Verdict Judge(int attackers, int teamMatesReached, int shootLevelAtGoal, int maxShootLevel) {
    const int teamMates = std::max(attackers - 1, 0);
    const int fullCharge = std::min(teamMates, std::max(maxShootLevel, 0));
    Verdict v;
    v.everyoneTouched = teamMatesReached >= teamMates;
    v.fullyCharged = shootLevelAtGoal >= fullCharge;
    v.stars = !v.everyoneTouched ? 1 : v.fullyCharged ? 3 : 2;
    return v;
}

}  // namespace StarRule
