// StageSolver: finds press-drag-release inputs that clear a stage, by playing the real headless
// game in this process. At the start of each turn the game state is copied into child processes
// (fork), each child plays one candidate input from there and reports what happened, and the
// parent then plays the most robust winning input itself and moves on to the next turn.
//
// Inputs are those of input mode 1 (fixed camera, the sideways drag sets the heading up to 60°
// either side of the attacker's initial heading, the vertical drag sets the power), so the written
// script replays with `strikeline --headless --input-mode 1 --stage N --script FILE`.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace strike {

struct SolveOptions {
    int stage = 0;
    int jobs = 4;                 ///< child processes at once
    std::string contentDir;       ///< empty: found next to the executable
    float passTimeLimit = 2.5f;   ///< seconds of game time from release to receive for a pass to count
    float shotTimeLimit = 5.0f;   ///< seconds from release to goal for a shot to count
    int angleStep = 4;            ///< degrees between tried headings (shots use a quarter of it)
    float powerStep = 0.1f;       ///< power between tried kicks
    std::vector<int> delays{6, 30};  ///< frames between the turn's first input frame and the press
    int threatHorizon = 600;      ///< frames an untouched receiver is watched for a defender taking the ball
};

/// One turn of a found or attempted route.
struct TurnFigures {
    int turn = 0;
    bool shot = false;
    int tried = 0;               ///< inputs tried for this turn
    int cleared = 0;             ///< of them, inputs that passed to a team-mate (or scored, for the shot)
    float tolerance = 0.0f;      ///< cleared / tried
    int readyFrame = 0;          ///< last frame before the game takes input for this turn
    int actFrames = -1;          ///< frames an idle receiver keeps the ball; -1: no threat within the horizon
    float angle = 0.0f, power = 0.0f;
    int delay = 0;
    int releaseToReceive = -1;   ///< frames from release to the receive (or the goal)
    int medianReceive = -1;      ///< median of that over every input that cleared the turn
    std::string receiver;
};

struct SolveResult {
    bool solved = false;
    std::vector<TurnFigures> turns;
    std::string failure;          ///< why the search stopped, when not solved
    std::string bestAttempt;      ///< the closest failed input of the failing turn
    nlohmann::json script;        ///< { "events": [...] } of the inputs played (whole route or up to the failure)
    double seconds = 0.0;         ///< wall time of the search
    int frames = 0;               ///< frame of the goal (or of the end of the search)
    int setUpFrame = 0;           ///< first frame after which the stage was set up and on screen
};

/// Solves one stage. Runs the game in this process; returns when the stage is cleared or a turn has
/// no winning input. The process's global engine state is used and left in place; call once.
SolveResult SolveStage(const SolveOptions& options);

/// The solution document: the input events plus the stage, the input mode and the figures.
nlohmann::json SolutionDocument(const SolveOptions& options, const SolveResult& result);

}  // namespace strike
