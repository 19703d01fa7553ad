/*
 * Keeps a list of pixel lines and draws them as quads from a hook that runs after the camera's
 * render. OnCreate installs the hook and OnDestroy removes it; in between, DrawLines turns each
 * line into four corners through LineQuad and sends them out in one ScreenQuads batch.
 */
#include "samples/GLDrawTest.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ScreenQuads.h"
#include "engine/scene/TypeRegistry.h"

GLDrawTest::GLDrawTest() { m_drawLineData.reserve(4); }

void GLDrawTest::SetDrawLine(int no, engine::Vector2 start, engine::Vector2 end) {
    if (no < 0) no = 0;
    if (static_cast<size_t>(no) >= m_drawLineData.size()) {
        m_drawLineData.push_back({start, end});
        return;
    }
    m_drawLineData[static_cast<size_t>(no)] = {start, end};
}

void GLDrawTest::LineQuad(const DrawLineData& line, engine::Vector2 screenSize, engine::Vector2 corners[4]) {
    // A size of zero or less counts as 1 to keep the divisions valid.
    const float W = screenSize.x > 0 ? screenSize.x : 1.0f;
    const float H = screenSize.y > 0 ? screenSize.y : 1.0f;
    const engine::Vector2 s(line.start.x / W, line.start.y / H);
    const engine::Vector2 e(line.end.x / W, line.end.y / H);
    engine::Vector2 n(e.y - s.y, s.x - e.x);
    const float length = std::sqrt(n.x * n.x + n.y * n.y);
    // On a 720-wide screen a vertical line gets n = 1.5 / 720 to each side, 3 pixels in all. The
    // length check avoids dividing by zero.
    n = length > 0.0f ? n * (HALF_LINE_WIDTH / W / length) : engine::Vector2();
    corners[0] = s - n;
    corners[1] = s + n;
    corners[2] = e + n;
    corners[3] = e - n;
}

void GLDrawTest::DrawLines(engine::Vector2 screenSize) {
    if (!m_materialTried && !m_mat.empty()) {
        // Set before loading, so a failed load is not repeated every frame. An empty name leaves
        // it unset, and a name given later still loads.
        m_materialTried = true;
        m_material = engine::Material::Load(m_mat);  // logs the file and field when it fails
    }
    engine::ScreenQuads::Begin(engine::Rect(0, 0, 1, 1), m_material.get());
    engine::Vector2 q[4];
    for (const DrawLineData& line : m_drawLineData) {
        LineQuad(line, screenSize, q);
        engine::ScreenQuads::Quad(q[0], q[1], q[2], q[3], engine::Color::White());
    }
    engine::ScreenQuads::End();
}

void GLDrawTest::OnCreate() {
    engine::Camera* camera = GetComponent<engine::Camera>();
    m_hookedCamera = camera;
    if (!camera) {
        engine::Log::Error("GLDrawTest on \"" + sceneObject()->path() + "\": the object has no Camera to draw after");
        return;
    }
    // The hook captures a plain `this`, so it must be removed before this component goes away.
    m_hookId = camera->AddPostRenderHook([this](engine::Camera& camera) {
        if (!m_drawLineData.empty())
            DrawLines({static_cast<float>(camera.pixelWidth()), static_cast<float>(camera.pixelHeight())});
    });
}

void GLDrawTest::OnDestroy() {
    // The camera may be gone already, and the id stays 0 if no hook was added.
    if (engine::Camera* camera = m_hookedCamera.get(); camera && m_hookId) camera->RemovePostRenderHook(m_hookId);
    m_hookedCamera.Reset();
    m_hookId = 0;
}

void GLDrawTest::DrawLineData::Reflect(engine::StructBuilder<DrawLineData>& b) {
    b.Field("start", &DrawLineData::start).Field("end", &DrawLineData::end);
}

void GLDrawTest::Reflect(engine::TypeBuilder<GLDrawTest>& t) {
    t.Field("m_mat", &GLDrawTest::m_mat).Field("m_drawLineData", &GLDrawTest::m_drawLineData);
}
