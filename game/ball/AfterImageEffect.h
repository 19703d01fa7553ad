// AfterImageEffect: fading ghost copies of a moving defender. Setup() builds m_count still copies
// of the model under the AfterImageManager, with the "Custom/AfterImageShader" material, when the
// effect is first enabled (a stage's set-up builds none: each is a whole character). While
// enabled, every m_interval seconds of game time (once the character has moved at least 0.1
// since the last capture) the oldest copy takes the model's current pose, shows at m_startAlpha
// and fades to 0 over m_showTime, then hides.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"

namespace engine {
class RendererComponent;
}

class AfterImageEffect : public engine::Component {
public:
    static constexpr const char* SHADER_NAME = "Custom/AfterImageShader";
    static constexpr float MIN_MOVE = 0.1f;  ///< distance the character must move between captures

    struct AfterImageData {
        engine::Ref<engine::Transform> tf;  ///< root of one ghost copy
        bool isShow = false;
        float elapsed = 0.0f;  ///< seconds of game time since capture
        // Gathered once by Setup, so that capturing and fading walk no hierarchy.
        std::vector<engine::Ref<engine::Transform>> tfList;  ///< every transform of the copy, parents first
        std::vector<engine::Ref<engine::RendererComponent>> renderers;
    };

    /// Most copies a scene file may ask for (each is a whole copy of the model).
    static constexpr int MAX_COUNT = 32;

    // Settings (scene file).
    int m_count = 3;  ///< 0..MAX_COUNT
    float m_interval = 1.0f;
    float m_showTime = 1.0f;
    float m_startAlpha = 0.8f;
    engine::Ref<engine::Transform> m_object;  ///< the model to copy

    /// Builds the ghost copies once (nothing without m_object or an AfterImageManager).
    void Setup();
    /// Switches capturing; disabling hides every copy, enabling builds them (Setup) if not yet
    /// built and restarts the interval and ring.
    void SetEnable(bool isEnable);
    /// Shows or hides every copy.
    void SetShowAll(bool isShow);
    bool isEnable() const { return m_isEnable; }
    /// The ghost copies, in ring order (empty before Setup).
    const std::vector<AfterImageData>& dataList() const { return m_dataList; }

    void OnUpdate() override;

    static void Reflect(engine::TypeBuilder<AfterImageEffect>& t);

private:
    std::vector<AfterImageData> m_dataList;
    bool m_isSetUp = false;
    bool m_isEnable = false;
    std::vector<engine::Ref<engine::Transform>> m_objectTfList;
    float m_elapsedTime = 0.0f;  // seconds of game time since the last capture
    int m_index = 0;             // next copy of the ring to capture into
    engine::Vector3 m_lastPos;

    void SetShow(bool isShow, AfterImageData& data);
    void SetAlpha(float alpha, AfterImageData& data);
    bool CreateCurrentPose();
    void UpdateAfterImage();
};
