/*
 * SolveStage runs a headless App whose AfterFrame hook steers the search, frame by frame. Between
 * inputs ParentFrame waits for a turn, then blocks in RunAll while forked trials play, so its own
 * game stands still on the frame they start from. In a child RunAll returns true, the call unwinds
 * into the game loop, and ChildFrame takes over from the next frame until it writes an Outcome to
 * its pipe. The parent scores the outcomes, plays the winner through the same Inject and records
 * its events. The turn's ready frame, kicker and kind are set before the fork, so both sides judge
 * alike.
 */
#include "tools/stagesolve/StageSolver.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "app/App.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "game/ball/Ball.h"
#include "game/ball/CameraControl.h"
#include "game/ball/FieldManager.h"
#include "game/ball/GoalPost.h"
#include "game/characters/AimMapping.h"
#include "game/characters/CharacterBase.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "runtime/AutoPlayer.h"

namespace strike {
namespace {

constexpr int INPUT_MODE = 1;
constexpr float MAX_ANGLE = AimMapping::HEADING_RANGE_DEGREES;
constexpr float PRESS_X = 0.5f;      // press point, as a share of the screen (from the top left)
constexpr float PRESS_Y = 0.7f;
constexpr int DRAG_FRAMES = 6;       // frames of drag from the press point to the aim
// Has to stay above DRAG_FRAMES: the drag reaches the aim 6 frames after the press, frame 7 holds
// it there, and the pointer goes up on frame 8. A smaller value would cut the drag short and jump
// to the aim on release.
constexpr int RELEASE_AFTER = 8;     // frames from the press to the release
constexpr int CHILD_SECONDS = 120;   // a child that runs longer than this is killed

/// One tried input of a turn: when (frames after the turn is ready), where to and how hard.
struct Candidate {
    int delay = 0;
    float angle = 0.0f;
    float power = 0.0f;
    bool idle = false;  ///< no input at all: watches how long the receiver keeps the ball
};

/// What a child reports back through its pipe.
struct Outcome {
    int cleared = 0;          ///< 1: passed to a team-mate (or scored, for the shot)
    int endFrame = 0;         ///< frame the outcome was seen
    int releaseFrame = 0;
    float closest = 1e9f;     ///< nearest approach of the ball to a free team-mate (or the goal)
    // Fixed arrays, not strings, because the struct crosses the pipe as raw bytes; a pointer into
    // the child's memory would mean nothing to the parent. Longer text is cut to fit by snprintf.
    char receiver[32] = {};
    char reason[48] = {};
};

// A process turns from Parent to Child once, right after its fork in RunAll, and never back.
// ChildFrame does not fork, so trials cannot start trials of their own.
enum class Role { Parent, Child };

// The vectors are copies, so flattening them leaves the caller's positions alone. A ball high
// above a player counts as close.
float Horizontal(engine::Vector3 a, engine::Vector3 b) {
    a.y = b.y = 0.0f;
    return (a - b).Magnitude();
}

class SolverApp : public App {
public:
    SolverApp(AppOptions app, const SolveOptions& options, SolveResult& result)
        : App(std::move(app)), m_options(options), m_result(result) {}

protected:
    bool AfterFrame(int frame) override {
        m_frame = frame;
        return m_role == Role::Parent ? ParentFrame() : ChildFrame();
    }

private:
    // ---- the game as the solver sees it ----
    // A turn is ready for input when the autoplayer would press too.
    static bool ReadyForTurn() { return strike::AutoPlayer::ReadyForTurn(); }

    engine::Vector2 Screen() const { return engine::Device::Current().state().screenSize; }

    /// The pointer position (top-left pixels) of a candidate's aim, and the power it really gives.
    engine::Vector2 AimPoint(const Candidate& c, float& power) const {
        const engine::Vector2 s = Screen();
        PlayerManager* pm = PlayerManager::instance();
        const float distMax = pm ? pm->m_distMax : 1.0f;
        engine::Vector2 press{s.x * PRESS_X, s.y * PRESS_Y};
        // Top-left pixels: more power is a drag up the screen, toward a smaller y.
        float x = press.x + AimMapping::DragForHeading(c.angle, s.x);
        float y = press.y - AimMapping::DragForPower(c.power, s.y, distMax);
        // The drag cannot leave the screen. On a screen 1000 pixels high the press is at y 700, so
        // an upward drag of 800 would end at -100 and is held at 0; the power is then worked out
        // again from the 700 pixels that remain.
        y = std::clamp(y, 0.0f, s.y - 1.0f);
        power = AimMapping::PowerForDrag(press.y - y, s.y, distMax);
        return {x, y};
    }

