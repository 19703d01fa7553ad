/*
 * Turns the object's world bounds into a clip rectangle, computed afresh on each call from the
 * current layout and scale.
 */
#include "engine/ui/RectMask2D.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void RectMask2D::Reflect(TypeBuilder<RectMask2D>& t) { t.Field("m_padding", &RectMask2D::m_padding); }

Rect RectMask2D::clipRect() const {
    const RectTransform* rt = sceneObject() ? sceneObject()->GetComponent<RectTransform>() : nullptr;
    if (!rt) return Rect();
    Rect r = rt->worldRect();
    Vector3 s = transform()->lossyScale();
    // Mirroring makes a scale negative; the absolute value keeps positive padding pointing inward.
    float sx = std::fabs(s.x), sy = std::fabs(s.y);
    float x0 = r.xMin() + m_padding.x * sx, x1 = r.xMax() - m_padding.z * sx;
    float y0 = r.yMin() + m_padding.y * sy, y1 = r.yMax() - m_padding.w * sy;
    // A width of 100 with 60 of padding on both sides gives x0 = 60 and x1 = 40, which becomes
    // width 0 instead of -20.
    return Rect(x0, y0, x1 > x0 ? x1 - x0 : 0.0f, y1 > y0 ? y1 - y0 : 0.0f);
}

}  // namespace engine
