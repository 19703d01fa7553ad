/*
 * Runs one attempt at a stage from set-up to outcome. The first frame loads the field and stage,
 * GameStart opens play, and goals and losses then meet in Decide, which accepts one outcome and
 * puts off playing it until the current task step has returned. Retry and next stage fade out and
 * reload the scene, with GameData carrying the stage number across. Pause, loss freeze, hit stop
 * and slow motion are separate flags that ApplyTimeScale folds into the one global time scale.
 */
#include "game/ball/ShootLine.h"
#include "game/flow/GameManager.h"

#include <string>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/EventLog.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/ScreenAwake.h"
#include "engine/scene/SceneManager.h"
#include "frame/FadeManager.h"
#include "game/GameCues.h"
#include "game/ball/Ball.h"
#include "game/ball/CameraControl.h"
#include "game/characters/CharacterBase.h"
#include "game/characters/Enemy.h"
#include "game/characters/EnemyManager.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "game/flow/ResultScreens.h"
#include "game/flow/GameData.h"
#include "game/flow/GameStartControl.h"
#include "game/flow/StageLoader.h"
#include "engine/scene/TypeRegistry.h"

using engine::Vector3;

engine::Ref<GameManager> GameManager::sm_instance;

namespace {
constexpr float SETUP_FADE_TIME = 0.25f;
constexpr float LEAVE_FADE_TIME = 0.25f;

// Gives "0" when there is no stage loader, so the events and analytics calls still have a level to
// send.
std::string LevelNumberText() {
    StageLoader* loader = StageLoader::instance();
    return std::to_string(loader ? loader->stageNo() : 0);
}
}  // namespace

void GameManager::Reflect(engine::TypeBuilder<GameManager>& t) {
    t.Field("m_stageCount", &GameManager::m_stageCount)
        .Field("m_testStageNo", &GameManager::m_testStageNo)
        .Field("m_isFixedCameraMode", &GameManager::m_isFixedCameraMode)
        .Field("m_isInput3TestMode", &GameManager::m_isInput3TestMode)
        .Field("m_isInputTestMode", &GameManager::m_isInputTestMode)
        .Field("m_isBlowTestMode", &GameManager::m_isBlowTestMode)
        .Field("m_isInvincible", &GameManager::m_isInvincible)
        .Field("m_receiveDistance", &GameManager::m_receiveDistance)
        .Field("m_ball", &GameManager::m_ball)
        .Field("m_shootLine", &GameManager::m_shootLine)
        .Field("m_gameStart", &GameManager::m_gameStart)
        .Field("m_gameOver", &GameManager::m_gameOver)
        .Field("m_gameClear", &GameManager::m_gameClear)
        .Field("m_slowTimeScale", &GameManager::m_slowTimeScale)
        .Field("m_hitStopTimeScale", &GameManager::m_hitStopTimeScale)
        .Field("m_lossFreezeTime", &GameManager::m_lossFreezeTime);
}

// Without a manager the camera counts as fixed, whereas the input query below falls back to false.
bool GameManager::isFixedCameraMode() {
    GameManager* gm = instance();
    return gm ? gm->m_isFixedCameraMode : true;
}

bool GameManager::isInput3TestMode() {
    GameManager* gm = instance();
    return gm ? gm->m_isInput3TestMode : false;
}

void GameManager::OnCreate() {
    sm_instance = this;
    Match::Register(this, this);
    // A zero-length fade-out covers the screen while the stage loads; Co_SetupGame fades it back
    // in.
    if (auto* fade = BaseSystem::FadeManager::instance()) fade->FadeOut(0.0f);
    if (GameData* data = GameData::instance()) {
        // The boot menu's choice overrides the scene's two mode flags: 1, for example, gives a
        // fixed camera with the input test on, and 2 a camera that is not fixed with the test off.
        switch (data->inputMode) {
            case 0: m_isFixedCameraMode = true; m_isInput3TestMode = false; break;
            case 1: m_isFixedCameraMode = true; m_isInput3TestMode = true; break;
            case 2: m_isFixedCameraMode = false; m_isInput3TestMode = false; break;
            default: break;  // no choice made: the scene's settings stand
        }
    }
}

void GameManager::OnDestroy() {
    if (m_isPaused || m_isLossFreeze) engine::Time::SetTimeScale(1.0f);  // nothing of this attempt is left to resume
    engine::ScreenAwake::Keep(false);
    // If another manager has registered since, its pointer must survive this one's destruction.
    if (sm_instance.get() == this) sm_instance.Reset();
    Match::Unregister(this);
}

