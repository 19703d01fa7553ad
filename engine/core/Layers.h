// Layers by number (0..31) with names from the project settings, and masks built from names.
// The names are the current engine's (EngineServices).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int COUNT = 32;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t bits) : m_bits(bits) {}
    uint32_t bits() const { return m_bits; }
    bool Contains(int layer) const { return layer >= 0 && layer < COUNT && (m_bits >> layer) & 1u; }
    LayerMask operator|(LayerMask o) const { return LayerMask(m_bits | o.m_bits); }
    bool operator==(const LayerMask&) const = default;
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }

    /// Mask of the named layers; unknown names add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    /// Layer number of a name, or -1.
    static int NameToLayer(std::string_view name);
    /// Name of a layer number, or "" when unnamed.
    static const std::string& LayerToName(int layer);
    /// Names a layer (the project settings do this at start-up).
    static void SetLayerName(int layer, std::string name);
    /// Clears all names but the built-in "Default" (layer 0).
    static void ResetNames();

private:
    uint32_t m_bits = 0;
};

}  // namespace engine
