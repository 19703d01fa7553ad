/*
 * Leaves a fading trail of ghost copies behind a moving model. The first enabling that finds both
 * a model and a manager builds a pool of hidden copies; later updates only pose, show and fade
 * these. The pool is used as a ring, so a ghost still fading is taken over when its turn comes
 * again. Movement is measured on this component's own transform, while poses are read from
 * m_object.
 */
#include "game/ball/AfterImageEffect.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/Shader.h"
#include "game/ball/AfterImageManager.h"
#include "engine/scene/TypeRegistry.h"

using engine::Transform;
using engine::Vector3;

namespace {
// Parents come before their children in the list, so CreateCurrentPose places a parent first and
// does not drag along children already placed.
void CollectTransforms(Transform* tf, std::vector<engine::Ref<Transform>>& out) {
    out.emplace_back(tf);
    for (Transform* c : tf->children()) CollectTransforms(c, out);
}
}  // namespace

void AfterImageEffect::Setup() {
    if (m_isSetUp || !m_object) return;
    AfterImageManager* manager = AfterImageManager::instance();
    // The set-up flag is still clear here, so a later switch from off to on tries again.
    if (!manager) return;
    engine::SceneObject* model = m_object->sceneObject();
    m_isSetUp = true;

    // The colour of the model's first renderer tints every ghost.
    engine::Color color = engine::Color::White();
    if (auto* first = model->GetComponentInChildren<engine::RendererComponent>(true))
        if (engine::Material* mat = first->drawMaterial()) color = mat->GetColor("_Color");

    for (int i = 0; i < m_count; ++i) {
        engine::SceneObject* copy = engine::SceneObject::Instantiate(model, manager->transform());
        // A failed copy is skipped, so the pool can be smaller than m_count; the ring therefore
        // wraps at the size of m_dataList.
        if (!copy) continue;
        // A ghost holds still: its animators go.
        std::vector<engine::Animator*> animators;
        copy->GetComponentsInChildren<engine::Animator>(animators, true);
        for (engine::Animator* a : animators) engine::SceneObject::Destroy(a);

        // One material per ghost, shared by its renderers: its parts fade together, independently
        // of the other ghosts.
        auto material = std::make_shared<engine::Material>(engine::Shader::Find(SHADER_NAME));
        material->name = SHADER_NAME;
        material->SetColor("_Color", color);

        AfterImageData data;
        data.tf = copy->transform();
        CollectTransforms(copy->transform(), data.tfList);
        std::vector<engine::RendererComponent*> renderers;
        copy->GetComponentsInChildren<engine::RendererComponent>(renderers, true);
        for (engine::RendererComponent* r : renderers) {
            r->SetSharedMaterial(material);
            data.renderers.emplace_back(r);
        }
        m_dataList.push_back(std::move(data));
    }
    m_objectTfList.clear();
    CollectTransforms(m_object.get(), m_objectTfList);
    SetShowAll(false);
    m_lastPos = transform()->position();
}

void AfterImageEffect::SetEnable(bool isEnable) {
    if (m_isEnable == isEnable) return;
    if (isEnable) Setup();
    m_isEnable = isEnable;
    if (!isEnable) {
        SetShowAll(false);
    } else {
        m_elapsedTime = 0.0f;
        m_index = 0;
    }
}

void AfterImageEffect::OnUpdate() {
    if (!m_isEnable) return;
    if (m_elapsedTime < m_interval) {
        m_elapsedTime += engine::Time::FrameTime();
    } else if (CreateCurrentPose()) {
        // Subtracting keeps the overshoot: with an interval of 0.1, a time of 0.12 leaves 0.02.
        // When no pose is taken the time stays, so a ghost appears on the first update with enough
        // movement.
        m_elapsedTime -= m_interval;
    }
    UpdateAfterImage();
}

bool AfterImageEffect::CreateCurrentPose() {
    if (m_dataList.empty()) return false;
    const Vector3 pos = transform()->position();
    if (Vector3::Distance(pos, m_lastPos) < MIN_MOVE) return false;
    if (m_index < 0 || m_index >= static_cast<int>(m_dataList.size())) m_index = 0;
    AfterImageData& data = m_dataList[static_cast<size_t>(m_index)];
    for (const auto& ref : data.tfList) {
        Transform* t = ref.get();
        if (!t) continue;
        // Parts are paired by name and the first match wins, so they need distinct names to get
        // their own poses; a part without a match is left as it was.
        for (const auto& src : m_objectTfList) {
            const Transform* s = src.get();
            if (!s || s->sceneObject()->name() != t->sceneObject()->name()) continue;
            t->SetPositionAndRotation(s->position(), s->rotation());
            t->SetLocalScale(s->localScale());
            break;
        }
    }
    SetShow(true, data);
    data.elapsed = 0.0f;
    m_index = (m_index + 1) % static_cast<int>(m_dataList.size());
    m_lastPos = pos;
    return true;
}

void AfterImageEffect::UpdateAfterImage() {
    for (AfterImageData& data : m_dataList) {
        if (!data.isShow) continue;
        // The fade is linear: a start alpha of 0.8 and a show time of 0.4 give 0.6 at 0.1 elapsed.
        // A show time of zero takes the other branch, so it never becomes a divisor.
        if (data.elapsed < m_showTime) {
            SetAlpha(m_startAlpha * (1.0f - data.elapsed / m_showTime), data);
            data.elapsed += engine::Time::FrameTime();
        } else {
            SetShow(false, data);
            SetAlpha(0.0f, data);
            data.elapsed = 0.0f;
        }
    }
}

void AfterImageEffect::SetShowAll(bool isShow) {
    for (AfterImageData& data : m_dataList) SetShow(isShow, data);
}

void AfterImageEffect::SetShow(bool isShow, AfterImageData& data) {
    for (const auto& r : data.renderers)
        if (r) r->SetEnabled(isShow);
    data.isShow = isShow;
}

void AfterImageEffect::SetAlpha(float alpha, AfterImageData& data) {
    for (const auto& r : data.renderers)
        if (r)
            if (engine::Material* m = r->drawMaterial()) m->SetFloat("_Alpha", alpha);
}

void AfterImageEffect::Reflect(engine::TypeBuilder<AfterImageEffect>& t) {
    t.Field("m_count", &AfterImageEffect::m_count, 0, MAX_COUNT)
        .Field("m_interval", &AfterImageEffect::m_interval)
        .Field("m_showTime", &AfterImageEffect::m_showTime)
        .Field("m_startAlpha", &AfterImageEffect::m_startAlpha)
        .Field("m_object", &AfterImageEffect::m_object);
}
