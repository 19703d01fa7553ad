/*
 * Gives the type registry a string name for each render component class, the name the registry
 * then knows that class by. Nothing here registers itself at start-up, so a program has to call
 * RegisterRenderTypes() before it relies on these names.
 */
#include "engine/render/BandedPlane.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void RegisterRenderTypes() {
    auto& r = TypeRegistry::Instance();
    r.Register<Camera>("Camera");
    r.Register<Light>("Light");
    r.Register<RenderSettingsComponent>("RenderSettings");
    r.Register<MeshFilter>("MeshFilter");
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<BandedPlane>("BandedPlane");
    r.Register<LineRenderer>("LineRenderer");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<SpriteRenderer>("SpriteRenderer");
}

}  // namespace engine
