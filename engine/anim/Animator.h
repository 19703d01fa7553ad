// Animator: plays the states of an animation controller on the bones below its object.
//
// The controller (content "anim/<m_controller>.controller.json", see AnimatorController.h) holds
// integer parameters, named states with a clip, a loop flag and a speed, and transitions on
// "parameter equals value" conditions with a blend time. Once-states play to their end before any
// transition leaves them, then follow the parameters again. Play() jumps to a state by name.
//
// Bones are the transforms below the animator's object, found by name once, on the first
// evaluation (Rebind() finds them again). Each evaluation writes the local rotations (and the
// positions a clip animates) of the bound bones; bones a clip does not animate keep the pose they
// had when bound. With root motion on, the clips' root tracks move and turn the animator's own
// object; with it off they are dropped. A switched-off animator (or one on an inactive object)
// is not evaluated and leaves the pose as it is.
//
// Evaluation is driven by AnimatorSystem once per frame, after the per-frame updates and frame
// tasks and before the after-update calls, with the frame's game time × m_speed.
// Steady-state evaluation allocates nothing and looks up no strings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class AnimatorController;
class Transform;
template <class T>
class TypeBuilder;

/// What a layer is playing. Hashes are Animator::StringToHash of the state name (short) and of
/// "Base Layer.<name>" (full). Zero values when nothing plays.
struct AnimatorStateInfo {
    int shortNameHash = 0;
    int nameHash = 0;
    float normalizedTime = 0.0f;  ///< seconds played / clip length; counts up past 1 in loops
    float length = 0.0f;          ///< clip length in seconds (at speed 1)
    bool loop = false;
    /// True when name is the state's short name or its full "Base Layer.<name>" name.
    bool IsName(std::string_view name) const;
};

class Animator : public Component {
public:
    // Settings (scene file).
    std::string m_controller;       ///< controller name: "Humanoid" → anim/Humanoid.controller.json
    bool m_applyRootMotion = false; ///< clips' root tracks move this object
    float m_speed = 1.0f;           ///< playback rate multiplier (1 = as authored)

    Animator();
    ~Animator() override;
    static void Reflect(TypeBuilder<Animator>& t);

    /// Stable 32-bit FNV-1a hash of a name, as an int; equal names give equal values in every run.
    static int StringToHash(std::string_view name);

    /// Sets an integer parameter; the next evaluation reads it. Unknown names log a warning once.
    void SetInteger(std::string_view name, int value);
    /// An integer parameter's value; 0 for unknown names.
    int GetInteger(std::string_view name) const;

    /// Jumps to a state by name now, without a blend, at normalizedTime (0..1) of its clip.
    /// layer -1 means the base layer (the only one). Unknown names log an error and change nothing.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);

    /// The state playing on a layer (during a blend: the one being left).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The state being blended to; zero values when no blend runs.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    bool applyRootMotion() const { return m_applyRootMotion; }
    void SetApplyRootMotion(bool on) { m_applyRootMotion = on; }

    /// The loaded controller (loads it on first use); nullptr when missing or broken.
    const AnimatorController* controller() const;
    /// Uses an already built controller instead of the file named by m_controller (tests, tools).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    /// Finds the bones again on the next evaluation (after the hierarchy below changed).
    void Rebind() { m_bound = false; }

    /// Advances the states by deltaTime seconds (before m_speed) and writes the pose.
    /// AnimatorSystem calls it; tests may call it directly.
    void Evaluate(float deltaTime);

    void OnCreate() override;

private:
    friend class AnimatorSystem;

    struct Playing {
        int state = -1;     // index into the controller's states; -1 = none
        float time = 0.0f;  // seconds into the state (keeps counting past the clip's end)
    };

    bool EnsureController() const;
    void ResetPlayback() const;
    void Bind();
    void Enter(int state, float normalizedTime);
    void CheckTransitions();
    void StartTransition(int target, float blend);
    void Advance(Playing& p, float dt, float weight, Vector3& rootPos, float& rootYaw) const;
    void SamplePose(const Playing& p, std::vector<Quaternion>& rotations, std::vector<Vector3>& positions) const;
    void WritePose(float blendWeight);
    AnimatorStateInfo Info(const Playing& p) const;
    bool Finished(const Playing& p) const;

    // Controller and parameters, loaded on first use so parameters can be set before creation.
    mutable std::shared_ptr<const AnimatorController> m_loaded;
    mutable std::string m_loadedName;
    mutable bool m_loadTried = false;
    bool m_explicitController = false;
    mutable std::vector<int> m_params;
    mutable Playing m_current;
    mutable Playing m_next;
    mutable bool m_inTransition = false;
    bool m_warnedParam = false;

    // Bones, indexed like the controller's bone list; pose buffers are sized once at binding.
    bool m_bound = false;
    std::vector<Ref<Transform>> m_bones;
    std::vector<Quaternion> m_restRotation;
    std::vector<Vector3> m_restPosition;
    std::vector<Quaternion> m_poseRotation;  // the pose written last
    std::vector<Vector3> m_posePosition;
    std::vector<Quaternion> m_nextRotation;  // the target state's pose during a blend
    std::vector<Vector3> m_nextPosition;
    std::vector<Quaternion> m_frozenRotation;  // blend source when a blend was cut by another
    std::vector<Vector3> m_frozenPosition;

    mutable bool m_currentFrozen = false;  // blending from the frozen pose instead of m_current
    float m_blendTime = 0.0f;
    float m_blendElapsed = 0.0f;
    bool m_created = false;
    size_t m_listIndex = SIZE_MAX;  // slot in the list of live animators
};

/// The engine subsystem that evaluates every enabled animator of its engine once per frame.
/// The constructor adds it to the engine; the destructor removes it.
class AnimatorSystem : public Subsystem {
public:
    explicit AnimatorSystem(Engine& engine);
    ~AnimatorSystem() override;
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    void Animate() override;

private:
    Engine& m_engine;
};

}  // namespace engine
