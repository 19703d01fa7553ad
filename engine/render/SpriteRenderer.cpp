/*
 * Supplies what a sprite is drawn with: its texture, its world size and a default material.
 * drawSize relies on drawTexture, so a texture from the property block also changes the size of a
 * sprite that sets none.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/Shader.h"
#include "engine/render/RenderFieldCodecs.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
    ReflectRendererFields(t);
    t.Field("m_texture", &SpriteRenderer::m_texture)
        .Field("m_color", &SpriteRenderer::m_color)
        .Field("m_size", &SpriteRenderer::m_size)
        .Field("m_pixelsPerUnit", &SpriteRenderer::m_pixelsPerUnit)
        .Field("m_flipX", &SpriteRenderer::m_flipX)
        .Field("m_flipY", &SpriteRenderer::m_flipY);
}

Texture2D* SpriteRenderer::drawTexture() const {
    if (const MaterialPropertyBlock* b = propertyBlock())
        if (Texture2D* t = b->GetTexture("_MainTex")) return t;
    return m_texture ? m_texture : Texture2D::White();
}

Vector2 SpriteRenderer::drawSize() const {
    // Both sides must be positive; {2, 0} falls through to the texture's size.
    if (m_size.x > 0 && m_size.y > 0) return m_size;
    Texture2D* t = drawTexture();
    float ppu = m_pixelsPerUnit > 0 ? m_pixelsPerUnit : 100.0f;
    if (t == Texture2D::White()) return {1, 1};
    return {static_cast<float>(t->width()) / ppu, static_cast<float>(t->height()) / ppu};
}

MaterialPtr SpriteRenderer::DefaultMaterial() const {
    // Made on the first call and shared by the sprites that use the default, so a change to it
    // shows in all of them.
    static MaterialPtr m = [] {
        auto mat = std::make_shared<Material>(Shader::Find("Sprites/Default"));
        mat->name = "Sprites-Default";
        return mat;
    }();
    return m;
}

}  // namespace engine
