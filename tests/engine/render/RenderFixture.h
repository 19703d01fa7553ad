// A test engine with a headless device of a given size, the render types registered, a renderer
// and (for drawing tests) an offscreen GL context of the same size.
#pragma once

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "tests/support/EngineFixture.h"

namespace strike::test {

class RenderFixture : public EngineFixture {
protected:
    /// uiCanvases adds the UI canvas renderer after the 3D one.
    explicit RenderFixture(int width = 90, int height = 160, bool withContext = true, bool uiCanvases = false)
        : EngineFixture(Config(width, height, withContext, uiCanvases)), m_width(width), m_height(height) {
        engine::RegisterRenderTypes();
        m_device = m_host->headless();
        m_context = m_host->offscreen();
        m_renderer = m_host->renderer();
    }

    static engine::HostConfig Config(int width, int height, bool withContext, bool uiCanvases) {
        engine::HostConfig config = engine::HostConfig::ScenesOnly(STRIKE_CONTENT_DIR);
        config.screen = engine::HostConfig::Screen::Headless;
        config.screenSize = {static_cast<float>(width), static_cast<float>(height)};
        config.offscreenGl = withContext;
        config.renderer = true;
        config.uiRenderer = uiCanvases;
        return config;
    }

    /// A camera at position looking along +z (or at a target).
    engine::Camera* MakeCamera(engine::Vector3 position, engine::Color clear = engine::Color(0, 0, 1, 1)) {
        engine::SceneObject* o = engine::SceneObject::Create("Camera");
        o->transform()->SetPosition(position);
        auto* cam = o->AddComponent<engine::Camera>();
        cam->m_clearColor = clear;
        return cam;
    }

    /// A primitive mesh ("Cube", "Sphere", ...) at position, drawn with material.
    engine::MeshRenderer* MakeMesh(const char* primitive, engine::Vector3 position, engine::MaterialPtr material,
                                   engine::Vector3 scale = engine::Vector3::One()) {
        engine::SceneObject* o = engine::SceneObject::Create(primitive);
        o->transform()->SetPosition(position);
        o->transform()->SetLocalScale(scale);
        o->AddComponent<engine::MeshFilter>()->m_mesh = engine::Primitives::ByName(primitive);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    }
    /// A material of the flat "Unlit/Color" shader in colour c.
    static engine::MaterialPtr Unlit(engine::Color c) {
        auto m = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"));
        m->SetColor("_Color", c);
        return m;
    }

    /// Renders one frame and reads it back.
    void RenderFrame() {
        Step(1);
        m_pixels = m_context->ReadPixels();
    }
    /// Pixel at (x, y), origin bottom left.
    engine::Color Pixel(int x, int y) const { return engine::OffscreenContext::PixelAt(m_pixels, m_width, m_height, x, y); }
    /// Average colour over a rectangle of pixels (origin bottom left).
    engine::Color Average(int x0, int y0, int w, int h) const {
        engine::Color sum(0, 0, 0, 0);
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) sum = sum + Pixel(x, y);
        return sum * (1.0f / static_cast<float>(w * h));
    }

    int m_width, m_height;
    engine::HeadlessDevice* m_device = nullptr;
    engine::OffscreenContext* m_context = nullptr;  ///< null without a context
    engine::Renderer* m_renderer = nullptr;
    std::vector<uint8_t> m_pixels;
};

/// Colour comparison by channel with a tolerance (software GL rounds and filters).
inline ::testing::AssertionResult Near(engine::Color a, engine::Color b, float tol = 0.06f) {
    if (std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ") vs (" << b.r << ", " << b.g << ", " << b.b << ")";
}

}  // namespace strike::test
