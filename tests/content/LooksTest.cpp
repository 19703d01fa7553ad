// The people of the shipped stages: the three sides' kits differ, every character of a side wears
// its side's kit, each character's own look (skin, hair) follows its name, so two runs of a stage
// look the same, and in a drawn frame seen as a deuteranope sees it the sides' shirts still differ
// clearly.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/CharacterBase.h"
#include "game/characters/Enemy.h"
#include "game/characters/EnemyManager.h"
#include "game/characters/Looks.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "tests/support/ShippedGame.h"

namespace strike::test {
namespace {

using engine::Color;

Color PartColor(CharacterBase* c, const char* part) {
    engine::Transform* tf = c->sceneObject()->transform()->Find(part);
    if (!tf) return {};
    auto* r = tf->sceneObject()->GetComponent<engine::MeshRenderer>();
    return r ? r->material()->GetColor("_Color") : Color{};
}

using ColorKey = std::tuple<float, float, float>;
ColorKey Key(Color c) { return {c.r, c.g, c.b}; }

struct Seen {
    std::map<std::string, std::set<ColorKey>> shirts;  // side -> shirt colours
    std::map<std::string, std::vector<ColorKey>> people;  // name -> skin, hair, shorts
};

Seen Look(int stage) {
    Seen seen;
    ShippedGame game({.stage = stage});
    EXPECT_TRUE(game.ok()) << game.error();
    if (!game.StartPlay()) {
        ADD_FAILURE() << game.error();
        return seen;
    }
    auto note = [&](const std::string& side, CharacterBase* c) {
        seen.shirts[side].insert(Key(PartColor(c, "Model/Hips/Spine/SpineMesh")));
        seen.people[c->sceneObject()->name()] = {Key(PartColor(c, "Model/Hips/Spine/Head/HeadMesh")),
                                                 Key(PartColor(c, "Model/Hips/Spine/Head/HairMesh")),
                                                 Key(PartColor(c, "Model/Hips/HipsMesh"))};
    };
    for (auto& p : PlayerManager::instance()->m_playerList) note("attackers", p.get());
    for (auto& e : EnemyManager::instance()->enemyList()) note(e->isGoalKeeper() ? "keeper" : "defenders", e.get());
    return seen;
}

TEST(Looks, EachSideWearsItsOwnKitAndEveryRunLooksTheSame) {
    constexpr int STAGE = 17;  // attackers, defenders and a keeper
    const Seen first = Look(STAGE);
    ASSERT_EQ(first.shirts.size(), 3u) << "stage " << STAGE << " should have all three sides";
    for (const auto& [side, shirts] : first.shirts) EXPECT_EQ(shirts.size(), 1u) << side << " wear more than one shirt";
    std::set<ColorKey> kits;
    for (const auto& [side, shirts] : first.shirts) kits.insert(*shirts.begin());
    EXPECT_EQ(kits.size(), 3u) << "two sides share a shirt";

    const Seen second = Look(STAGE);
    EXPECT_EQ(second.people, first.people) << "a second run dressed someone differently";
}

TEST(Looks, NamesSpreadOverSkinTonesAndHair) {
    std::set<ColorKey> skins, hair;
    std::set<float> cuts;
    for (const char* name : {"A1", "A2", "A3", "A4", "A5", "D1", "D2", "D3", "D4", "D5", "Keeper"}) {
        const Looks::Look look = Looks::For(name);
        skins.insert(Key(look.skin));
        hair.insert(Key(look.hair));
        cuts.insert(look.hairHeight);
        EXPECT_EQ(Key(Looks::For(name).skin), Key(look.skin)) << name;
    }
    EXPECT_GE(skins.size(), 3u);
    EXPECT_GE(hair.size(), 3u);
    EXPECT_GE(cuts.size(), 2u);
}

// Colour as a deuteranope sees it: the full-severity deuteranopia matrix of Machado, Oliveira and
// Fernandes (2009), applied to linear RGB, then CIELAB (D65) to measure how far two colours are.
struct Lab {
    float l, a, b;
};
float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
Lab LabOfLinear(float r, float g, float b) {
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}
Lab Seen(Rgb c) { return LabOfLinear(Linear(c.r), Linear(c.g), Linear(c.b)); }
Lab Deuteranope(Rgb c) {
    const float r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
    return LabOfLinear(std::clamp(0.367322f * r + 0.860646f * g - 0.227968f * b, 0.0f, 1.0f),
                       std::clamp(0.280085f * r + 0.672501f * g + 0.047413f * b, 0.0f, 1.0f),
                       std::clamp(-0.011820f * r + 0.042940f * g + 0.968881f * b, 0.0f, 1.0f));
}
float Difference(Lab p, Lab q) { return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b)); }
float DeuteranopeDifference(Rgb p, Rgb q) { return Difference(Deuteranope(p), Deuteranope(q)); }

