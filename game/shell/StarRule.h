// StarRule: how many stars a cleared stage earns.
//
//   1 star   the ball is in the goal;
//   2 stars  and every team-mate had the ball before the shot (each attacker after the first
//            received a pass);
//   3 stars  and the shot went in fully charged: its shoot level at the goal line was at least
//            the number of passes the line of attackers needs (attackers - 1, at most the ball's
//            top level), so no charge was spent knocking defenders away that was not won back.
#pragma once

namespace StarRule {

/// The two criteria of a clear, as the results screen lists them, and the stars they earn.
struct Verdict {
    bool everyoneTouched = false;  ///< every team-mate had the ball before the shot
    bool fullyCharged = false;     ///< the shot's level at the line was a full charge (alone it earns nothing)
    int stars = 1;                 ///< 1 to 3
};

/// The shoot level a fully charged shot has on a stage of `attackers` (one level per team-mate,
/// at most the ball's top level `maxShootLevel`).
int FullChargeLevel(int attackers, int maxShootLevel);

/// `attackers`: attackers on the stage; `teamMatesReached`: distinct attackers other than the
/// first who received a pass; `shootLevelAtGoal`: the ball's level as it crossed the line;
/// `maxShootLevel`: the ball's top level.
Verdict Judge(int attackers, int teamMatesReached, int shootLevelAtGoal, int maxShootLevel);

}  // namespace StarRule
