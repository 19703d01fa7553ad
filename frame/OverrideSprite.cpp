/*
 * Holds one property block per component: creation fills it, the setter edits it, and the
 * after-update step hands it to the renderer.
 */
#include "frame/OverrideSprite.h"

#include "engine/core/SceneObject.h"
#include "engine/render/RenderFieldCodecs.h"
#include "engine/scene/TypeRegistry.h"

void OverrideSprite::Init() {
    m_block.emplace();
    engine::SpriteRenderer* sprite = GetComponent<engine::SpriteRenderer>();
    if (!sprite && sceneObject()) sprite = sceneObject()->AddComponent<engine::SpriteRenderer>();
    m_sprite = sprite;
    if (sprite) sprite->GetPropertyBlock(*m_block);
}

void OverrideSprite::SetOverrideTexture(engine::Texture2D* texture) {
    m_texture = texture;
    if (!m_block) Init();
    m_block->SetTexture(idMainTex, m_texture);
}

void OverrideSprite::OnCreate() {
    Init();
    // Init has just replaced the block, so the texture, including one set before creation, must be
    // written into the new one.
    SetOverrideTexture(m_texture);
}

void OverrideSprite::OnAfterUpdate() {
    if (engine::SpriteRenderer* sprite = m_sprite.get(); sprite && m_block) sprite->SetPropertyBlock(*m_block);
}

void OverrideSprite::Reflect(engine::TypeBuilder<OverrideSprite>& t) { t.Field("m_texture", &OverrideSprite::m_texture); }
