/*
 * Plays controller states on a bone hierarchy and passes their root motion to the owning object.
 * Once per frame AnimatorSystem walks the list of live animators and calls Evaluate on the enabled
 * ones of its engine. Evaluate loads and binds on demand, starts at most one transition, advances
 * the playing times while gathering root motion, blends and writes the pose, then ends a completed
 * blend and moves the object. State, parameter and bone indices point into the loaded controller,
 * so a change of controller resets playback and binding together.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {

// Every live animator, whatever its engine; AnimatorSystem picks those of its own engine. Kept as
// a plain list with swap-removal so adding and removing cost O(1) and evaluation walks an array.
std::vector<Animator*>& LiveAnimators() {
    static std::vector<Animator*> list;
    return list;
}

// The parent itself is not tested. Direct children are compared before any subtree is entered, so
// a child beats a deeper match under its sibling; after that the first matching subtree in child
// order wins.
Transform* FindDescendant(const Transform* parent, const std::string& name) {
    for (Transform* c : parent->children())
        if (c->sceneObject()->name() == name) return c;
    for (Transform* c : parent->children())
        if (Transform* t = FindDescendant(c, name)) return t;
    return nullptr;
}

// Accumulates the root motion of clip time a..b (a ≤ b, both inside the clip) into pos/yaw, which
// are expressed in the object's frame at the start of the evaluation; yaw so far turns the segment.
void RootSegment(const AnimationClip& clip, float a, float b, Vector3& pos, float& yaw) {
    Vector3 pa, pb;
    float ya = 0.0f, yb = 0.0f;
    clip.SampleRoot(a, pa, ya);
    clip.SampleRoot(b, pb, yb);
    // yaw - ya turns the clip's start frame into the evaluation's frame. If the clip has turned
    // 90° by time a and this step 0° so far, the delta is rotated by -90°, which makes it relative
    // to the way the object faces now. After a loop wrap, the turn gathered before it carries over
    // through yaw.
    pos += Quaternion::AngleAxis(yaw - ya, Vector3::Up()) * (pb - pa);
    yaw += yb - ya;
}

// Caps the root motion work of a long step over a very short clip; loops beyond the cap add no
// motion.
constexpr int MAX_LOOPS_PER_STEP = 64;

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    int h = Animator::StringToHash(name);
    // The second test keeps a default info, whose hashes are both 0, from matching a name that
    // happens to hash to 0.
    return (h == shortNameHash || h == nameHash) && (shortNameHash != 0 || nameHash != 0);
}

Animator::Animator() {
    auto& list = LiveAnimators();
    m_listIndex = list.size();
    list.push_back(this);
}

Animator::~Animator() {
    auto& list = LiveAnimators();
    if (m_listIndex < list.size() && list[m_listIndex] == this) {
        // The last entry takes over this slot and must learn its new index, or its own removal
        // would miss. If this is the last entry, it is assigned to itself and popped.
        list[m_listIndex] = list.back();
        list[m_listIndex]->m_listIndex = m_listIndex;
        list.pop_back();
    }
}

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("m_controller", &Animator::m_controller)
        .Field("m_applyRootMotion", &Animator::m_applyRootMotion)
        .Field("m_speed", &Animator::m_speed);
}

int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::OnCreate() { m_created = true; }

// ---- Controller ----

bool Animator::EnsureController() const {
    if (m_explicitController) return m_loaded != nullptr;
    // The name of the last try is kept, failed or not, so a broken controller is not loaded again
    // every frame, while a changed m_controller triggers a new load.
    if (m_loadTried && m_loadedName == m_controller) return m_loaded != nullptr;
    m_loadTried = true;
    m_loadedName = m_controller;
    m_loaded = m_controller.empty() ? nullptr : AnimatorController::Load(m_controller);
    ResetPlayback();
    const_cast<Animator*>(this)->m_bound = false;
    return m_loaded != nullptr;
}

void Animator::ResetPlayback() const {
    m_params.clear();
    m_inTransition = false;
    m_currentFrozen = false;
    m_next = {};
    m_current = {};
    if (!m_loaded) return;
    // Values are stored in the controller's parameter order, so an index from FindParameter
    // addresses m_params directly.
    for (auto& p : m_loaded->parameters) m_params.push_back(p.defaultValue);
    m_current.state = m_loaded->defaultState;
}

const AnimatorController* Animator::controller() const {
    EnsureController();
    return m_loaded.get();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Read before the move below empties the argument. Null hands the choice back to m_controller,
    // which the next EnsureController loads because m_loadTried is false again.
    m_explicitController = controller != nullptr;
    m_loaded = std::move(controller);
    m_loadTried = m_explicitController;
    m_loadedName = m_controller;
    m_bound = false;
    ResetPlayback();
}

// ---- Parameters and direct play ----

void Animator::SetInteger(std::string_view name, int value) {
    if (!EnsureController()) return;
    int p = m_loaded->FindParameter(name);
    if (p < 0) {
        if (!m_warnedParam)
            Log::Warning(m_loaded->file + ": no parameter \"" + std::string(name) + "\" (set on " +
                         (sceneObject() ? sceneObject()->path() : std::string("an animator")) + ")");
        m_warnedParam = true;
        return;
    }
    m_params[static_cast<size_t>(p)] = value;
}

int Animator::GetInteger(std::string_view name) const {
    if (!EnsureController()) return 0;
    int p = m_loaded->FindParameter(name);
    return p < 0 ? 0 : m_params[static_cast<size_t>(p)];
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!EnsureController()) return;
    int s = (layer == -1 || layer == 0) ? m_loaded->FindState(stateName) : -1;
    if (s < 0) {
        Log::Error(m_loaded->file + ": no state \"" + std::string(stateName) + "\" on layer " +
                   std::to_string(layer) + " to play");
        return;
    }
    Enter(s, normalizedTime);
}

void Animator::Enter(int state, float normalizedTime) {
    float len = m_loaded->states[static_cast<size_t>(state)].clip->length;
    // Values above 1 are kept: on a looping 0.8 s clip, 1.5 gives 1.2 s, halfway through the
    // second pass. Negative values start at 0.
    m_current = {state, std::max(0.0f, normalizedTime) * len};
    m_next = {};
    m_inTransition = false;
    m_currentFrozen = false;
}

// ---- State info ----

AnimatorStateInfo Animator::Info(const Playing& p) const {
    AnimatorStateInfo info;
    if (!m_loaded || p.state < 0) return info;
    const auto& s = m_loaded->states[static_cast<size_t>(p.state)];
    info.shortNameHash = s.shortNameHash;
    info.nameHash = s.nameHash;
    info.length = s.clip->length;
    info.loop = s.loop;
    info.normalizedTime = info.length > 0.0f ? p.time / info.length : 1.0f;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer != 0 || !EnsureController()) return {};
    return Info(m_current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer != 0 || !EnsureController() || !m_inTransition) return {};
    return Info(m_next);
}

bool Animator::IsInTransition(int layer) const { return layer == 0 && EnsureController() && m_inTransition; }

bool Animator::Finished(const Playing& p) const {
    // Time is not wrapped for loops, so a looping state counts as finished from the end of its
    // first pass onwards, and exitTime transitions may leave it at any later moment.
    return p.time >= m_loaded->states[static_cast<size_t>(p.state)].clip->length;
}

// ---- Evaluation ----

void Animator::Bind() {
    m_bound = true;
    const auto& names = m_loaded->bones;
    size_t n = names.size();
    m_bones.assign(n, Ref<Transform>());
    m_restRotation.assign(n, Quaternion::Identity());
    m_restPosition.assign(n, Vector3::Zero());
    std::string missing;
    for (size_t i = 0; i < n; ++i) {
        Transform* t = sceneObject() ? FindDescendant(transform(), names[i]) : nullptr;
        if (!t) {
            missing += (missing.empty() ? "" : ", ") + names[i];
            continue;
        }
        m_bones[i] = t;
        // The rest pose is whatever the transform holds now; after Rebind() that may be an
        // animated pose.
        m_restRotation[i] = t->localRotation();
        m_restPosition[i] = t->localPosition();
    }
    m_poseRotation = m_restRotation;
    m_posePosition = m_restPosition;
    m_nextRotation = m_restRotation;
    m_nextPosition = m_restPosition;
    m_frozenRotation = m_restRotation;
    m_frozenPosition = m_restPosition;
    if (!missing.empty())
        Log::Warning(m_loaded->file + ": bones not found below " +
                     (sceneObject() ? sceneObject()->path() : std::string("the animator")) + ": " + missing);
}

void Animator::CheckTransitions() {
    const auto& c = *m_loaded;
    // During a blend the target decides, so its own transitions can cut the blend short.
    const Playing& active = m_inTransition ? m_next : m_current;
    const auto& state = c.states[static_cast<size_t>(active.state)];
    bool finished = Finished(active);
    if (state.once && !finished) return;
    // Own transitions first, then the "Any" ones.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& t : c.transitions) {
            if (pass == 0 ? t.from != active.state : (t.from != -1 || state.locked)) continue;
            if (t.exitTime && !finished) continue;
            bool holds = true;
            for (const auto& cond : t.conditions) holds = holds && m_params[static_cast<size_t>(cond.parameter)] == cond.value;
            if (!holds) continue;
            // Without this an "Any" transition whose condition stays true would restart its own
            // target every frame. A finished once-state may enter itself again, which replays it
            // while the parameter still asks for it.
            if (t.to == active.state && !(state.once && finished)) continue;
            StartTransition(t.to, t.blend);
            return;
        }
    }
}

void Animator::StartTransition(int target, float blend) {
    if (blend <= 0.0f) {
        Enter(target, 0.0f);
        return;
    }
    if (m_inTransition) {
        // A blend cut by another: blend on from the pose shown last, so nothing jumps.
        std::copy(m_poseRotation.begin(), m_poseRotation.end(), m_frozenRotation.begin());
        std::copy(m_posePosition.begin(), m_posePosition.end(), m_frozenPosition.begin());
        m_currentFrozen = true;
        // The cut blend's target becomes the state being left for the info calls; its time stands
        // still, since Evaluate does not advance a frozen source.
        m_current = m_next;
    } else {
        m_currentFrozen = false;
    }
    m_next = {target, 0.0f};
    m_inTransition = true;
    m_blendTime = blend;
    m_blendElapsed = 0.0f;
}

void Animator::Advance(Playing& p, float dt, float weight, Vector3& rootPos, float& rootYaw) const {
    const auto& s = m_loaded->states[static_cast<size_t>(p.state)];
    const AnimationClip& clip = *s.clip;
    float t0 = p.time;
    float t1 = t0 + dt * s.speed;
    p.time = t1;
    if (weight <= 0.0f || !clip.hasRootMotion() || t1 <= t0) return;
    float len = clip.length;
    Vector3 pos;
    float yaw = 0.0f;
    if (!s.loop || len <= 0.0f) {
        RootSegment(clip, std::min(t0, len), std::min(t1, len), pos, yaw);
    } else {
        // With len 0.8, t0 0.6 and t1 1.8: c0 is 0, c1 is 2, a is 0.6, b is 0.2 and wraps is 2.
        // The segments are 0.6 to 0.8, one full loop and 0 to 0.2, together the 1.2 s of the step.
        double c0 = std::floor(t0 / len);
        double c1 = std::floor(t1 / len);
        float a = t0 - static_cast<float>(c0) * len;
        float b = t1 - static_cast<float>(c1) * len;
        int wraps = static_cast<int>(std::min(c1 - c0, static_cast<double>(MAX_LOOPS_PER_STEP)));
        if (wraps == 0) {
            RootSegment(clip, a, b, pos, yaw);
        } else {
            RootSegment(clip, a, len, pos, yaw);
            for (int i = 1; i < wraps; ++i) RootSegment(clip, 0.0f, len, pos, yaw);
            RootSegment(clip, 0.0f, b, pos, yaw);
        }
    }
    // In a blend the source gets 1 - weight and the target weight, so motion fades with the pose;
    // a frozen source adds none.
    rootPos += pos * weight;
    rootYaw += yaw * weight;
}

void Animator::SamplePose(const Playing& p, std::vector<Quaternion>& rotations, std::vector<Vector3>& positions) const {
    const auto& s = m_loaded->states[static_cast<size_t>(p.state)];
    const AnimationClip& clip = *s.clip;
    float len = clip.length;
    float t = p.time;
    if (len <= 0.0f) t = 0.0f;
    else if (s.loop) t = std::fmod(t, len);
    else t = std::min(t, len);
    // Starting from rest gives bones without a track in this clip their bound pose instead of the
    // previous frame's.
    std::copy(m_restRotation.begin(), m_restRotation.end(), rotations.begin());
    std::copy(m_restPosition.begin(), m_restPosition.end(), positions.begin());
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        size_t bone = static_cast<size_t>(s.trackBone[i]);
        AnimationClip::SampleRotation(clip.tracks[i], t, rotations[bone]);
        AnimationClip::SamplePosition(clip.tracks[i], t, positions[bone]);
    }
}

void Animator::WritePose(float blendWeight) {
    if (m_inTransition && m_currentFrozen) {
        std::copy(m_frozenRotation.begin(), m_frozenRotation.end(), m_poseRotation.begin());
        std::copy(m_frozenPosition.begin(), m_frozenPosition.end(), m_posePosition.begin());
    } else {
        SamplePose(m_current, m_poseRotation, m_posePosition);
    }
    // Blends in place: the pose buffers end up holding the pose shown, which StartTransition
    // freezes if this blend is cut later.
    if (m_inTransition) {
        SamplePose(m_next, m_nextRotation, m_nextPosition);
        for (size_t i = 0; i < m_poseRotation.size(); ++i) {
            m_poseRotation[i] = Quaternion::Slerp(m_poseRotation[i], m_nextRotation[i], blendWeight);
            m_posePosition[i] = Vector3::Lerp(m_posePosition[i], m_nextPosition[i], blendWeight);
        }
    }
    const auto& hasPosition = m_loaded->boneHasPosition;
    for (size_t i = 0; i < m_bones.size(); ++i) {
        Transform* t = m_bones[i].get();
        if (!t) continue;
        // Positions are written just for bones that some clip of the controller moves; the others
        // keep positions set elsewhere.
        if (hasPosition[i]) t->SetLocalPose(m_posePosition[i], m_poseRotation[i]);
        else t->SetLocalRotation(m_poseRotation[i]);
    }
}

void Animator::Evaluate(float deltaTime) {
    if (!EnsureController() || m_current.state < 0) return;
    if (!m_bound) Bind();
    float dt = std::max(0.0f, deltaTime * m_speed);

    // Runs before time advances, so a parameter set before this call acts at once and a new blend
    // already takes its first step: with blend 0.2 and dt 0.05 its weight starts at 0.25.
    CheckTransitions();

    Vector3 rootPos;
    float rootYaw = 0.0f;
    float weight = 1.0f;
    if (m_inTransition) {
        m_blendElapsed += dt;
        weight = m_blendTime > 0.0f ? Clamp01(m_blendElapsed / m_blendTime) : 1.0f;
        if (!m_currentFrozen) Advance(m_current, dt, 1.0f - weight, rootPos, rootYaw);
        Advance(m_next, dt, weight, rootPos, rootYaw);
    } else {
        Advance(m_current, dt, 1.0f, rootPos, rootYaw);
    }
    WritePose(weight);
    // Comes after WritePose, which still needs m_next for the pose at weight 1.
    if (m_inTransition && weight >= 1.0f) {
        m_current = m_next;
        m_next = {};
        m_inTransition = false;
        m_currentFrozen = false;
    }

    if (m_applyRootMotion && (rootPos.SqrMagnitude() > 0.0f || rootYaw != 0.0f)) {
        Transform* t = transform();
        Quaternion r = t->rotation();
        // r is the rotation before this step's turn, matching the frame rootPos was gathered in.
        // The turn is multiplied on the right, so it goes about the object's own up axis.
        t->SetPositionAndRotation(t->position() + r * rootPos, r * Quaternion::AngleAxis(rootYaw, Vector3::Up()));
    }
}

// ---- System ----

AnimatorSystem::AnimatorSystem(Engine& engine) : m_engine(engine) { engine.AddSubsystem(this); }

AnimatorSystem::~AnimatorSystem() { m_engine.RemoveSubsystem(this); }

void AnimatorSystem::Animate() {
    float dt = m_engine.clock().frameTime();
    // Evaluation moves transforms only; it never adds or removes animators, so the list is stable.
    for (Animator* a : LiveAnimators()) {
        // Animators enter the list in their constructor, before OnCreate has run, so creation and
        // the object are tested before the engine is compared.
        if (!a->m_created || !a->sceneObject() || &a->sceneObject()->engine() != &m_engine) continue;
        if (!a->isActiveAndEnabled()) continue;
        a->Evaluate(dt);
    }
}

void RegisterAnimTypes() { TypeRegistry::Instance().Register<Animator>("Animator"); }

}  // namespace engine
