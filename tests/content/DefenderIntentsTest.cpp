// What the defenders will do, as the shipped stages show it: each kind of defender gets its own
// mark on the ground where his behaviour says (a ring round one who stands, dashes along a
// shuttle's path, a dashed circle round a circler's centre, a warning ring round a chaser), the
// goalkeeper none; a chaser who starts to run gets an alert over his head, and one out of sight
// gets it at the screen's edge on his side, clear of the HUD.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/DefenderIntents.h"
#include "game/characters/Enemy.h"
#include "game/characters/EnemyManager.h"
#include "game/characters/MoveStraight.h"
#include "game/characters/MoveStraightPositions.h"
#include "game/characters/MoveTowardBall.h"
#include "game/characters/RotateAround.h"
#include "tests/support/ScreenRects.h"
#include "tests/support/ShippedGame.h"

namespace strike::test {
namespace {

using engine::Vector3;
using Intent = DefenderIntents::Intent;

float FlatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Flat distance from p to the segment a-b.
float ToSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
    const float t = std::clamp(Vector3::Dot(ap, ab) / std::max(Vector3::Dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return FlatDistance(p, a + ab * t);
}

Enemy* Defender(const std::string& name) {
    for (const auto& e : EnemyManager::instance()->enemyList())
        if (e && e->sceneObject()->name() == name) return e.get();
    return nullptr;
}

template <class T>
const T* Behaviour(const Enemy* e) {
    for (const auto& a : e->actions())
        if (const auto* t = dynamic_cast<const T*>(a.get())) return t;
    return nullptr;
}

DefenderIntents* Intents() { return engine::SceneObject::Find("DefenderIntents")->GetComponent<DefenderIntents>(); }

struct MarkCase {
    int stage;
    const char* defender;
    Intent intent;
};

std::string CaseName(const ::testing::TestParamInfo<MarkCase>& info) {
    static const char* const KINDS[] = {"None", "Stand", "Shuttle", "Circle", "Chase"};
    return "Stage" + std::to_string(info.param.stage) + info.param.defender + KINDS[static_cast<int>(info.param.intent)];
}

class ShippedDefenderMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(ShippedDefenderMark, ShowsWhatHeWillDoWhereHeWillDoIt) {
    const MarkCase& c = GetParam();
    ShippedGame game({.stage = c.stage});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    DefenderIntents* intents = Intents();
    ASSERT_NE(intents, nullptr);
    const Enemy* e = Defender(c.defender);
    ASSERT_NE(e, nullptr) << c.defender;
    EXPECT_EQ(intents->markedIntent(e), c.intent);
    std::vector<Vector3> quads;
    intents->MarkQuadCentres(e, quads);
    ASSERT_GE(quads.size(), 6u) << "no mark to see";
    const float width = intents->m_lineWidth;
    // Every piece of the mark lies on the figure of his intent, and the figure is drawn whole.
    auto covers = [&](Vector3 p) {
        for (const Vector3& q : quads)
            if (FlatDistance(p, q) < intents->m_dashLength + intents->m_gapLength) return true;
        return false;
    };
    switch (c.intent) {
        case Intent::Stand:
        case Intent::Chase: {
            for (const Vector3& q : quads) EXPECT_NEAR(FlatDistance(q, e->transform()->position()), intents->m_ringRadius, 0.05f);
            const engine::Color want = c.intent == Intent::Chase ? intents->m_chaseColor : intents->m_markColor;
            const engine::Color got = intents->markColor(e);
            EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b && got.a == want.a) << "the ring's colour";
            break;
        }
        case Intent::Shuttle: {
            std::vector<Vector3> turns;
            if (const auto* s = Behaviour<MoveStraight>(e)) turns = {s->m_start->position(), s->m_end->position()};
            else
                for (const auto& p : Behaviour<MoveStraightPositions>(e)->m_dataList) turns.push_back(p.tf->position());
            ASSERT_GE(turns.size(), 2u);
            for (const Vector3& q : quads) {
                float nearest = 1e9f;
                for (size_t i = 0; i < turns.size(); ++i) {
                    nearest = std::min(nearest, ToSegment(q, turns[i], turns[(i + 1) % turns.size()]));
                    nearest = std::min(nearest, FlatDistance(q, turns[i]));  // the bars across the turning points
                }
                EXPECT_LT(nearest, width) << "a dash off the path at " << q.x << ", " << q.z;
            }
            for (const Vector3& t : turns) EXPECT_TRUE(covers(t)) << "no mark at the turning point " << t.x << ", " << t.z;
            break;
        }
        case Intent::Circle: {
            const RotateAround* r = Behaviour<RotateAround>(e);
            const Vector3 centre = r->m_center->position();
            for (const Vector3& q : quads) EXPECT_NEAR(FlatDistance(q, centre), r->m_radius, 0.1f);
            for (float a = 0; a < 6.28f; a += 0.5f) EXPECT_TRUE(covers(centre + Vector3{std::sin(a), 0, std::cos(a)} * r->m_radius));
            break;
        }
        case Intent::None: break;
    }
    for (Enemy* keeper : EnemyManager::instance()->GetGoalKeepers()) EXPECT_EQ(intents->markedIntent(keeper), Intent::None);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShippedDefenderMark,
                         ::testing::Values(MarkCase{3, "D1", Intent::Stand}, MarkCase{0, "D1", Intent::Stand},
                                           MarkCase{5, "D1", Intent::Shuttle}, MarkCase{8, "D1", Intent::Shuttle},
                                           MarkCase{10, "D1", Intent::Circle}, MarkCase{12, "D1", Intent::Chase},
                                           MarkCase{29, "D3", Intent::Shuttle}, MarkCase{29, "D4", Intent::Circle},
                                           MarkCase{29, "D6", Intent::Chase}),
                         CaseName);

// Stage 13 (stage 12 in programs): D1 chases once the second attacker has the ball. The stored
// solution's first pass sets him running.
TEST(ShippedChaser, IsAnnouncedOverHisHeadAndAtTheEdgeWhileOutOfSight) {
    ShippedGame game({.stage = 12});
    ASSERT_TRUE(game.ok()) << game.error();
    game.SetAutoplay(true);
    ASSERT_TRUE(game.StepUntil([&] { return game.players() && EnemyManager::instance() && game.TurnReady(); }, 300));
    DefenderIntents* intents = Intents();
    Enemy* chaser = Defender("D1");
    ASSERT_NE(chaser, nullptr);
    const MoveTowardBall* chase = Behaviour<MoveTowardBall>(chaser);
    EXPECT_EQ(intents->alertFor(chaser), nullptr) << "an alert before he runs";
    ASSERT_TRUE(game.StepUntil([&] { return chase->isChasing(); }, 600)) << "he never ran";
    game.SetAutoplay(false);  // the alert, not the rest of the stage
    game.Step();
    bool atEdge = true;
    const engine::RectTransform* alert = intents->alertFor(chaser, &atEdge);
    ASSERT_NE(alert, nullptr) << "no alert when he starts to run";
    const engine::Camera* cam = engine::Camera::main();
    const Vector3 head = cam->WorldToScreenPoint(chaser->transform()->position() + Vector3{0, 1.85f, 0});
    const engine::Rect screen{0, 0, game.screen().x, game.screen().y};
    if (head.z > 0 && screen.Contains({head.x, head.y})) {
        EXPECT_FALSE(atEdge);
        const engine::Vector2 at = alert->worldRect().center();
        EXPECT_NEAR(at.x, head.x, 40.0f) << "the alert is not over him";
        EXPECT_GT(at.y, head.y);
    }
    // Out of sight on either side, and behind the camera: the alert waits at the edge on his side.
    const engine::Transform* view = cam->transform();
    for (float side : {-1.0f, 1.0f}) {
        for (float ahead : {12.0f, -6.0f}) {
            SCOPED_TRACE("side " + std::to_string(side) + ", ahead " + std::to_string(ahead));
            Vector3 away = view->position() + view->right() * (14.0f * side) + Vector3{view->forward().x, 0, view->forward().z} * ahead;
            away.y = 0.0f;
            chaser->transform()->SetPosition(away);
            game.Step();
            ASSERT_TRUE(chase->isChasing());
            alert = intents->alertFor(chaser, &atEdge);
            ASSERT_NE(alert, nullptr) << "no alert while he is out of sight";
            EXPECT_TRUE(atEdge);
            const engine::Rect r = alert->worldRect();
            EXPECT_TRUE(r.x >= 0 && r.xMax() <= screen.width && r.y >= 0 && r.yMax() <= screen.height) << "the alert is off the screen: " << r.x << ", " << r.y << ", " << r.width << " x " << r.height;
            EXPECT_EQ(r.center().x < screen.width * 0.5f, side < 0) << "the alert is on the wrong side";
            EXPECT_GT(std::fabs(r.center().x - screen.width * 0.5f), screen.width * 0.35f) << "the alert is not at the edge";
            for (const char* hud : {"Canvas/PowerGauge", "Canvas/StageLabel", "Canvas/PauseButton"}) {
                engine::Rect h;
                if (GraphicsRect(game.Find(hud), h)) {
                    EXPECT_FALSE(Overlap(h, r)) << "the alert is under " << hud;
                }
            }
        }
    }
}

}  // namespace
}  // namespace strike::test