    /// Pointer action of the candidate for the frame after `frame`, if any.
    bool ActionFor(const Candidate& c, int frame, engine::Device::PointerAction& action, engine::Vector2& at) const {
        if (c.idle) return false;
        // Frames since the press. With the turn ready at frame 100 and a delay of 6, k is 0 after
        // frame 106 (down), 1 to 7 after frames 107 to 113 (move) and 8 after frame 114 (up);
        // before and after that there is nothing to send.
        int k = frame - (m_readyFrame + c.delay);
        if (k < 0 || k > RELEASE_AFTER) return false;
        const engine::Vector2 s = Screen();
        engine::Vector2 press{s.x * PRESS_X, s.y * PRESS_Y};
        float power = 0.0f;
        engine::Vector2 aim = AimPoint(c, power);
        if (k == 0) {
            action = engine::Device::PointerAction::Down;
            at = press;
        } else if (k < RELEASE_AFTER) {
            float t = std::min(1.0f, static_cast<float>(k) / DRAG_FRAMES);
            action = engine::Device::PointerAction::Move;
            at = press + (aim - press) * t;
        } else {
            action = engine::Device::PointerAction::Up;
            at = aim;
        }
        return true;
    }

    void Inject(const Candidate& c, bool record) {
        engine::Device::PointerAction action;
        engine::Vector2 at;
        if (!ActionFor(c, m_frame, action, at)) return;
        engine::Device& device = engine::Device::Current();
        // The device is given y counted from the bottom, while aims and the script count from the
        // top, so the flip happens here and nowhere else.
        device.InjectPointer(action, {at.x, Screen().y - at.y});
        if (record) {
            const char* name = action == engine::Device::PointerAction::Down ? "down"
                             : action == engine::Device::PointerAction::Up   ? "up"
                                                                             : "move";
            // The event carries the next frame's number because input injected after this frame is
            // for the following one. Positions are written to a tenth of a pixel, so 412.347
            // becomes 412.3.
            m_events.push_back({{"frame", m_frame + 1}, {"action", name},
                                {"x", std::round(static_cast<double>(at.x) * 10.0) / 10.0}, {"y", std::round(static_cast<double>(at.y) * 10.0) / 10.0}});
        }
    }

    // The frame that sees the pointer go up: ready at 100 with a delay of 6 gives 100 + 6 + 8 + 1
    // = 115. The last 1 is the same step from injection to the next frame that Inject writes into
    // its events.
    int ReleaseFrame(const Candidate& c) const { return m_readyFrame + c.delay + RELEASE_AFTER + 1; }

    /// Ball's nearest approach to what the turn aims for: a free team-mate, or the goal.
    float Distance() const {
        GameManager* gm = GameManager::instance();
        PlayerManager* pm = PlayerManager::instance();
        Ball* ball = gm ? gm->ball() : nullptr;
        // The huge value stands for "cannot be measured". It loses every comparison for the
        // nearest approach, so a trial that never measured anything is not preferred over one that
        // did.
        if (!ball || !pm || !ball->centerTf()) return 1e9f;
        engine::Vector3 b = ball->centerTf()->position();
        if (m_shot) {
            FieldManager* field = FieldManager::instance();
            GoalPost* goal = field ? field->goalPost() : nullptr;
            return goal ? Horizontal(b, goal->transform()->position()) : 1e9f;
        }
        float best = 1e9f;
        for (auto& ref : pm->m_playerList) {
            Player* p = ref.get();
            // The kicker starts with the ball at his feet, so counting him would make every trial
            // look like a near hit. Players for whom isKicked() holds are no longer free to
            // receive.
            if (!p || p == m_kicker || p->isKicked()) continue;
            best = std::min(best, Horizontal(b, p->transform()->position()));
        }
        return best;
    }

    /// "what (D3 has the ball)" when a defender holds the ball.
    static std::string LossReason(const char* what) {
        GameManager* gm = GameManager::instance();
        Ball* ball = gm ? gm->ball() : nullptr;
        BallHolder* holder = ball ? ball->receiveChara() : nullptr;
        if (!holder || holder->type() != CharaType::Enemy) return what;
        return std::string(what) + " (" + holder->sceneObject()->name() + " has the ball)";
    }

