/*
 * Turns a character's object name into a hash, picks skin, hair and dance from it, and paints the
 * colours onto model parts found by path. For holds no state, so a look can be asked for without
 * touching a model; Apply calls it and then changes the scene object.
 */
#include "game/characters/Looks.h"

#include <array>
#include <cstdint>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/AnimState.h"

namespace Looks {
namespace {

constexpr std::array<engine::Color, 5> SKIN{{
    {0.96f, 0.80f, 0.66f, 1.0f},
    {0.87f, 0.67f, 0.50f, 1.0f},
    {0.72f, 0.51f, 0.35f, 1.0f},
    {0.53f, 0.36f, 0.24f, 1.0f},
    {0.37f, 0.25f, 0.17f, 1.0f},
}};
constexpr std::array<engine::Color, 6> HAIR{{
    {0.08f, 0.07f, 0.06f, 1.0f},  // black
    {0.24f, 0.15f, 0.08f, 1.0f},  // dark brown
    {0.45f, 0.30f, 0.16f, 1.0f},  // brown
    {0.86f, 0.72f, 0.42f, 1.0f},  // blond
    {0.58f, 0.25f, 0.10f, 1.0f},  // auburn
    {0.62f, 0.62f, 0.60f, 1.0f},  // grey
}};
constexpr std::uint32_t DANCES = static_cast<std::uint32_t>(AnimState::Num) - static_cast<std::uint32_t>(AnimState::DanceStart);
constexpr const char* HEAD = "Model/Hips/Spine/Head/HeadMesh";
constexpr const char* HAIR_PART = "Model/Hips/Spine/Head/HairMesh";
constexpr std::array<const char*, 2> FOREARMS{"Model/Hips/Spine/UpperArm_L/LowerArm_L/LowerArm_LMesh",
                                              "Model/Hips/Spine/UpperArm_R/LowerArm_R/LowerArm_RMesh"};

// FNV-1a: a stable spread of the name's bytes (the same on every platform and run).
std::uint32_t Hash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        // Going through an unsigned byte keeps a non-ASCII character from sign-extending where
        // char is signed, which would make the hash differ between platforms.
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

void Paint(engine::SceneObject* character, const char* part, const engine::Color& color) {
    engine::Transform* tf = character->transform()->Find(part);
    if (!tf) return;
    if (auto* renderer = tf->sceneObject()->GetComponent<engine::MeshRenderer>()) {
        renderer->m_color = color;
        renderer->material()->SetColor("_Color", color);
    }
}

}  // namespace

Look For(std::string_view name) {
    const std::uint32_t h = Hash(name);
    Look look;
    // The later picks divide the hash by different numbers first, so the choices do not move in
    // step: a hash of 1000 gives skin 0, hair 4 (142 % 6) and hair height 0.9 (18 % 5 = 3).
    look.skin = SKIN[h % SKIN.size()];
    look.hair = HAIR[(h / 7u) % HAIR.size()];
    look.hairHeight = 0.6f + 0.1f * static_cast<float>((h / 53u) % 5u);
    look.dance = static_cast<int>((h / 331u) % DANCES);
    return look;
}

// The hair is scaled from its current size, so a second call on the same model shortens any cut
// below full height again.
void Apply(engine::SceneObject* character) {
    if (!character) return;
    const Look look = For(character->name());
    Paint(character, HEAD, look.skin);
    for (const char* arm : FOREARMS) Paint(character, arm, look.skin);
    Paint(character, HAIR_PART, look.hair);
    if (engine::Transform* hair = character->transform()->Find(HAIR_PART)) {
        engine::Vector3 s = hair->localScale();
        engine::Vector3 p = hair->localPosition();
        // A shorter cut sits lower on the head: its top stays where the full cut's top is.
        const float full = s.y;
        s.y = full * look.hairHeight;
        // For a mesh of unit height centred on its origin this keeps the lower edge in place: a
        // height of 0.2 at share 0.6 becomes 0.12, and the centre drops by 0.04.
        p.y -= (full - s.y) * 0.5f;
        hair->SetLocalScale(s);
        hair->SetLocalPosition(p);
    }
}

}  // namespace Looks
