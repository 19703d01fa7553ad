// LossCause: why an attempt was lost, as the game-over screen tells the player.
#pragma once

enum class LossCause : int {
    Unspecified = 0,      ///< no reason given: the screen keeps its own text
    DefenderWonBall,      ///< a defender or the keeper took the ball
    ShotOverHeightLimit,  ///< the last attacker's shot went over the bar (past the goal line or over the height limit)
    FrameHit,             ///< the ball hit the goal frame and no goal followed in time
    OutOfPlay,            ///< the ball left the playing area (over a wall, under the pitch, over the height limit)
    ShotWide,             ///< the last attacker's shot left the playing area wide of the posts
};
