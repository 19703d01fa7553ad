// GLDrawTest: draws straight lines over the frame of the camera it sits on, as thin white quads
// (about 3 pixels wide) in a screen projection where the screen spans 0 to 1 on both axes.
//
// Lines are kept until overwritten; their ends are native pixels (origin bottom left). The quads
// are drawn after the camera has drawn the scene, with m_mat's shader (a material file name;
// empty: plain vertex colour).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine

class GLDrawTest : public engine::Component {
public:
    struct DrawLineData {
        engine::Vector2 start;  ///< native pixels, origin bottom left
        engine::Vector2 end;
        static void Reflect(engine::StructBuilder<DrawLineData>& b);
    };

    /// Half the line width, in pixels.
    static constexpr float HALF_LINE_WIDTH = 1.5f;

    std::string m_mat;                          ///< material name (materials/NAME.json), scene setting
    std::vector<DrawLineData> m_drawLineData;   ///< the lines drawn every frame

    static void Reflect(engine::TypeBuilder<GLDrawTest>& t);

    GLDrawTest();

    /// Line `no` becomes (start, end); a `no` at or past the end appends a new line instead (a
    /// negative `no` counts as 0).
    void SetDrawLine(int no, engine::Vector2 start, engine::Vector2 end);
    const std::vector<DrawLineData>& lines() const { return m_drawLineData; }

    /// The quad of one line on a screen of `screenSize` pixels, in 0..1 screen units: corners
    /// s − n, s + n, e + n, e − n, with n at right angles to the line, HALF_LINE_WIDTH ÷ W long.
    /// A line of zero length gives a degenerate quad at its point.
    static void LineQuad(const DrawLineData& line, engine::Vector2 screenSize, engine::Vector2 corners[4]);
    /// Draws every line over the current target (the camera hook calls it).
    void DrawLines(engine::Vector2 screenSize);

    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Camera> m_hookedCamera;
    int m_hookId = 0;
    std::shared_ptr<engine::Material> m_material;
    bool m_materialTried = false;
};