    // ---- a child: plays one candidate from the copied state and reports ----
    bool ChildFrame() {
        GameManager* gm = GameManager::instance();
        PlayerManager* pm = PlayerManager::instance();
        // Input goes on up to and including the release frame, and the outcome is judged from the
        // frame after it. The parent waits by the same rule when it plays the chosen input, which
        // keeps the two runs comparable frame by frame.
        if (!m_candidate.idle && m_frame < ReleaseFrame(m_candidate) + 1) {
            Inject(m_candidate, false);
            return true;
        }
        m_outcome.releaseFrame = m_candidate.idle ? 0 : ReleaseFrame(m_candidate);
        // Taken on each frame after the release, before any verdict, so the frame that ends the
        // trial counts too.
        m_outcome.closest = std::min(m_outcome.closest, Distance());
        auto finish = [&](int cleared, const char* reason) {
            m_outcome.cleared = cleared;
            m_outcome.endFrame = m_frame;
            std::snprintf(m_outcome.reason, sizeof m_outcome.reason, "%s", reason);
            // The struct is far smaller than a pipe's buffer, so this write does not wait for the
            // parent, which reads only after the child has ended.
            ssize_t ignored = write(m_pipe, &m_outcome, sizeof m_outcome);
            (void)ignored;
            // Leaves without destructors or exit handlers. A normal return would run on into
            // SolveStage in the copy and delete the data folder the parent is still using. The
            // return below only gives the lambda its bool type.
            _exit(0);
            return false;
        };
        if (!gm || !pm) return finish(0, "the game went away");
        if (m_candidate.idle) {
            if (gm->isGameOver()) return finish(0, LossReason("taken while idle").c_str());
            // For the idle watch, cleared means the ball was kept for the whole horizon; the
            // parent turns that into actFrames -1.
            if (m_frame - m_readyFrame >= m_options.threatHorizon) return finish(1, "kept");
            return true;
        }
        // A goal during a passing turn counts as a failure, so an input that skips the remaining
        // team-mates is never chosen.
        if (gm->isGoal()) return finish(m_shot ? 1 : 0, m_shot ? "goal" : "goal from a pass");
        if (gm->isGameOver()) return finish(0, LossReason("game over").c_str());
        if (!m_shot) {
            Player* active = pm->activePlayer();
            // Control moving to another player is what counts as a receive; the parent uses the
            // same test.
            if (active && active != m_kicker) {
                std::snprintf(m_outcome.receiver, sizeof m_outcome.receiver, "%s", active->sceneObject()->name().c_str());
                return finish(1, "received");
            }
        }
        const float limit = m_shot ? m_options.shotTimeLimit : m_options.passTimeLimit;
        // Seconds become frames at 60 a second, plus 18. The default pass limit of 2.5 gives 150 +
        // 18 = 168, so the trial fails on the 169th frame after release; a shot with 5 seconds has
        // 318.
        if (m_frame - m_outcome.releaseFrame > static_cast<int>(std::lround(limit * 60.0f)) + 18)
            return finish(0, m_shot ? "no goal in time" : "not received in time");
        return true;
    }

