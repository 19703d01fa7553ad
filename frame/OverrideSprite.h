// OverrideSprite: draws the sprite renderer on the same object with another texture, through a
// per-renderer property block, without touching the shared material.
//
// At creation it makes its block from the renderer's current block and sets "_MainTex" to
// m_texture; every frame, after all updates, it hands the block to the renderer again (so a block
// written by someone else in between does not win). Adds a sprite renderer if the object has none.
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Reflect.h"

class OverrideSprite : public engine::Component {
public:
    /// The shader property the override replaces.
    static constexpr const char* idMainTex = "_MainTex";

    engine::Texture2D* m_texture = nullptr;  ///< scene setting: the texture drawn instead

    static void Reflect(engine::TypeBuilder<OverrideSprite>& t);

    engine::Texture2D* overrideTexture() const { return m_texture; }
    /// Stores the texture and writes it into the block (making the block first if needed).
    void SetOverrideTexture(engine::Texture2D* texture);
    /// Makes a new block, finds the sprite renderer and copies its current block values.
    void Init();

    engine::SpriteRenderer* sprite() const { return m_sprite.get(); }
    const engine::MaterialPropertyBlock* block() const { return m_block ? &*m_block : nullptr; }

    void OnCreate() override;
    void OnAfterUpdate() override;

private:
    engine::Ref<engine::SpriteRenderer> m_sprite;
    std::optional<engine::MaterialPropertyBlock> m_block;
};
