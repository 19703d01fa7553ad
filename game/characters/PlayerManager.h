// PlayerManager: the attacking side of a stage. An ordered list of attackers, one of which (the
// active one) holds the ball; the aiming state of the turn (press point, power) and the choice of
// who receives a kick. The turn itself (idle, shoot, wait, and how it ends) belongs to its
// TurnController; the named operations here forward to it. The pointer is read straight from the
// device, not through the touch tracker.
//
// Every attacker that kicked keeps isKicked, and no choice of receiver ever picks it again.
//
// It is the AttackingSide that the ball, the camera and the aim line see, registered for its lifetime.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"
#include "game/ball/PlayContext.h"
#include "game/characters/Player.h"
#include "game/characters/TurnController.h"

class PlayerManager : public engine::Component, public AttackingSide {
public:
    // Settings (scene file).
    int m_playerIndex = 0;                    ///< attacker whose camera pose ApplyCamera applies; Setup resets it to 0
    float m_rotateRange = 80.0f;              ///< unused
    engine::Vector3 m_offsetPos{0, 5, -20};   ///< camera offset behind an attacker, camera axes
    float m_rotateAngle = 20.0f;              ///< downward pitch of the camera, degrees
    float m_rotateAngleFixed = 3.0f;          ///< mode 0 turning at the screen edge, degrees per frame
    float m_rotateAngInitial = 5.0f;          ///< fixed-camera yaw offset by Player::Direction, degrees
    float m_distMax = 10.0f;                  ///< vertical drag for the full power range, screen heights
    float m_forceMin = 0.0f;                  ///< kick speed at power 0, units per second
    float m_forceMax = 10.0f;                 ///< kick speed at power 1
    float m_kickAngle = 45.0f;                ///< elevation of a pass, degrees
    float m_searchStartSpeed = 1.0f;          ///< unused
    engine::Ref<Player> m_lastPlayer;         ///< whose kick is the shot at goal
    float m_lastPlayerForceRatio = 2.0f;      ///< speed multiplier of the shot
    float m_lastPlayerKickAngle = 45.0f;      ///< elevation of the shot, degrees
    std::vector<engine::Ref<Player>> m_playerList;  ///< attackers in passing order

    PlayerManager() : m_turn(*this) {}

    static PlayerManager* instance() { return sm_instance.get(); }
    /// The owner of the turn (its tasks, and the reports that end it).
    TurnController& turn() { return m_turn; }
    const TurnController& turn() const { return m_turn; }

    Player* activePlayer() const override { return m_activePlayer.get(); }
    /// Index of the active attacker in m_playerList, -1 when there is none.
    int activePlayerIndex() const;
    /// The active attacker is m_lastPlayer (both absent counts as equal).
    bool isLastPlayer() const override;
    /// The attacker after the active one; none without an active one, or for the last entry.
    Player* nextPlayer() const;
    /// direction() of the active attacker, else of the one at m_playerIndex, else None.
    Player::Direction playerDirection() const override;
    bool isTouch() const { return m_isTouch; }
    /// Kick power, 0 to 1.
    float chargeRatio() const { return m_chargeRatio; }
    engine::Vector3 touchStartPos() const { return m_touchStartPos; }
    engine::Vector3 lastTouchPos() const { return m_lastTouchPos; }

    /// The list entry, or nullptr when index is out of range or the entry is empty.
    Player* GetPlayer(int index) const override;
    /// initialForward() of the list entry; zero when there is none.
    engine::Vector3 InitialForwardOf(int index) const override;
    /// The first attacker takes the ball and the camera is placed behind it (m_playerIndex is
    /// reset to 0). Logs a content error and does nothing when the list is empty or its first
    /// entry is unset; logs one and goes on when m_lastPlayer is not in the list (no kick of the
    /// stage is then a shot at goal).
    void Setup();
    /// The first turn starts (the turn's Idle task).
    void GameStart();
    /// Makes player the active attacker: it takes the ball, and the idle poses are refreshed.
    void SetActivePlayer(Player* player);
    /// Kick velocity for the current facing and power, units per second (zero without an active one).
    engine::Vector3 CalcVelocity() const override;
    /// Zero for the last attacker's shot, else GetDefaultGravity(); units per second squared.
    engine::Vector3 GetGravity() const override;

    /// player (already holding the ball) becomes the active attacker and a new turn starts, once
    /// the running step is over (see TurnController).
    void ReceivedBall(Player* player);
    /// Stops the turn's tasks and every attacker's actions.
    void EndAction();
    /// A goal: every attacker dances, each the dance of his name, the scorer (the active attacker,
    /// whose kick went in) the one that stays on the spot; the camera turns to the scorer.
    void Celebrate();
    /// Aiming starts with the finger down at pos (screen pixels).
    void BeginAim(engine::Vector3 pos);
    /// Aiming ends (the kick was released).
    void EndAim();
    /// Free-camera heading for attacker index; false (and zero) for an index out of range.
    bool CalcInitialForward(int index, engine::Vector3& outForward) const;
    /// Camera pose behind attacker index; false (zero, identity) when there is no such attacker.
    /// With a game camera the heading is turned so that the view frames the play (FramedPoints).
    bool CalcCameraInfo(int index, engine::Vector3& outPos, engine::Quaternion& outRot) const override;
    /// CalcCameraInfo and the vertical field of view that shows the framed points (0 without a
    /// game camera: the camera keeps its own).
    bool CalcCameraView(int index, engine::Vector3& outPos, engine::Quaternion& outRot, float& outFieldOfView) const override;
    /// What the view behind attacker index must show: the next team-mate (feet and head) and the
    /// goal's posts (foot and top). Returns the count written (at most ViewFraming::MAX_POINTS).
    int FramedPoints(int index, engine::Vector3* out) const;

    // Steps of a turn; public so that tests can drive them one by one.
    /// The attacker best placed for a kick of this velocity, or nullptr.
    Player* GetNearPlayer(engine::Vector3 velocity) const;
    /// The attacker who runs to meet a kick of this velocity (the best placed one, if he picks
    /// up passes), or nullptr; the aim line rings him.
    Player* PassReceiver(engine::Vector3 velocity) const;
    BallHolder* ReceiverFor(engine::Vector3 velocity) const override;
    /// The attacker nearest to target, or nullptr (the active one and kicked ones are skipped).
    Player* GetNearPlayer(const engine::Transform* target) const;
    /// Idle team-mates within search range of target, in list order. The list is reused: it is
    /// valid until the next call.
    const std::vector<Player*>& GetCanSearchPlayers(const engine::Transform* target);
    /// Aiming for one frame with the pointer at touchPos (screen pixels, origin bottom left).
    void UpdateTouch(engine::Vector3 touchPos);
    /// The kick input: release (or, in the input-test mode, a new press).
    bool IsShootInput() const;
    /// Puts the camera at the pose behind attacker m_playerIndex.
    void ApplyCamera();

    void OnCreate() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<PlayerManager>& t);

private:
    engine::Ref<Player> m_activePlayer;
    bool m_isTouch = false;
    float m_chargeRatio = 0.0f;
    engine::Vector3 m_touchStartPos;
    engine::Vector3 m_lastTouchPos;
    std::vector<Player*> m_searchers;  // reused by GetCanSearchPlayers
    TurnController m_turn;

    static engine::Ref<PlayerManager> sm_instance;
};
