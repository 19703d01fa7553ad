// The people of the shipped stages: the three sides' kits differ, every character of a side wears
// its side's kit, and each character's own look (skin, hair) follows its name, so two runs of a
// stage look the same.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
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

using Rgb = std::tuple<float, float, float>;
Rgb Key(Color c) { return {c.r, c.g, c.b}; }

struct Seen {
    std::map<std::string, std::set<Rgb>> shirts;  // side -> shirt colours
    std::map<std::string, std::vector<Rgb>> people;  // name -> skin, hair, shorts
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
    std::set<Rgb> kits;
    for (const auto& [side, shirts] : first.shirts) kits.insert(*shirts.begin());
    EXPECT_EQ(kits.size(), 3u) << "two sides share a shirt";

    const Seen second = Look(STAGE);
    EXPECT_EQ(second.people, first.people) << "a second run dressed someone differently";
}

TEST(Looks, NamesSpreadOverSkinTonesAndHair) {
    std::set<Rgb> skins, hair;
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

}  // namespace
}  // namespace strike::test
