/*
 * Works out which texture an image shows and sends it to the draw list as one quad. The texture
 * has two sources, a path resolved on demand or a pointer handed over by code, and both end up in
 * m_loaded, with m_byCode telling them apart. Populate reads the texture through texture(), and so
 * does drawRect when the aspect is kept, so sizing or drawing can trigger the load.
 */
#include "engine/ui/Image.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void Image::Reflect(TypeBuilder<Image>& t) {
    ReflectGraphic(t);
    t.Field("m_texture", &Image::m_texture).Field("m_preserveAspect", &Image::m_preserveAspect);
}

Texture2D* Image::texture() {
    if (m_byCode) return m_loaded;
    if (m_texture.empty()) return nullptr;
    // Each path gets one attempt: after a failure m_loaded stays null and is returned without
    // another load or log line. Comparing the paths also catches a direct write to m_texture.
    if (!m_loadTried || m_loadedPath != m_texture) {
        m_loadTried = true;
        m_loadedPath = m_texture;
        m_loaded = Texture2D::Load(m_texture);
        if (!m_loaded)
            Log::Error("Image on \"" + (sceneObject() ? sceneObject()->path() : std::string("?")) +
                       "\": m_texture \"" + m_texture + "\" could not be loaded; drawn as a plain colour");
    }
    return m_loaded;
}

void Image::SetTexture(const std::string& path) {
    m_byCode = false;
    m_texture = path;
    m_loadTried = false;
}

void Image::SetTexture(Texture2D* tex) {
    // A null pointer returns the image to path mode, and since the path is cleared below, it draws
    // plain.
    m_byCode = tex != nullptr;
    m_loaded = tex;
    m_texture.clear();
    m_loadTried = false;
}

Rect Image::drawRect() {
    RectTransform* rt = rectTransform();
    if (!rt) return Rect();
    Rect r = rt->rect();
    Texture2D* tex = m_preserveAspect ? texture() : nullptr;
    if (!tex || tex->width() <= 0 || tex->height() <= 0 || r.width <= 0 || r.height <= 0) return r;
    float texAspect = static_cast<float>(tex->width()) / static_cast<float>(tex->height());
    float rectAspect = r.width / r.height;
    Vector2 pivot = rt->pivot();
    // A 200 × 100 texture in a 100 × 100 rectangle has aspect 2 against 1, so the height becomes
    // 50; with pivot.y 0.5 the bottom edge rises by 25.
    if (texAspect > rectAspect) {  // wider: full width, shorter height, kept about the pivot
        float h = r.width / texAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * texAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::Populate(UiDrawList& list, float alpha) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = drawRect();
    const Transform* t = transform();
    Vector3 c[4] = {t->TransformPoint({r.xMin(), r.yMin(), 0}), t->TransformPoint({r.xMin(), r.yMax(), 0}),
                    t->TransformPoint({r.xMax(), r.yMax(), 0}), t->TransformPoint({r.xMax(), r.yMin(), 0})};
    Color col = m_color;
    col.a *= alpha;
    list.AddQuad(c, Rect(0, 0, 1, 1), col, texture());
}

}  // namespace engine
