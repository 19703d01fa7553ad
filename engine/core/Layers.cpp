/*
 * Reads and edits the layer names held by the current engine and builds bit masks from them.
 * Names() asks for the array on each call, so results follow whichever engine is current then.
 */
#include "engine/core/Layers.h"

#include <array>

#include "engine/core/EngineServices.h"

namespace engine {
namespace {
/// The names belong to the current engine (see EngineServices).
std::array<std::string, LayerMask::COUNT>& Names() { return EngineServices::Current().layerNames; }
}  // namespace

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t bits = 0;
    for (auto n : names) {
        int layer = NameToLayer(n);
        // Shifting by -1 would be undefined, so unknown names are skipped. Layers 0 and 3 give 1 |
        // 8 = 9.
        if (layer >= 0) bits |= 1u << layer;
    }
    return LayerMask(bits);
}

int LayerMask::NameToLayer(std::string_view name) {
    auto& names = Names();
    // Unnamed slots are skipped so "" finds nothing; for duplicate names the lowest layer wins.
    for (int i = 0; i < COUNT; ++i)
        if (!names[static_cast<size_t>(i)].empty() && names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= COUNT) return none;
    return Names()[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < COUNT) Names()[static_cast<size_t>(layer)] = std::move(name);
}

void LayerMask::ResetNames() {
    for (auto& n : Names()) n.clear();
    Names()[0] = "Default";
}

}  // namespace engine
