/*
 * Exposes the power gauge reference to the type registry by name.
 */
#include "game/hud/UIManager.h"

#include "engine/scene/TypeRegistry.h"
#include "game/hud/PowerGauge.h"

void UIManager::Reflect(engine::TypeBuilder<UIManager>& t) { t.Field("m_powerGauge", &UIManager::m_powerGauge); }
