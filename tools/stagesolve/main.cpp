// stagesolve: finds inputs that clear a stage by playing the headless game, and writes them as an
// input script for `strikeline --script` with the figures of each turn.
//
//   stagesolve --stage N [--out FILE] [--jobs N] [--content DIR] [--pass-time S] [--angle-step D]
//              [--power-step P] [--delays A,B,C]
//
// Exit codes: 0 solved, 1 no solution found (the best attempt is printed), 2 bad command line,
// 3 the solution could not be written.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/stagesolve/StageSolver.h"

namespace {

// The defaults quoted here are typed by hand, while those in force are the initial values of
// SolveOptions, which main leaves alone unless an option sets them; change both together.
const char* USAGE =
    "Usage: stagesolve --stage N [options]\n"
    "  --stage N          stage to solve, counted from 0 as in Stage_NN (STAGE N+1 on screen)\n"
    "  --out FILE         write the solution (input script and figures) to FILE\n"
    "  --jobs N           trial processes at once (default 4)\n"
    "  --content DIR      content folder (default: found next to the executable)\n"
    "  --pass-time S      seconds from release to receive for a pass to count (default 2.5)\n"
    "  --angle-step D     degrees between tried headings (default 4; shots try a quarter of it)\n"
    "  --power-step P     power between tried kicks (default 0.1)\n"
    "  --delays A,B,...   frames between the turn's first input frame and the press (default 6,30)\n"
    "Exit codes: 0 solved, 1 no solution found, 2 bad command line, 3 the solution could not be written.\n";

// Succeeds only when strtod consumes the whole text and the number lies in lo..hi, both ends
// included: "12" can pass, "12x" leaves end on the x, and empty text leaves end at its start. NaN
// fails the comparisons. out is written even on failure, so it counts only when the result is
// true.
bool ParseNumber(const char* text, double lo, double hi, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == 0 && end != text && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
    strike::SolveOptions options;
    std::string out;
    // Stage 0 is a valid choice, so whether --stage was given needs a flag of its own.
    bool haveStage = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        // Every option but help takes a value, so this test can come before the name is looked at.
        // The next word is taken as it stands: "--out --help" names the output file --help.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "stagesolve: %s needs a value\n%s", a.c_str(), USAGE);
            return 2;
        }
        const char* v = argv[++i];
        double n = 0;
        bool ok = true;
        if (a == "--stage") ok = ParseNumber(v, 0, 999, n), options.stage = static_cast<int>(n), haveStage = ok;
        else if (a == "--jobs") ok = ParseNumber(v, 1, 256, n), options.jobs = static_cast<int>(n);
        else if (a == "--out") out = v;
        else if (a == "--content") options.contentDir = v;
        else if (a == "--pass-time") ok = ParseNumber(v, 0.1, 60, n), options.passTimeLimit = static_cast<float>(n);
        else if (a == "--angle-step") ok = ParseNumber(v, 1, 60, n), options.angleStep = static_cast<int>(n);
        else if (a == "--power-step") ok = ParseNumber(v, 0.005, 1, n), options.powerStep = static_cast<float>(n);
        else if (a == "--delays") {
            // The given list replaces the default delays instead of adding to them. "6,30" gives 6
            // and 30; "6,,30" is refused for the empty item between the commas; a value without
            // items leaves the list empty, which is refused after the loop.
            options.delays.clear();
            std::stringstream list(v);
            std::string item;
            while (ok && std::getline(list, item, ',')) {
                ok = ParseNumber(item.c_str(), 0, 600, n);
                options.delays.push_back(static_cast<int>(n));
            }
            ok = ok && !options.delays.empty();
        } else {
            std::fprintf(stderr, "stagesolve: unknown option \"%s\"\n%s", a.c_str(), USAGE);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "stagesolve: bad value \"%s\" for %s\n", v, a.c_str());
            return 2;
        }
    }
    if (!haveStage) {
        std::fprintf(stderr, "stagesolve: --stage is required\n%s", USAGE);
        return 2;
    }

    strike::SolveResult result = strike::SolveStage(options);
    std::printf("stage %d: %s in %.1f s (%d trial processes)\n", options.stage,
                result.solved ? "solved" : "no solution found", result.seconds, options.jobs);
    std::printf("turn  kind  tried  cleared  tolerance  act(frames)  heading  power  delay  release->receive  median  receiver\n");
    for (const strike::TurnFigures& t : result.turns) {
        // The string from std::to_string lives until the end of the whole printf statement, so its
        // c_str() is still valid while printing.
        std::printf("%4d  %-4s  %5d  %7d  %9.3f  %11s  %+7.0f  %5.2f  %5d  %16d  %6d  %s\n", t.turn, t.shot ? "shot" : "pass",
                    t.tried, t.cleared, t.tolerance, t.actFrames < 0 ? "no threat" : std::to_string(t.actFrames).c_str(),
                    t.angle, t.power, t.delay, t.releaseToReceive, t.medianReceive, t.receiver.c_str());
    }
    if (!result.solved) {
        std::printf("no solution found: %s\n", result.failure.c_str());
        if (!result.bestAttempt.empty()) std::printf("best attempt: %s\n", result.bestAttempt.c_str());
    }
    // Done for an unsolved stage too; a failure to write then returns 3 in place of 0 or 1.
    if (!out.empty()) {
        std::ofstream file(out, std::ios::trunc);
        // One event or turn a line: short enough to read, and a re-solve shows as a small diff.
        nlohmann::json doc = strike::SolutionDocument(options, result);
        // The outer object is put together by hand because dump() either keeps a document on one
        // line or indents it at every level. Keys go through dump() as well, to be quoted and
        // escaped.
        file << "{\n";
        bool first = true;
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            // JSON allows no comma after the last member, so the separator goes in front of each
            // one but the first.
            file << (first ? "" : ",\n") << " " << nlohmann::json(it.key()).dump() << ": ";
            first = false;
            if (it->is_array()) {
                // Each element goes compact on its own line and the closing bracket on another; an
                // empty array closes at once as [].
                file << "[";
                for (size_t i = 0; i < it->size(); ++i) file << (i ? ",\n  " : "\n  ") << (*it)[i].dump();
                file << (it->empty() ? "]" : "\n ]");
            } else {
                file << it->dump();
            }
        }
        file << "\n}\n";
        if (!file) {
            std::fprintf(stderr, "stagesolve: cannot write %s\n", out.c_str());
            return 3;
        }
    }
    return result.solved ? 0 : 1;
}
