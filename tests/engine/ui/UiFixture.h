// A test engine with a headless device of a given screen size, the UI types registered, the UI
// input subsystem, and helpers that build canvases and images.
#pragma once

#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/EngineFixture.h"

namespace strike::test {

class UiFixture : public EngineFixture {
protected:
    explicit UiFixture(float width = 720, float height = 1280) : EngineFixture(Config(width, height)) {
        engine::RegisterUiTypes();
        m_device = m_host->headless();
        m_input = m_host->uiInput();
    }

    static engine::HostConfig Config(float width, float height) {
        engine::HostConfig config = engine::HostConfig::ScenesOnly(STRIKE_CONTENT_DIR);
        config.screen = engine::HostConfig::Screen::Headless;
        config.screenSize = {width, height};
        config.uiInput = true;
        return config;
    }

    /// A root canvas scaled from 720 × 1280 that takes touches.
    engine::Canvas* MakeCanvas(const std::string& name, int sortOrder = 0) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->AddComponent<engine::RectTransform>();
        o->AddComponent<engine::CanvasScaler>();
        o->AddComponent<engine::UiHitTest>();
        auto* c = o->AddComponent<engine::Canvas>();
        c->SetSortOrder(sortOrder);
        return c;
    }
    /// A UI object with a RectTransform under a parent object.
    engine::RectTransform* MakeRect(const std::string& name, engine::SceneObject* parent, engine::Vector2 anchorMin,
                                    engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 sizeDelta,
                                    engine::Vector2 anchoredPosition) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->transform()->SetParent(parent->transform(), false);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->m_anchorMin = anchorMin;
        rt->m_anchorMax = anchorMax;
        rt->m_pivot = pivot;
        rt->m_sizeDelta = sizeDelta;
        rt->SetAnchoredPosition(anchoredPosition);
        return rt;
    }
    /// A plain image centred at a canvas-unit offset from its parent's centre.
    engine::Image* MakeImage(const std::string& name, engine::SceneObject* parent, engine::Vector2 size,
                             engine::Vector2 position = {}, engine::Color color = engine::Color::White()) {
        engine::RectTransform* rt = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
        auto* img = rt->sceneObject()->AddComponent<engine::Image>();
        img->SetColor(color);
        return img;
    }

    engine::HeadlessDevice* m_device = nullptr;
    engine::UiInput* m_input = nullptr;
};

}  // namespace strike::test
