#include "engine/render/RendererComponent.h"

#include <algorithm>

#include "engine/render/Shader.h"

namespace engine {
namespace {
std::vector<RendererComponent*>& Registry() {
    static std::vector<RendererComponent*> all;
    return all;
}
}  // namespace

RendererComponent::RendererComponent(RendererKind kind) : m_kind(kind) { Registry().push_back(this); }

RendererComponent::~RendererComponent() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<RendererComponent*>& RendererComponent::All() { return Registry(); }

MaterialPtr RendererComponent::DefaultMaterial() const {
    static MaterialPtr standard = [] {
        auto m = std::make_shared<Material>(Shader::Find("Standard"));
        m->name = "Default-Material";
        return m;
    }();
    return standard;
}

MaterialPtr RendererComponent::sharedMaterial() const {
    if (!m_shared || m_loadedName != m_material) {
        m_loadedName = m_material;
        m_shared = m_material.empty() ? nullptr : Material::Load(m_material);
        if (!m_shared) m_shared = DefaultMaterial();
    }
    return m_shared;
}

void RendererComponent::SetSharedMaterial(MaterialPtr material) {
    m_shared = std::move(material);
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
