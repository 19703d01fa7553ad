// AimMarks: the two marks on the ground that the aim line places while the player aims: a ring
// under the team-mate the kick goes to and a spot where the ball comes down. Both take the
// warning colour when the line meets a defender before the ball gets there, as the line does.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"

namespace engine {
class MeshRenderer;
}

class AimMarks : public engine::Component {
public:
    // Settings (scene file).
    engine::Ref<engine::MeshRenderer> m_receiverMark;  ///< ring under the receiving team-mate
    engine::Ref<engine::MeshRenderer> m_landingMark;   ///< spot where the ball comes down
    engine::Color m_clearColor{1.0f, 1.0f, 1.0f, 0.8f};
    engine::Color m_blockedColor{1.0f, 0.3f, 0.2f, 0.9f};
    float m_height = 0.03f;  ///< above the ground, clear of the pitch's painted lines

    /// Places the ring under `receiver` (hidden when null) and the spot at `landing` (hidden when
    /// null), in the warning colour when `blocked`.
    void Show(const engine::Transform* receiver, const engine::Vector3* landing, bool blocked);
    /// Hides both marks.
    void Hide();

    bool isReceiverShown() const;
    bool isLandingShown() const;
    bool isBlocked() const { return m_blocked; }

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<AimMarks>& t);

private:
    void Place(engine::MeshRenderer* mark, const engine::Vector3* at);
    void Paint(engine::Color color);
    bool m_blocked = false;
};