void GameManager::OnFirstFrame() { StartTask(Co_SetupGame()); }

// The field and then the stage are awaited, so PlayerManager::Setup runs only after both loads
// have finished. The player manager is looked up after the loads, and again after the fade,
// because each wait lets other code run in between. Without GameData the stage is 0; without a
// loader the loads are skipped and set-up goes on.
engine::FrameTask GameManager::Co_SetupGame() {
    int stageNo = 0;
    if (GameData* data = GameData::instance()) {
        if (data->isFirstStage) data->isFirstStage = false;
        stageNo = data->stageNo;
    }
    if (StageLoader* loader = StageLoader::instance()) {
        co_await loader->Co_LoadField(StageLoader::FieldOfStage(stageNo));
        co_await loader->Co_LoadStage(stageNo);
    }
    if (PlayerManager* pm = PlayerManager::instance()) pm->Setup();
    if (GameStartControl* start = m_gameStart.get()) start->SetShow(true);
    // This marks the stage as set up, not play as started: m_isGameStart stays false until
    // GameStart.
    m_isPlayingGame = true;
    engine::ScreenAwake::Keep(true);  // until the stage's scene is left
    if (engine::EventLog::enabled()) engine::EventLog::Emit("stage_set_up", {{"stage", stageNo}});
    if (auto* fade = BaseSystem::FadeManager::instance()) co_await fade->Co_FadeIn(SETUP_FADE_TIME);
    if (PlayerManager* pm = PlayerManager::instance()) pm->GameStart();
}

// The idle turn calls this on a press after checking isGameStart; a second call would repeat the
// whistle and the level-start report.
void GameManager::GameStart() {
    if (GameStartControl* start = m_gameStart.get()) {
        start->SetShow(false);
        start->SetEnable(false);
    }
    m_isGameStart = true;
    GameCues::Emit(GameCues::GameCue::WhistleStart);
    if (EnemyManager* em = EnemyManager::instance()) em->GameStart();
    std::string level = LevelNumberText();
    if (engine::EventLog::enabled()) engine::EventLog::Emit("play_started", {{"level", level}});
    engine::AnalyticsService::Current().LevelStart(level);
}

// The limit is inclusive and measured on the ground. A ball at (3, 5, 4) and a character at the
// origin are 5 apart here, not about 7.07, so a receive distance of 5 is enough.
bool GameManager::CanReceiveBall(const CharacterBase* chara) const {
    Ball* ball = m_ball.get();
    if (!ball || !chara || !ball->centerTf()) return false;
    Vector3 charaPos = chara->position();
    Vector3 ballPos = ball->centerTf()->position();
    ballPos.y = charaPos.y;  // horizontal reach: the height difference does not count
    return Vector3::Distance(ballPos, charaPos) <= chara->receiveDistance();
}

// Hands the ball to chara. The refusals come before the two Receive calls, so a result of false
// means that neither the character nor the ball was changed. A defender's receive leads to
// GameOver, an attacker's goes on to the player manager.
bool GameManager::ReceiveBall(CharacterBase* chara, bool isIgnoreDistance) {
    if (!chara) return false;
    if (m_isInvincible && chara->type() == CharaType::Enemy) return false;
    if (!isIgnoreDistance && !CanReceiveBall(chara)) return false;
    Ball* ball = m_ball.get();
    if (!ball) return false;
    // A ball that a team-mate holds is not up for receiving by another attacker.
    if (const BallHolder* holder = ball->receiveChara();
        chara->type() == CharaType::Player && holder && holder != chara && holder->type() == CharaType::Player)
        return false;
    // The ball may still have a holder here: a defender can take it from an attacker, and an
    // attacker who already holds it passes the check above.
    chara->Receive(ball);
    ball->Receive(chara);
    if (chara->type() == CharaType::Enemy) {
        // The static_cast is unchecked, so a character whose type() is Enemy must really be an
        // Enemy object; the same goes for Player below.
        if (EnemyManager* em = EnemyManager::instance()) em->ReceivedBall(static_cast<Enemy*>(chara));
        ball->EndAction();
        const auto* enemy = static_cast<const Enemy*>(chara);
        GameOver(LossCause::DefenderWonBall, chara->sceneObject()->name(), enemy->isGoalKeeper());
    } else if (chara->type() == CharaType::Player) {
        GameCues::Emit(GameCues::GameCue::PassReceived, chara);
        if (engine::EventLog::enabled()) engine::EventLog::Emit("pass_received", {{"shootLevel", ball->shootLevel()}, {"receiver", chara->sceneObject()->name()}});
        if (PlayerManager* pm = PlayerManager::instance()) pm->ReceivedBall(static_cast<Player*>(chara));
    }
    return true;
}

