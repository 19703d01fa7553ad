// The blob shadows of the shipped game: every character and the ball has one on the ground under
// it, it follows as they move, and the ball's shows its height: smaller and fainter in flight.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/ball/Ball.h"
#include "game/characters/BlobShadows.h"
#include "game/characters/Enemy.h"
#include "game/characters/EnemyManager.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "tests/support/ShippedGame.h"

namespace strike::test {
namespace {

using engine::Vector3;

/// The index of the blob under `caster`, or -1.
int BlobOf(const BlobShadows& shadows, const engine::Transform* caster) {
    for (int i = 0; i < shadows.blobCount(); ++i)
        if (shadows.blobCaster(i) == caster) return i;
    return -1;
}

/// Every character's blob lies on the ground under its hips.
void ExpectEveryCharacterShadowed(const BlobShadows& shadows, int frame) {
    auto check = [&](const CharacterBase* c) {
        const engine::Transform* tf = c->sceneObject()->transform();
        const int i = BlobOf(shadows, tf);
        ASSERT_GE(i, 0) << c->sceneObject()->name() << " has no shadow at frame " << frame;
        const Vector3 hips = tf->Find("Model/Hips")->position();
        const Vector3 blob = shadows.blobCenter(i);
        EXPECT_NEAR(blob.x, hips.x, 1e-3f) << c->sceneObject()->name() << " at frame " << frame;
        EXPECT_NEAR(blob.z, hips.z, 1e-3f) << c->sceneObject()->name() << " at frame " << frame;
        EXPECT_LT(blob.y, 0.05f);
        EXPECT_GT(shadows.blobAlpha(i), 0.0f);
    };
    for (const auto& p : PlayerManager::instance()->m_playerList) check(p.get());
    for (const auto& e : EnemyManager::instance()->enemyList()) check(e.get());
}

TEST(BlobShadows, EveryCharacterAndTheBallHaveAShadowThatFollowsThem) {
    ShippedGame game({.stage = 17});  // moving defenders and a keeper
    ASSERT_TRUE(game.ok()) << game.error();
    ASSERT_TRUE(game.StartPlay()) << game.error();
    auto* shadows = game.Find("BlobShadows")->GetComponent<BlobShadows>();
    ASSERT_NE(shadows, nullptr);
    ExpectEveryCharacterShadowed(*shadows, game.frame());

    // Play on with the autoplayer: characters run, the ball flies, the blobs keep up.
    const engine::Transform* ball = GameManager::instance()->ball()->sceneObject()->transform()->Find("Body");
    ASSERT_NE(ball, nullptr);
    std::set<int> xs;
    float lowRadius = 0.0f, highRadius = 0.0f, lowAlpha = 0.0f, highAlpha = 0.0f, highest = 0.0f;
    game.SetAutoplay(true);
    for (int f = 0; f < 240; ++f) {
        game.Step();
        if (f % 20 == 0) ExpectEveryCharacterShadowed(*shadows, game.frame());
        const int b = BlobOf(*shadows, ball);
        ASSERT_GE(b, 0) << "the ball has no shadow at frame " << game.frame();
        const Vector3 at = ball->position();
        EXPECT_NEAR(shadows->blobCenter(b).x, at.x, 1e-3f);
        EXPECT_NEAR(shadows->blobCenter(b).z, at.z, 1e-3f);
        xs.insert(static_cast<int>(std::round(at.z)));
        if (at.y < 0.4f) {
            lowRadius = shadows->blobRadius(b);
            lowAlpha = shadows->blobAlpha(b);
        } else if (at.y > highest) {
            highest = at.y;
            highRadius = shadows->blobRadius(b);
            highAlpha = shadows->blobAlpha(b);
        }
    }
    EXPECT_GT(xs.size(), 3u) << "the ball did not travel";
    ASSERT_GT(highest, 1.0f) << "no pass went up in the air";
    EXPECT_LT(highRadius, lowRadius) << "the ball's shadow should shrink as it rises";
    EXPECT_LT(highAlpha, lowAlpha) << "the ball's shadow should fade as it rises";
}

}  // namespace
}  // namespace strike::test
