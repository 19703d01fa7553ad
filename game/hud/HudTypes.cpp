/*
 * Registers the HUD components by name. The engine UI headers supply the full types behind the
 * components' Ref fields, which the component headers only declare forward.
 */
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/HudTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/hud/BlinkImage.h"
#include "game/hud/GestureUI.h"
#include "game/hud/PowerGauge.h"
#include "game/hud/StretchScreen.h"
#include "game/hud/UIManager.h"

void RegisterHudTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<PowerGauge>("PowerGauge");
    r.Register<BlinkImage>("BlinkImage");
    r.Register<GestureUI>("GestureUI");
    r.Register<StretchScreen>("StretchScreen");
    r.Register<UIManager>("UIManager");
}