    // ---- the parent: searches each turn, then plays the chosen input ----
    bool ParentFrame() {
        GameManager* gm = GameManager::instance();
        PlayerManager* pm = PlayerManager::instance();
        if (m_playing) {
            if (m_frame < ReleaseFrame(m_chosen) + 1) {
                Inject(m_chosen, true);
                return true;
            }
            if (gm && gm->isGoal()) {
                if (m_shot) return Finish(true, "");
                return Finish(false, "a pass scored (the route is not what the stage means)");
            }
            if (!gm || gm->isGameOver()) return Finish(false, "the chosen input lost in the parent's own run (not deterministic?)");
            Player* active = pm ? pm->activePlayer() : nullptr;
            if (!m_shot && active && active != m_kicker) {
                // The entry was added when the input was chosen; only the parent's own run fills
                // in the receiver and the time to receive of a pass.
                TurnFigures& t = m_result.turns.back();
                t.releaseToReceive = m_frame - ReleaseFrame(m_chosen);
                t.receiver = active->sceneObject()->name();
                // Frame numbers carry over the fork, so the trial and this run can be compared
                // directly. A difference is only reported, and the search goes on from what really
                // happened here.
                if (m_frame != m_expectedEnd)
                    std::fprintf(stderr, "stagesolve: turn %d: received at frame %d, the trial saw %d\n", t.turn, m_frame, m_expectedEnd);
                m_playing = false;
            }
            if (m_frame - ReleaseFrame(m_chosen) > 2000) return Finish(false, "the chosen input stalled in the parent's run");
            return true;
        }
        // Zero means not seen yet, so only the first playing frame is kept.
        if (m_result.setUpFrame == 0 && gm && gm->isPlayingGame()) m_result.setUpFrame = m_frame;
        if (!ReadyForTurn()) {
            if (gm && gm->isGameOver())
                return Finish(false, "turn " + std::to_string(m_result.turns.size()) +
                                         ": the ball was lost before the game took input again: " + LossReason("game over"));
            if (m_frame > 20000) return Finish(false, "the game never became ready for a turn");
            return true;
        }
        // A new turn: the game takes input from the next frame on.
        m_readyFrame = m_frame;
        // Remembered for the whole turn, as a receive is recognised by the active player no longer
        // being this one.
        m_kicker = pm->activePlayer();
        m_shot = pm->isLastPlayer();
        TurnFigures figures;
        figures.turn = static_cast<int>(m_result.turns.size());
        figures.shot = m_shot;
        figures.readyFrame = m_frame;
        // The first turn has no receiver to watch, so it gets no idle trial and its actFrames
        // stays -1.
        if (figures.turn > 0) {
            Outcome idle;
            Candidate watch;
            watch.idle = true;
            if (RunOne(watch, idle)) return true;  // this process is a child now
            figures.actFrames = idle.cleared ? -1 : idle.endFrame - m_readyFrame;
        }
        std::vector<Candidate> candidates = Candidates();
        std::vector<Outcome> outcomes(candidates.size());
        // The child has to leave at once: everything below picks a winner and writes the result,
        // which belongs to the parent.
        if (RunAll(candidates, outcomes)) return true;  // this process is a child now
        figures.tried = static_cast<int>(candidates.size());
        int best = -1;
        int bestScore = std::numeric_limits<int>::min();
        int nearest = -1;
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (!outcomes[i].cleared) {
                // Failed trials are ranked by how near the ball came, for the report given when
                // nothing clears the turn.
                if (nearest < 0 || outcomes[i].closest < outcomes[nearest].closest) nearest = static_cast<int>(i);
                continue;
            }
            ++figures.cleared;
            // Wide winning regions first; among equals, the pass that is met soonest.
            int score = Robustness(candidates, outcomes, i) * 1000 - std::min(999, outcomes[i].endFrame - outcomes[i].releaseFrame);
            // Time is capped at 999 so it can never outweigh a point of robustness: 12 points met
            // after 40 frames score 11960 and beat 11 points after 10 frames, at 10990. On an
            // equal score the earlier candidate stays.
            if (score > bestScore) {
                bestScore = score;
                best = static_cast<int>(i);
            }
        }
        std::vector<int> receives;
        for (size_t i = 0; i < candidates.size(); ++i)
            if (outcomes[i].cleared) receives.push_back(outcomes[i].endFrame - outcomes[i].releaseFrame);
        if (!receives.empty()) {
            // Sorts only as far as the middle. With an even count it takes the upper of the two
            // middle values, so 20, 24, 30, 41 gives 30.
            std::nth_element(receives.begin(), receives.begin() + receives.size() / 2, receives.end());
            figures.medianReceive = receives[receives.size() / 2];
        }
        figures.tolerance = figures.tried ? static_cast<float>(figures.cleared) / figures.tried : 0.0f;
        if (best < 0) {
            // The failing turn is stored as well, so its figures reach the solution document.
            m_result.turns.push_back(figures);
            if (nearest >= 0) {
                const Candidate& c = candidates[nearest];
                char text[200];
                std::snprintf(text, sizeof text, "delay %d, heading %+.0f deg, power %.2f: %s, ball came within %.2f of the %s",
                              c.delay, c.angle, c.power, outcomes[nearest].reason, outcomes[nearest].closest,
                              m_shot ? "goal" : "nearest free team-mate");
                m_result.bestAttempt = text;
            }
            return Finish(false, "turn " + std::to_string(figures.turn) + ": no tried input clears it");
        }
        m_chosen = candidates[best];
        m_expectedEnd = outcomes[best].endFrame;
        figures.angle = m_chosen.angle;
        // Called for its second result: the power left after the drag is held to the screen, which
        // can be lower than the candidate asked for.
        AimPoint(m_chosen, figures.power);
        figures.delay = m_chosen.delay;
        // A goal ends the run through Finish without touching the turn again, so a shot takes this
        // figure from its trial.
        if (m_shot) figures.releaseToReceive = outcomes[best].endFrame - outcomes[best].releaseFrame;
        m_result.turns.push_back(figures);
        m_playing = true;
        // Starts on the ready frame itself, as RunAll does in a child; otherwise a candidate with
        // delay 0 would miss its press.
        Inject(m_chosen, true);
        return true;
    }

