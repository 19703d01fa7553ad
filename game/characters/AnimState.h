// AnimState: the animation states a character can request. The integer value is what the
// animator parameter "state" receives; the animation controller follows it.
#pragma once

enum class AnimState : int {
    None = -1,  ///< no state; every play operation ignores it
    Idle = 0,   ///< standing
    Idle2 = 1,  ///< standing with the ball (the active attacker)
    Idle3 = 2,  ///< standing as the next receiver while the ball rests
    Run = 10,
    Pass = 20,      ///< once-state
    Shoot = 21,     ///< once-state
    SlidingL = 30,  ///< once-state, root motion
    SlidingR = 31,  ///< once-state, root motion
    SidestepL = 40,
    SidestepR = 41,
    Defense = 100,
    DanceStart = 200,
    Dance0 = 200,
    Dance1 = 201,
    Dance2 = 202,
    Dance3 = 203,
    Dance4 = 204,
    Num = 205,  ///< end marker; not playable
};
