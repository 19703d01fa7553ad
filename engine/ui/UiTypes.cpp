/*
 * Connects the UI types to the reflection system: RegisterUiTypes enters each component in the
 * single TypeRegistry under a string name, while RectOffset describes its own fields through a
 * StructBuilder.
 */
#include "engine/ui/UiTypes.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenFill.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiHitTest.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void RegisterUiTypes() {
    TypeRegistry& r = TypeRegistry::Instance();
    // The names are plain strings, independent of the C++ identifiers, so renaming a class does
    // not change the name it is registered under.
    r.Register<RectTransform>("RectTransform");
    r.Register<Canvas>("Canvas");
    r.Register<CanvasScaler>("CanvasScaler");
    r.Register<UiHitTest>("UiHitTest");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<RectMask2D>("RectMask2D");
    r.Register<CanvasGroup>("CanvasGroup");
    r.Register<ScrollRect>("ScrollRect");
    r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    r.Register<Toggle>("Toggle");
    r.Register<ScreenFill>("ScreenFill");
}

void RectOffset::Reflect(StructBuilder<RectOffset>& b) {
    // These strings are the keys scene files use for the padding, so changing one stops existing
    // files from matching.
    b.Field("left", &RectOffset::left).Field("right", &RectOffset::right)
     .Field("top", &RectOffset::top).Field("bottom", &RectOffset::bottom);
}

}  // namespace engine
