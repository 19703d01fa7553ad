// The stars of a clear: one for the goal, a second when every team-mate had the ball, a third
// when the shot also kept its full charge.
#include <gtest/gtest.h>

#include "game/shell/StarRule.h"

namespace {

TEST(StarRule, StarsFromTouchesAndCharge) {
    struct Row {
        int attackers, reached, level, maxLevel, stars;
        bool charged;
        const char* what;
    };
    const Row rows[] = {
        {3, 2, 2, 5, 3, true, "both team-mates, full charge"},
        {3, 2, 1, 5, 2, false, "both team-mates, one level spent on a defender"},
        {3, 1, 1, 5, 1, false, "a team-mate skipped"},
        {3, 0, 0, 5, 1, false, "a straight shot past two team-mates"},
        {3, 2, 3, 5, 3, true, "more charge than needed (a pass back and forth)"},
        {1, 0, 0, 5, 3, true, "a lone attacker has no team-mate to reach"},
        {8, 7, 5, 5, 3, true, "full charge is capped at the ball's top level"},
        {8, 7, 4, 5, 2, false, "one short of the top level"},
        {4, 2, 3, 5, 1, true, "charged but not everyone touched"},
    };
    for (const Row& r : rows) {
        const StarRule::Verdict v = StarRule::Judge(r.attackers, r.reached, r.level, r.maxLevel);
        EXPECT_EQ(v.stars, r.stars) << r.what;
        EXPECT_EQ(v.everyoneTouched, r.stars >= 2) << r.what;
        EXPECT_EQ(v.fullyCharged, r.charged) << r.what;
    }
}

}  // namespace
