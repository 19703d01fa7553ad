// ScreenFill: stretches its rectangle over the whole screen while its parent covers only the
// canvas's area (the safe area, see CanvasScaler): the anchors reach past the parent's edges by
// the screen's unsafe edges. For backgrounds and shades that should reach under a notch or the
// system bars while everything else keeps clear of them. Its parent covers its root canvas.
#pragma once

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class ScreenFill : public Component {
public:
    static void Reflect(TypeBuilder<ScreenFill>&) {}

    /// Sets the anchors for the current screen and safe area now (also done each frame).
    void Apply();

    void OnCreate() override { Apply(); }
    void OnUpdate() override { Apply(); }
};

}  // namespace engine