// Contact is enough, so the distance test is skipped. A holder that is not a CharacterBase casts
// to null, which ReceiveBall refuses.
void GameManager::BallMetDefender(BallHolder* defender) { ReceiveBall(dynamic_cast<CharacterBase*>(defender), true); }

void GameManager::GameOver(LossCause cause, const std::string& takerName, bool takerIsKeeper) {
    Decide({false, cause, takerName, takerIsKeeper});
}

void GameManager::Goal() { Decide({true}); }

// Records the outcome now and plays it later. Setting m_isDecided at once turns away a second
// report made before PlayDecided runs, and the outcome is kept in a member because the callback
// receives only the manager's pointer.
void GameManager::Decide(Outcome outcome) {
    if (isAttemptDecided()) return;  // the first of Goal or GameOver decides; nothing counts after leaving
    m_isDecided = true;
    m_outcome = std::move(outcome);
    // The report may come from inside a running task. Waiting for that step to return keeps End
    // from stopping a task whose own code is still on the call stack.
    engine::TaskScheduler::Current().CallAfterStep(&GameManager::PlayDecided, this);
}

void GameManager::PlayDecided(void* self) {
    auto* gm = static_cast<GameManager*>(self);
    // The turn ends before the outcome plays, because End stops every attacker's actions and would
    // otherwise cut off what PlayGoal starts with Celebrate.
    if (PlayerManager* pm = PlayerManager::instance()) pm->turn().End();
    if (gm->m_outcome.goal) gm->PlayGoal();
    else gm->PlayGameOver(gm->m_outcome);
}

void GameManager::PlayGameOver(const Outcome& outcome) {
    m_lossCause = outcome.cause;
    m_isEnableHitStop = false;
    m_isGameStart = false;
    m_isGameOver = true;
    GameCues::Emit(GameCues::GameCue::WhistleEnd);
    // Needed although the next call also applies the scale: SetEnableSlowMotion returns early when
    // slow motion is already off, which would leave the hit-stop scale in force.
    ApplyTimeScale();
    SetEnableSlowMotion(false);
    Ball* ball = m_ball.get();
    BallHolder* receiver = ball ? ball->receiveChara() : nullptr;
    bool defenderHasBall = receiver && receiver->type() == CharaType::Enemy;
    // With a defender holding the ball the camera is left alone here, so that Co_LossMoment can
    // turn it to him.
    if (!defenderHasBall)
        if (CameraControl* cam = CameraControl::instance()) cam->EndAction();
    // A freeze time of 0 or less goes straight to the loss screen. The freeze runs as its own
    // task, so the reports below do not wait for it.
    if (defenderHasBall && m_lossFreezeTime > 0.0f) StartTask(Co_LossMoment(dynamic_cast<CharacterBase*>(receiver)));
    else if (LossScreen* screen = m_gameOver.get()) screen->GameOver(outcome.cause, outcome.takerName, outcome.takerIsKeeper);
    double score = ball ? ball->shootLevel() : 0;
    std::string level = LevelNumberText();
    if (engine::EventLog::enabled()) engine::EventLog::Emit("game_over", {{"level", level}, {"score", score}});
    engine::AnalyticsService::Current().LevelFinished(false, score, level);
}

// Holds game time still while the camera focuses on the defender, then shows the loss screen. The
// outcome is read from m_outcome after the wait, which is stable because Decide accepts only one.
engine::FrameTask GameManager::Co_LossMoment(CharacterBase* defender) {
    m_isLossFreeze = true;
    ApplyTimeScale();
    if (CameraControl* cam = CameraControl::instance(); cam && defender) cam->FocusOn(defender->transform(), m_lossFreezeTime);
    // The wait must count real seconds: at a time scale of 0 a wait in game time would not end.
    co_await engine::WaitRealSeconds{m_lossFreezeTime};
    m_isLossFreeze = false;
    // Only the freeze is lifted; if the game was paused meanwhile, the scale stays at 0.
    ApplyTimeScale();
    if (LossScreen* screen = m_gameOver.get()) screen->GameOver(m_outcome.cause, m_outcome.takerName, m_outcome.takerIsKeeper);
}

