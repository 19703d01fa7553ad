/*
 * Moves, shows, hides and tints two marks on the ground. Show and Hide both go through Place,
 * where a null position means hidden, and Paint puts one colour on both marks. m_blocked remembers
 * which colour was painted last, so OnCreate paints the clear one to agree with its initial false.
 */
#include "game/ball/AimMarks.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/TypeRegistry.h"

using engine::Vector3;

void AimMarks::OnCreate() {
    Paint(m_clearColor);  // each mark's own material copy is made now, not while aiming
    Hide();
}

void AimMarks::Show(const engine::Transform* receiver, const Vector3* landing, bool blocked) {
    // Only a change of state repaints, so calling this repeatedly with the same flag touches no
    // material.
    if (blocked != m_blocked) {
        m_blocked = blocked;
        Paint(blocked ? m_blockedColor : m_clearColor);
    }
    Vector3 under;
    if (receiver) under = receiver->position();
    Place(m_receiverMark.get(), receiver ? &under : nullptr);
    Place(m_landingMark.get(), landing);
}

void AimMarks::Hide() {
    Place(m_receiverMark.get(), nullptr);
    Place(m_landingMark.get(), nullptr);
}

bool AimMarks::isReceiverShown() const { return m_receiverMark && m_receiverMark->sceneObject()->activeSelf(); }
bool AimMarks::isLandingShown() const { return m_landingMark && m_landingMark->sceneObject()->activeSelf(); }

void AimMarks::Place(engine::MeshRenderer* mark, const Vector3* at) {
    if (!mark) return;
    engine::SceneObject* object = mark->sceneObject();
    // The target's own height is dropped: a receiver at (2, 1, 5) puts the ring at (2, 0.03, 5)
    // with the default m_height.
    if (at) object->transform()->SetPosition({at->x, m_height, at->z});
    // SetActive is called only when the state really changes.
    if (object->activeSelf() != (at != nullptr)) object->SetActive(at != nullptr);
}

void AimMarks::Paint(engine::Color color) {
    for (engine::MeshRenderer* mark : {m_receiverMark.get(), m_landingMark.get()})
        if (mark)
            if (engine::Material* material = mark->material()) material->SetColor("_Color", color);
}

void AimMarks::Reflect(engine::TypeBuilder<AimMarks>& t) {
    t.Field("m_receiverMark", &AimMarks::m_receiverMark)
        .Field("m_landingMark", &AimMarks::m_landingMark)
        .Field("m_clearColor", &AimMarks::m_clearColor)
        .Field("m_blockedColor", &AimMarks::m_blockedColor)
        .Field("m_height", &AimMarks::m_height);
}