constexpr float KITS_APART = 20.0f;  // CIELAB distance: sides told apart at a glance

TEST(Looks, TheSimulationMergesRedAndGreenThatAnyoneElseTellsApart) {
    const Rgb red{0.80f, 0.30f, 0.15f}, green{0.45f, 0.55f, 0.12f};
    EXPECT_GT(Difference(Seen(red), Seen(green)), 50.0f);
    EXPECT_LT(DeuteranopeDifference(red, green), 10.0f);
    EXPECT_NEAR(Deuteranope({1, 1, 1}).l, 100.0f, 0.5f) << "white stays white";
}

TEST(Looks, ADeuteranopeTellsTheSidesApartInADrawnFrame) {
    constexpr int STAGE = 17;  // attackers, defenders and a keeper
    ShippedGame game({.stage = STAGE, .render = true});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    game.Step();
    const std::vector<uint8_t> pixels = game.Pixels();
    const int w = static_cast<int>(game.screen().x), h = static_cast<int>(game.screen().y);
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // Each side's shirt as drawn: the mean of a few pixels at each shirt's centre on screen, and
    // the middle of those by brightness (a shirt partly hidden by someone else gives an outlier).
    std::map<std::string, std::vector<Rgb>> drawn;
    auto sample = [&](const std::string& side, CharacterBase* c) {
        engine::Transform* shirt = c->sceneObject()->transform()->Find("Model/Hips/Spine/SpineMesh");
        if (!shirt) return;
        const engine::Vector3 at = camera->WorldToScreenPoint(shirt->position());
        const int x = static_cast<int>(at.x), y = h - static_cast<int>(at.y);
        if (at.z <= 0.0f || x < 3 || y < 3 || x >= w - 3 || y >= h - 3) return;
        drawn[side].push_back(MeanColor(pixels, w, {x - 2, y - 2, x + 3, y + 3}));
    };
    for (auto& p : PlayerManager::instance()->m_playerList) sample("attackers", p.get());
    for (auto& e : EnemyManager::instance()->enemyList()) sample(e->isGoalKeeper() ? "keeper" : "defenders", e.get());
    ASSERT_EQ(drawn.size(), 3u) << "a side has no shirt on screen";
    std::map<std::string, Rgb> shirt;
    for (auto& [side, colours] : drawn) {
        std::sort(colours.begin(), colours.end(), [](Rgb p, Rgb q) { return p.r + p.g + p.b < q.r + q.g + q.b; });
        shirt[side] = colours[colours.size() / 2];
    }
    for (auto [one, other] : {std::pair{"attackers", "defenders"}, std::pair{"attackers", "keeper"}, std::pair{"defenders", "keeper"}}) {
        const float apart = DeuteranopeDifference(shirt[one], shirt[other]);
        EXPECT_GE(apart, KITS_APART) << one << " and " << other << " look alike to a deuteranope (" << apart << ")";
    }
}

}  // namespace
}  // namespace strike::test