void GameManager::PlayGoal() {
    // Clearing this also makes a later Abandon return at once, so the attempt is not reported as
    // finished twice.
    m_isGameStart = false;
    m_isGoal = true;
    GameCues::Emit(GameCues::GameCue::Goal);
    if (PlayerManager* pm = PlayerManager::instance()) pm->Celebrate();
    if (ClearScreen* screen = m_gameClear.get()) screen->GameClear();
    Ball* ball = m_ball.get();
    double score = ball ? ball->shootLevel() : 0;
    std::string level = LevelNumberText();
    if (engine::EventLog::enabled()) engine::EventLog::Emit("goal", {{"level", level}, {"score", score}});
    engine::AnalyticsService::Current().LevelFinished(true, score, level);
}

// Reports an attempt left in mid-play as not won. It does nothing before play has started or once
// the outcome is decided, and it neither stops tasks nor loads a scene; that is left to the
// caller.
void GameManager::Abandon() {
    if (!m_isGameStart || isAttemptDecided()) return;
    m_isGameStart = false;
    m_isAbandoned = true;
    Ball* ball = m_ball.get();
    double score = ball ? ball->shootLevel() : 0;
    std::string level = LevelNumberText();
    if (engine::EventLog::enabled()) engine::EventLog::Emit("attempt_abandoned", {{"level", level}, {"score", score}});
    engine::AnalyticsService::Current().LevelFinished(false, score, level);
}

void GameManager::Retry() { StartTask(Co_Retry()); }
void GameManager::Next() { StartTask(Co_Next()); }

// Goes back to the boot menu at once, without the fade that Co_Retry and Co_Next wait for.
void GameManager::Retrun() {
    if (StageLoader* loader = StageLoader::instance()) loader->ResetGame();
    engine::SceneManager::Current().LoadScene("BootScene");
}

// GameData's stage number is left as it is, so the reloaded scene sets up the same stage again.
engine::FrameTask GameManager::Co_Retry() {
    if (auto* fade = BaseSystem::FadeManager::instance()) co_await fade->Co_FadeOut(LEAVE_FADE_TIME);
    if (StageLoader* loader = StageLoader::instance()) {
        loader->SetFieldNo(-1);
        loader->SetStageNo(-1);
    }
    engine::SceneManager::Current().LoadScene("Game");
}

engine::FrameTask GameManager::Co_Next() {
    if (auto* fade = BaseSystem::FadeManager::instance()) co_await fade->Co_FadeOut(LEAVE_FADE_TIME);
    if (GameData* data = GameData::instance()) {
        int next = data->stageNo + 1;
        // A positive m_stageCount from the scene takes precedence over the loader's count. With a
        // count of 10, stage 8 leads to 9, and stage 9 gives 10, which wraps to 0.
        const int count = m_stageCount > 0 ? m_stageCount : StageLoader::StageCount();
        data->stageNo = next < count ? next : 0;
    }
    if (StageLoader* loader = StageLoader::instance()) loader->ResetGame();
    engine::SceneManager::Current().LoadScene("Game");
}

void GameManager::SetEnableHitStop(bool isEnable) {
    m_isEnableHitStop = isEnable;
    ApplyTimeScale();
}

// A repeated request returns early, so the defenders' after-image is switched only on a real
// change.
void GameManager::SetEnableSlowMotion(bool isEnable) {
    if (m_isEnableSlowMotion == isEnable) return;
    m_isEnableSlowMotion = isEnable;
    if (EnemyManager* em = EnemyManager::instance()) em->SetEnableAfterImage(isEnable);
    ApplyTimeScale();
}

// Resuming restores whatever the other flags ask for, so a loss freeze still under way keeps time
// stopped.
void GameManager::SetPaused(bool isPaused) {
    m_isPaused = isPaused;
    ApplyTimeScale();
}

// The first flag set in this order wins. With hit stop and slow motion both on, the hit-stop scale
// applies, and clearing hit stop falls back to m_slowTimeScale rather than 1. Deriving the scale
// from the flags each time means that no setter has to remember an earlier value; code that
// changes a flag directly must call this afterwards.
void GameManager::ApplyTimeScale() {
    float scale = m_isPaused ? 0.0f
                : m_isLossFreeze ? 0.0f
                : m_isEnableHitStop ? m_hitStopTimeScale
                : m_isEnableSlowMotion ? m_slowTimeScale
                : 1.0f;
    engine::Time::SetTimeScale(scale);
}
