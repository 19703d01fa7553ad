/*
 * Keeps the program-wide list of live renderers and settles which material each one draws with.
 * Constructors append to the list, destructors blank their slot, and All() closes the gaps when it
 * is next read. For drawing, a private copy made by material() wins over the shared material,
 * which is loaded by name on demand and falls back to a default.
 */
#include "engine/render/RendererComponent.h"

#include <algorithm>

#include "engine/render/Shader.h"

namespace engine {
namespace {
// Live renderers in creation order. A destroyed one empties its slot in constant time (a stage
// unload destroys thousands); the gaps are closed, order kept, when the list is next read.
struct RendererRegistry {
    std::vector<RendererComponent*> all;
    bool haveGaps = false;
    uint64_t meshChanges = 0;
};
RendererRegistry& Registry() {
    static RendererRegistry registry;
    return registry;
}
}  // namespace

RendererComponent::RendererComponent(RendererKind kind) : m_kind(kind) {
    auto& r = Registry();
    // The slot number lets the destructor find its entry without a search, so All() has to
    // renumber whatever it moves.
    m_registryIndex = r.all.size();
    r.all.push_back(this);
    if (kind == RendererKind::Mesh) ++r.meshChanges;
}

RendererComponent::~RendererComponent() {
    auto& r = Registry();
    r.all[m_registryIndex] = nullptr;
    r.haveGaps = true;
    if (m_kind == RendererKind::Mesh) ++r.meshChanges;
}

uint64_t RendererComponent::MeshRendererChanges() { return Registry().meshChanges; }

const std::vector<RendererComponent*>& RendererComponent::All() {
    auto& r = Registry();
    if (r.haveGaps) {
        r.haveGaps = false;
        size_t n = 0;
        // Survivors slide down in order: slots A, null, C become A, C, with C's index going from 2
        // to 1.
        for (RendererComponent* c : r.all)
            if (c) {
                c->m_registryIndex = n;
                r.all[n++] = c;
            }
        r.all.resize(n);
    }
    return r.all;
}

MaterialPtr RendererComponent::DefaultMaterial() const {
    static MaterialPtr standard = [] {
        auto m = std::make_shared<Material>(Shader::Find("Standard"));
        m->name = "Default-Material";
        return m;
    }();
    return standard;
}

MaterialPtr RendererComponent::sharedMaterial() const {
    // m_material is a public field that may be rewritten at any time, so the name last loaded is
    // compared on each call. It is recorded even if loading fails, so the default stays in use
    // without a retry until the name changes.
    if (!m_shared || m_loadedName != m_material) {
        m_loadedName = m_material;
        m_shared = m_material.empty() ? nullptr : Material::Load(m_material);
        if (!m_shared) m_shared = DefaultMaterial();
    }
    return m_shared;
}

void RendererComponent::SetSharedMaterial(MaterialPtr material) {
    m_shared = std::move(material);
    // Marks the current name as already loaded, otherwise the next sharedMaterial() could replace
    // the given material. Passing null brings back loading by name. The private copy is dropped
    // because it was made from the old material.
    m_loadedName = m_material;
    m_instance.reset();
}

Material* RendererComponent::material() {
    if (!m_instance) {
        MaterialPtr shared = sharedMaterial();
        m_instance = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>(nullptr);
        m_instance->name = (shared ? shared->name : std::string()) + " (Instance)";
    }
    return m_instance.get();
}

Material* RendererComponent::drawMaterial() const {
    if (m_instance) return m_instance.get();
    return sharedMaterial().get();
}

void RendererComponent::SetPropertyBlock(const MaterialPropertyBlock& block) {
    m_block = block;
    m_hasBlock = !block.isEmpty();
}

void RendererComponent::GetPropertyBlock(MaterialPropertyBlock& block) const {
    block.Clear();
    if (m_hasBlock) block = m_block;
}

}  // namespace engine
