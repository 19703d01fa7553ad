// SpriteRenderer: a textured, tinted rectangle in the object's x-y plane facing -z, drawn with the
// transparent renderers. Its size in world units is the texture's pixel size / m_pixelsPerUnit
// unless m_size is set. A property block's "_MainTex" replaces the texture for this renderer.
#pragma once

#include "engine/render/RendererComponent.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SpriteRenderer : public RendererComponent {
public:
    SpriteRenderer() : RendererComponent(RendererKind::Sprite) {}

    Texture2D* m_texture = nullptr;
    Color m_color = Color::White();
    Vector2 m_size{0, 0};           ///< world units; zero: from the texture
    float m_pixelsPerUnit = 100.0f;
    bool m_flipX = false;
    bool m_flipY = false;

    static void Reflect(TypeBuilder<SpriteRenderer>& t);
    /// The texture drawn: the property block's "_MainTex" if set, else m_texture, else white.
    Texture2D* drawTexture() const;
    /// World-unit size of the drawn rectangle.
    Vector2 drawSize() const;

protected:
    MaterialPtr DefaultMaterial() const override;
};

}  // namespace engine
