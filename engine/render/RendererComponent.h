// RendererComponent: the base of everything the Renderer draws (mesh, sprite, line and particle
// renderers): a shared material, an optional per-renderer material copy, a property block, and
// the switch that turns drawing on and off (the component's enabled flag).
//
// sharedMaterial() is the material the renderer was given; material() makes a copy the first time
// it is called and draws with it from then on, so changes to it touch this renderer only. A
// property block is drawn on top of whichever material is used and never changes it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Reflect.h"

namespace engine {

enum class RendererKind : int { Mesh, Sprite, Line, Particles };

class RendererComponent : public Component {
public:
    explicit RendererComponent(RendererKind kind);
    ~RendererComponent() override;

    std::string m_material;  ///< material file name (materials/NAME.json); empty: the kind's default
    int m_sortingOrder = 0;  ///< among transparent renderers at equal distance, higher draws later

    RendererKind kind() const { return m_kind; }

    /// The shared material (loaded from m_material on first use, else the kind's default).
    MaterialPtr sharedMaterial() const;
    void SetSharedMaterial(MaterialPtr material);
    /// This renderer's own copy of the material, made on first call.
    Material* material();
    /// What the renderer draws with: its own copy if made, else the shared material.
    Material* drawMaterial() const;

    /// Copies the block's values; they are drawn on top of the material. An empty block removes it.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    /// Copies the current block's values into block (clears it first).
    void GetPropertyBlock(MaterialPropertyBlock& block) const;
    const MaterialPropertyBlock* propertyBlock() const { return m_hasBlock ? &m_block : nullptr; }

    /// Every live renderer of the program (active or not), for the Renderer.
    static const std::vector<RendererComponent*>& All();
    /// Counts every creation and destruction of a mesh renderer (the static batcher waits for
    /// this to hold still before merging meshes).
    static uint64_t MeshRendererChanges();
    /// Slots the list of renderers holds, live ones and emptied ones not yet closed (for tests).
    static size_t RegistrySlots();

protected:
    virtual MaterialPtr DefaultMaterial() const;

private:
    friend class StaticBatcher;
    static void CompactRegistry();
    RendererKind m_kind;
    uint64_t m_batchStamp = 0;   // equal to the batcher's frame stamp while a batch draws it
    size_t m_registryIndex = 0;  // its slot in the list All() returns
    mutable MaterialPtr m_shared;
    mutable std::string m_loadedName;
    MaterialPtr m_instance;
    MaterialPropertyBlock m_block;
    bool m_hasBlock = false;
};

template <class T>
void ReflectRendererFields(TypeBuilder<T>& t) {
    t.Field("m_material", &RendererComponent::m_material).Field("m_sortingOrder", &RendererComponent::m_sortingOrder);
}

}  // namespace engine
