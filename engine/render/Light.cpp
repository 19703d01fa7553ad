/*
 * Keeps a process-wide list of constructed lights in construction order, which Light::main
 * searches for the one to render with. It also holds the default ambient colour and registers the
 * fields of both lighting components.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/RenderFieldCodecs.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {
// Built on first call, so a Light constructed during static initialisation still finds a valid
// list.
std::vector<Light*>& AllLights() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

Color RenderSettings::ambientLight{0.35f, 0.38f, 0.42f, 1.0f};

Light::Light() { AllLights().push_back(this); }
Light::~Light() {
    auto& all = AllLights();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("m_color", &Light::m_color).Field("m_intensity", &Light::m_intensity);
}

Light* Light::main() {
    for (Light* l : AllLights())
        if (l->sceneObject() && l->isActiveAndEnabled() && !l->sceneObject()->isDestroyed()) return l;
    return nullptr;
}

void RenderSettingsComponent::Reflect(TypeBuilder<RenderSettingsComponent>& t) {
    t.Field("m_ambientLight", &RenderSettingsComponent::m_ambientLight);
}

}  // namespace engine