    std::vector<Candidate> Candidates() const {
        std::vector<Candidate> list;
        // Shots are tried only at full power, which leaves room for finer headings. With the
        // defaults and 60° either side, a pass has 2 delays, 31 headings and 10 powers, 620
        // trials; a shot has a 1° step and 2 times 121, 242 trials.
        const int step = m_shot ? std::max(1, m_options.angleStep / 4) : m_options.angleStep;
        for (int delay : m_options.delays)
            for (int a = -static_cast<int>(MAX_ANGLE); a <= static_cast<int>(MAX_ANGLE); a += step) {
                if (m_shot) {
                    list.push_back({delay, static_cast<float>(a), 1.0f, false});
                    continue;
                }
                // Adding 0.1f ten times lands slightly above 1, so the bound has a small margin to
                // keep the full-power step, and min brings it back to exactly 1.
                for (float p = m_options.powerStep; p <= 1.0f + 1e-4f; p += m_options.powerStep)
                    list.push_back({delay, static_cast<float>(a), std::min(p, 1.0f), false});
            }
        return list;
    }

    /// Winning neighbours of candidate i (same delay, next heading or power; same aim, next delay):
    /// the input in the middle of a wide winning region is the one a replay and a person hit best.
    static int Robustness(const std::vector<Candidate>& c, const std::vector<Outcome>& o, size_t i) {
        int score = 0;
        for (size_t j = 0; j < c.size(); ++j) {
            if (j == i || !o[j].cleared) continue;
            float da = std::fabs(c[j].angle - c[i].angle);
            float dp = std::fabs(c[j].power - c[i].power);
            bool sameDelay = c[j].delay == c[i].delay;
            // The limits sit just above whole steps to absorb rounding. With the default steps
            // they take in two headings and two powers to each side, up to 24 neighbours worth 48
            // points, plus 1 for the same aim at the other delay. Candidates at the edge of the
            // range have fewer neighbours and score lower.
            if (sameDelay && da <= 8.5f && dp <= 0.201f) score += 2;
            else if (!sameDelay && da < 0.5f && dp < 0.01f) score += 1;
        }
        return score;
    }

    /// Plays one candidate in a child and waits for it. True in the child.
    bool RunOne(const Candidate& c, Outcome& out) {
        std::vector<Candidate> one{c};
        std::vector<Outcome> outs(1);
        if (RunAll(one, outs)) return true;
        out = outs[0];
        return false;
    }

    /// Plays every candidate, `jobs` children at a time. True in a child (which must go on playing).
    bool RunAll(const std::vector<Candidate>& candidates, std::vector<Outcome>& outcomes) {
        struct Running {
            pid_t pid;
            int fd;
            size_t index;
        };
        std::vector<Running> running;
        size_t next = 0;
        // Fork copies unwritten output along with the rest of memory; flushing first keeps a child
        // from printing it a second time.
        std::fflush(nullptr);
        while (next < candidates.size() || !running.empty()) {
            // At least one child runs even if jobs is zero or negative, or the loop would never
            // get anywhere.
            while (next < candidates.size() && static_cast<int>(running.size()) < std::max(1, m_options.jobs)) {
                int fds[2];
                if (pipe(fds) != 0) {
                    std::perror("stagesolve: pipe");
                    std::exit(1);
                }
                pid_t pid = fork();
                if (pid < 0) {
                    std::perror("stagesolve: fork");
                    std::exit(1);
                }
                if (pid == 0) {
                    close(fds[0]);
                    // The alarm's signal ends a child whose game hangs; without it the parent
                    // would wait for that child forever.
                    alarm(CHILD_SECONDS);
                    m_role = Role::Child;
                    m_pipe = fds[1];
                    m_candidate = candidates[next];
                    m_outcome = Outcome{};
                    // The fork happens on the ready frame, and ChildFrame first runs on the next
                    // one, so a press due right now has to be sent here.
                    Inject(m_candidate, false);
                    return true;
                }
                // Closed before the next fork, so neither the parent nor a later child holds this
                // write end. Reading from a child that died silently then gives end of file
                // instead of blocking.
                close(fds[1]);
                running.push_back({pid, fds[0], next});
                ++next;
            }
            int status = 0;
            // Takes whichever child ends first, so a slow trial does not hold up the free places.
            // The index kept with each child puts its outcome back beside its candidate.
            pid_t done = waitpid(-1, &status, 0);
            if (done < 0) break;
            auto it = std::find_if(running.begin(), running.end(), [&](const Running& r) { return r.pid == done; });
            if (it == running.end()) continue;
            Outcome got;
            ssize_t n = read(it->fd, &got, sizeof got);
            // A killed or crashed child leaves no full outcome. It counts as a failed input with
            // the status as its reason, and the search continues.
            if (n != static_cast<ssize_t>(sizeof got)) {
                got = Outcome{};
                std::snprintf(got.reason, sizeof got.reason, "the trial died (status %d)", status);
            }
            outcomes[it->index] = got;
            close(it->fd);
            running.erase(it);
        }
        return false;
    }

