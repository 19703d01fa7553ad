// CameraControl: the game camera's rig. The component's own transform (the rig) is placed and
// turned; the camera proper (m_camera) is a child of the rig that only slides sideways inside it,
// at local position (m_offsetH, 0, 0).
//
// Motions, one at a time (each start stops the previous one): the camera change glides the rig
// to the pose behind the next attacker (turned and widened to frame the play, AttackingSide's
// CalcCameraView); RotateY and MoveX turn and slide it while the player aims;
// the follow camera moves in step with a passed ball (after the frame's tasks, so it never trails
// the ball by a frame); the look-at camera creeps after a shot; after a goal the celebration camera
// leaves it a moment on the goal, then glides round in front of the scorer and keeps him in view; at
// a lost ball the focus turns the camera proper to the defender and closes in on him in real time
// (play stands still meanwhile).
//
// After every frame's motions the lens is kept clear of the scenery: a sphere of m_clearRadius is
// swept from what the camera watches (the kicker holding the ball, else the ball) to where the
// camera proper would be; when a wall or a stand is in the way, the camera proper is drawn in along
// that line to just in front of it. With nothing in the way it sits at (m_offsetH, 0, 0). While
// the ball itself is inside the scenery (over a wall into a stand) the camera holds its last clear
// spot; a ball out of the playing area is not watched at all, so the lens never follows it out of
// the stadium. During the celebration the scorer is watched instead of the ball.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"

class CameraControl : public engine::Component {
public:
    // Settings (scene file).
    float m_changeTime = 0.25f;                     ///< length of a camera change, game seconds
    engine::Ref<engine::Transform> m_camera;        ///< the camera proper, a child of the rig
    float m_rotateAngle = 90.0f;                    ///< unused
    float m_speed = 0.1f;                           ///< look-at catch-up rate per game second
    engine::Ref<engine::SceneObject> m_goalEffectTemplate;  ///< kept inactive in the scene
    engine::Ref<engine::Transform> m_goalEffectTf;  ///< parent of the spawned goal effect; unset: the pitch's
    float m_offsetMax = 0.5f;                       ///< limit of the sideways offset
    float m_moveRatio = 1.0f;                       ///< unused
    float m_clearRadius = 0.45f;                    ///< lens reach kept clear of the scenery, world units; 0: off

    static CameraControl* instance() { return sm_instance.get(); }
    /// True while a camera change runs; aiming input is ignored meanwhile.
    bool isChangingCamera() const { return m_isChangingCamera; }
    /// The camera proper's field of view as the scene set it, degrees (0 without a camera).
    float baseFieldOfView() const { return m_baseFieldOfView; }
    /// Sets the camera proper's vertical field of view, degrees; 0 or less leaves it.
    void SetFieldOfView(float degrees);
    /// Sideways offset of the camera proper in the rig, rig units along its x axis.
    float offsetH() const { return m_offsetH; }
    engine::Vector3 centerPos() const { return m_centerPos; }
    engine::Quaternion centerRot() const { return m_centerRot; }

    /// Glides in m_changeTime to the pose behind attacker index and turns the attacker back to
    /// its initial heading. An index without an attacker ends at once.
    void ChangeCamera(int index);
    /// Turns the rig by angle degrees about the active attacker's vertical axis (not time scaled).
    void RotateY(float angle);
    /// Adds move to the sideways offset, clamped to ±m_offsetMax; with the fixed camera the offset
    /// follows the attacker's facing preference instead.
    void MoveX(float move);
    /// The rig moves in step with target (keeps its offset exactly, does not turn).
    void StartFollowCamera(engine::Transform* target);
    /// The rig creeps after target: each frame it covers m_speed × frame time of the distance left.
    void StartLookAtCamera(engine::Transform* target);
    /// Stops the running motion.
    void EndAction();
    /// Spawns an active copy of the goal effect under m_goalEffectTf, or without one under the
    /// loaded pitch's goal-effect point (at the goal); nothing when neither exists.
    void Goal();
    /// The parent Goal() spawns under; nullptr when there is none.
    engine::Transform* goalEffectParent() const;
    /// The celebration camera: the running motion goes on for SCORER_DELAY game seconds (the burst
    /// in the goal mouth), then the rig glides in SCORER_GLIDE to a spot in front of the scorer,
    /// between him and the ball (off his shoulder when he stands at the goal), and looks at him from
    /// then on (he stands in the lower half of the view, under the goal text).
    void CelebrateScorer(engine::Transform* scorer);
    /// The scorer the celebration camera turned to; nullptr until it turns.
    engine::Transform* celebrated() const { return m_celebrated.get(); }
    /// Turns the camera proper to target's chest and narrows the view to FOCUS_ZOOM of its angle,
    /// both in min(seconds, FOCUS_TURN) of real time, and holds there.
    void FocusOn(engine::Transform* target, float seconds);

    static constexpr float SCORER_DELAY = 0.9f;
    static constexpr float SCORER_GLIDE = 0.8f;
    static constexpr float FOCUS_TURN = 0.35f;
    static constexpr float FOCUS_ZOOM = 0.6f;

    void OnCreate() override;
    void OnAfterUpdate() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<CameraControl>& t);

private:
    engine::FrameTask Co_ChangeCamera(int index);
    engine::FrameTask Co_LookAtCamera(engine::Ref<engine::Transform> target);
    engine::FrameTask Co_CelebrateScorer(engine::Ref<engine::Transform> scorer);
    engine::FrameTask Co_FocusOn(engine::Ref<engine::Transform> target, float seconds);
    void UpdateOffsetH();
    float GetFixedOffsetH() const;
    /// What the camera watches: the chest of the kicker holding the ball, else the ball; false
    /// when there is neither.
    bool WatchedPoint(engine::Vector3& out) const;
    /// Draws the camera proper in front of the scenery between it and the watched point.
    void KeepLensClear();
    /// Moves the rig by the followed target's step since the last frame.
    void Follow();
    /// Stops the running motion (task or follow).
    void StopMotion();

    engine::TaskHandle m_actionTask;
    engine::Ref<engine::Transform> m_followTarget;  ///< the follow camera's target; none: not following
    engine::Ref<engine::Transform> m_celebrated;    ///< the scorer the celebration camera watches
    engine::Vector3 m_followLast;                   ///< its position when the rig last moved with it
    engine::Quaternion m_centerRot;
    engine::Vector3 m_centerPos;
    bool m_isChangingCamera = false;
    float m_offsetH = 0.0f;
    engine::LayerMask m_sceneryMask;  ///< "Wall", "Stand", looked up at creation
    engine::Vector3 m_clearPos;       ///< where the camera proper was put last frame (world)
    bool m_hasClearPos = false;
    float m_baseFieldOfView = 0.0f;

    static engine::Ref<CameraControl> sm_instance;
};