    // Every ending the solver itself decides goes through here, and its false is passed up through
    // AfterFrame; the other paths return true to play on.
    bool Finish(bool solved, const std::string& why) {
        m_result.solved = solved;
        m_result.failure = why;
        m_result.frames = m_frame;
        m_result.script = {{"events", m_events}};
        return false;
    }

    SolveOptions m_options;
    // A reference to the caller's object, which has to outlive the app; a child changes only its
    // own copy of it.
    SolveResult& m_result;
    Role m_role = Role::Parent;
    int m_frame = 0;
    int m_readyFrame = 0;
    bool m_shot = false;
    const Player* m_kicker = nullptr;
    bool m_playing = false;
    Candidate m_chosen;
    int m_expectedEnd = 0;
    Candidate m_candidate;
    Outcome m_outcome;
    int m_pipe = -1;
    std::vector<nlohmann::json> m_events;
};

}  // namespace

SolveResult SolveStage(const SolveOptions& options) {
    SolveResult result;
    auto start = std::chrono::steady_clock::now();
    AppOptions app;
    app.headless = true;
    app.frames = 100000;
    app.stage = options.stage;
    app.inputMode = INPUT_MODE;
    app.contentDir = options.contentDir;
    std::error_code ec;
    std::filesystem::path data = std::filesystem::temp_directory_path(ec) / ("stagesolve-" + std::to_string(getpid()));
    // The process number keeps solvers running side by side out of each other's data. The children
    // share this path, as it is chosen before any fork.
    app.dataDir = data.string();
    {
        SolverApp solver(app, options, result);
        int code = solver.Run("stagesolve");
        // Only fills an empty reason, so a more exact one from Finish stands.
        if (code != App::EXIT_OK && result.failure.empty()) result.failure = "the game did not start (exit " + std::to_string(code) + ")";
        if (result.turns.empty() && result.failure.empty()) result.failure = "the game ended before the first turn";
    }
    std::filesystem::remove_all(data, ec);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

nlohmann::json SolutionDocument(const SolveOptions& options, const SolveResult& result) {
    nlohmann::json turns = nlohmann::json::array();
    for (const TurnFigures& t : result.turns) {
        // Figures are widened to double before rounding, so the JSON shows short decimals: 240 of
        // 620 is written as 0.387.
        turns.push_back({{"turn", t.turn}, {"shot", t.shot}, {"tried", t.tried}, {"cleared", t.cleared},
                         {"tolerance", std::round(static_cast<double>(t.tolerance) * 1000.0) / 1000.0}, {"actFrames", t.actFrames},
                         {"heading", t.angle}, {"power", std::round(static_cast<double>(t.power) * 100.0) / 100.0}, {"delay", t.delay},
                         {"releaseToReceive", t.releaseToReceive}, {"medianReceive", t.medianReceive}, {"receiver", t.receiver}});
    }
    // If the run ended without Finish, the script is still null; setting the first key below turns
    // it into an object, only without events.
    nlohmann::json doc = result.script;
    doc["stage"] = options.stage;
    doc["inputMode"] = INPUT_MODE;
    doc["solved"] = result.solved;
    // For an unsolved stage this is the frame the search stopped on, so it has to be read together
    // with solved.
    doc["goalFrame"] = result.frames;
    doc["setUpFrame"] = result.setUpFrame;
    doc["turns"] = turns;
    return doc;
}

}  // namespace strike
