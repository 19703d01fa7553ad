// Ball effects by level, and the defenders' after-image ghosts.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/ball/AfterImageEffect.h"
#include "game/ball/AfterImageManager.h"
#include "game/ball/BallEffect.h"
#include "tests/support/EngineFixture.h"

namespace strike::test {
namespace {

using engine::SceneObject;
using engine::Vector3;
using ET = BallEffect::EffectType;

// Gives a BallEffect one particle system per EffectType, so each test can set a level and read
// back which systems emit and how large the shared particle root is.
class BallEffectTest : public EngineFixture {
protected:
    BallEffectTest() {
        SceneObject* o = SceneObject::Create("BallEffect");
        // The object stays inactive until its particle root and effect list are filled in, so it
        // first becomes active with its fields complete.
        o->SetActive(false);
        SceneObject* root = SceneObject::Create("Particles");
        root->transform()->SetParent(o->transform(), false);
        m_effect = o->AddComponent<BallEffect>();
        m_effect->m_particleTf = root->transform();
        for (int i = 0; i < static_cast<int>(ET::Num); ++i) {
            SceneObject* p = SceneObject::Create("Effect" + std::to_string(i));
            p->transform()->SetParent(root->transform(), false);
            auto* ps = p->AddComponent<engine::ParticleSystem>();
            // With play on awake off, a system that emits later was started by SetEffectLevel and
            // not by its own activation.
            ps->m_playOnAwake = false;
            m_ps[i] = ps;
            // Appended in enum order, so the index in the effect list, the index in m_ps and the
            // EffectType value are the same number; Playing relies on this.
            m_effect->m_effectList.emplace_back(ps);
        }
        o->SetActive(true);
    }
    bool Playing(ET t) const { return m_ps[static_cast<int>(t)]->isEmitting(); }
    float RootScale() const { return m_effect->m_particleTf->localScale().x; }

    BallEffect* m_effect = nullptr;
    // Needs at least EffectType::Num entries, as the constructor writes one for each enum value.
    engine::ParticleSystem* m_ps[7] = {};
};

// Going from 3 down to 1 is the telling step: Beam and BeamAB must survive it while ParticlesIn,
// which the higher level had added, must stop. Level 5 then has to start all seven.
TEST_F(BallEffectTest, LevelsZeroThreeOnePlayAndStopCumulatively) {
    m_effect->SetEffectLevel(0);
    EXPECT_EQ(m_effect->level(), 0);
    EXPECT_FLOAT_EQ(RootScale(), 0.0f);
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(m_ps[i]->isEmitting()) << i;

    m_effect->SetEffectLevel(3);
    EXPECT_FLOAT_EQ(RootScale(), 0.3f);
    for (ET t : {ET::Beam, ET::BeamAB, ET::ParticlesIn}) EXPECT_TRUE(Playing(t)) << int(t);
    for (ET t : {ET::Smoke, ET::Electricity, ET::Circle, ET::SmokeWorld}) EXPECT_FALSE(Playing(t)) << int(t);

    m_effect->SetEffectLevel(1);
    EXPECT_FLOAT_EQ(RootScale(), 0.225f);
    EXPECT_TRUE(Playing(ET::Beam));
    EXPECT_TRUE(Playing(ET::BeamAB));
    EXPECT_FALSE(Playing(ET::ParticlesIn));

    m_effect->SetEffectLevel(5);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(m_ps[i]->isEmitting()) << i;
}

TEST_F(BallEffectTest, OutOfRangeAndRepeatedLevelsDoNothing) {
    m_effect->SetEffectLevel(2);
    m_ps[static_cast<int>(ET::Beam)]->Stop();  // a repeat would start it again
    m_effect->SetEffectLevel(2);
    // One above the highest level used here and one below zero: both must leave level 2 and its
    // playing systems as they are, neither clamping nor stopping anything.
    m_effect->SetEffectLevel(6);
    m_effect->SetEffectLevel(-1);
    EXPECT_EQ(m_effect->level(), 2);
    EXPECT_FALSE(Playing(ET::Beam));
    EXPECT_TRUE(Playing(ET::BeamAB));
}

// A character with a two-part model (Body > Arm), both drawn, moving along +x.
class AfterImageTest : public EngineFixture {
protected:
    AfterImageTest() {
        engine::RegisterRenderTypes();
        engine::RegisterAnimTypes();
        SceneObject* manager = SceneObject::Create("AfterImageManager");
        // The manager has to exist before Setup runs, because the ghosts are parented to its
        // transform.
        manager->AddComponent<AfterImageManager>();
        m_chara = SceneObject::Create("Chara");
        m_chara->SetActive(false);
        SceneObject* body = SceneObject::Create("Body");
        body->transform()->SetParent(m_chara->transform(), false);
        body->AddComponent<engine::MeshFilter>()->m_primitive = "Cube";
        // Only the body is given a colour, yet the set-up test expects this colour on both ghost
        // renderers, the arm's included.
        body->AddComponent<engine::MeshRenderer>()->m_color = engine::Color{0.2f, 0.4f, 0.6f, 1.0f};
        SceneObject* arm = SceneObject::Create("Arm");
        arm->transform()->SetParent(body->transform(), false);
        // The offset keeps the arm apart from the body's origin, so a ghost that copied only the
        // root pose would fail the arm comparison.
        arm->transform()->SetLocalPosition({0.5f, 1, 0});
        arm->AddComponent<engine::MeshRenderer>();
        arm->AddComponent<engine::Animator>();  // ghosts lose their animators
        m_effect = m_chara->AddComponent<AfterImageEffect>();
        m_effect->m_object = body->transform();
        m_chara->SetActive(true);
        m_arm = arm->transform();
        m_effect->Setup();
    }
    int Shown() const {
        int n = 0;
        for (auto& d : m_effect->dataList()) n += d.isShow ? 1 : 0;
        return n;
    }
    // Reads the first renderer only. Without one it returns -1, which no fade produces, so a ghost
    // lacking renderers fails the checks for a positive alpha.
    static float Alpha(const AfterImageEffect::AfterImageData& d) {
        if (d.renderers.empty() || !d.renderers.front()) return -1.0f;
        return d.renderers.front()->drawMaterial()->GetFloat("_Alpha");
    }
    // Moves first and steps second, so the effect sees the new position in the same frame. Speed
    // is in units per second: 3 gives 0.05 per frame at 1/60 s.
    void RunFrame(float speed) {
        m_chara->transform()->Translate({speed * STEP, 0, 0}, engine::Space::World);
        Step(1);
    }

    SceneObject* m_chara = nullptr;
    AfterImageEffect* m_effect = nullptr;
    engine::Transform* m_arm = nullptr;
};

TEST_F(AfterImageTest, SetupBuildsHiddenStillCopiesWithTheGhostMaterial) {
    ASSERT_EQ(m_effect->dataList().size(), 3u);
    EXPECT_EQ(Shown(), 0);
    Step(1);  // the copies' animators are destroyed at the end of the frame
    for (auto& d : m_effect->dataList()) {
        EXPECT_EQ(d.tf->sceneObject()->GetComponentInChildren<engine::Animator>(true), nullptr);
        // Ghosts hang under the manager and not under the character, so they stay where they were
        // captured while he runs on.
        EXPECT_EQ(d.tf->parent(), AfterImageManager::instance()->transform());
        ASSERT_EQ(d.renderers.size(), 2u);
        for (auto& r : d.renderers) {
            // Hidden means that the renderers are disabled, while the copies themselves already
            // exist.
            EXPECT_FALSE(r->enabled());
            engine::Material* m = r->drawMaterial();
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->name, AfterImageEffect::SHADER_NAME);
            EXPECT_EQ(m->GetColor("_Color"), (engine::Color{0.2f, 0.4f, 0.6f, 1.0f}));
        }
    }
}

// A stage's defenders build no ghosts until the effect is first switched on, and build them once.
TEST_F(AfterImageTest, GhostsAreBuiltOnTheFirstEnableOnly) {
    SceneObject* other = SceneObject::Create("Other");
    SceneObject* body = SceneObject::Create("OtherBody");
    body->transform()->SetParent(other->transform(), false);
    body->AddComponent<engine::MeshRenderer>();
    auto* effect = other->AddComponent<AfterImageEffect>();
    effect->m_object = body->transform();
    // Two frames without Setup or SetEnable: merely being in the scene must not build the copies.
    Step(2);
    EXPECT_TRUE(effect->dataList().empty());
    effect->SetEnable(true);
    ASSERT_EQ(effect->dataList().size(), 3u);
    effect->SetEnable(false);
    effect->SetEnable(true);
    // A direct Setup after the ghosts exist must add nothing, just like switching the effect off
    // and on again.
    effect->Setup();
    EXPECT_EQ(effect->dataList().size(), 3u);
}

TEST_F(AfterImageTest, SteadyRunCapturesEverySecondAndEachGhostFadesOverASecond) {
    m_effect->SetEnable(true);
    // Frames with 1/60 s: the time reaches 1.0 s after 60 frames (within rounding), and the
    // next frame captures.
    int firstCapture = -1;
    for (int f = 1; f <= 70 && firstCapture < 0; ++f) {
        RunFrame(3.0f);
        if (Shown() == 1) firstCapture = f;
    }
    ASSERT_GE(firstCapture, 60);
    ASSERT_LE(firstCapture, 62);
    // The first capture goes into slot 0. The reference stays on that slot, so the checks below
    // follow one ghost as it fades.
    const auto& ghost = m_effect->dataList()[0];
    EXPECT_NEAR(Alpha(ghost), 0.8f, 1e-5f);
    // The ghost holds the pose of the moment of capture, the arm included.
    const Vector3 armAtCapture = m_arm->position();
    EXPECT_TRUE(engine::Approximately(ghost.tf->Find("Arm")->position(), armAtCapture, 1e-4f));
    // The character moves another 0.05, far more than the tolerance of 1e-4, so a ghost still
    // following the live arm would be caught.
    RunFrame(3.0f);
    EXPECT_TRUE(engine::Approximately(ghost.tf->Find("Arm")->position(), armAtCapture, 1e-4f));
    for (int f = 0; f < 29; ++f) RunFrame(3.0f);
    // One frame above and 29 here make 30 frames, or 0.5 s: 0.8 × (1 - 0.5) = 0.4.
    EXPECT_NEAR(Alpha(ghost), 0.8f * (1.0f - 30 * STEP), 1e-3f);

    // Over three seconds the ring never shows more than three ghosts and reuses the first.
    int maxShown = 0;
    for (int f = 0; f < 180; ++f) {
        RunFrame(3.0f);
        maxShown = std::max(maxShown, Shown());
    }
    EXPECT_LE(maxShown, 3);
    // Guards the upper limit against passing merely because nothing was captured.
    EXPECT_GE(maxShown, 1);
}

TEST_F(AfterImageTest, StandingStillCapturesNothingUntilItMovesAgain) {
    m_effect->SetEnable(true);
    // 300 frames are 5 s, several capture intervals, so the lack of movement alone holds the
    // capture back.
    Step(300);
    EXPECT_EQ(Shown(), 0);
    RunFrame(10.0f);  // 0.167 moved: the waiting capture comes at once
    EXPECT_EQ(Shown(), 1);
    // Switching off hides the ghost at once; no frame is stepped before the check.
    m_effect->SetEnable(false);
    EXPECT_EQ(Shown(), 0);
}

TEST_F(AfterImageTest, GhostHidesAfterItsShowTime) {
    m_effect->m_interval = 0.5f;
    m_effect->SetEnable(true);
    ASSERT_TRUE(StepUntil([&] {
        // The condition itself moves the character each time it is evaluated, since a capture
        // needs movement. The 0.5 s interval is about 30 frames, well inside the limit of 60.
        m_chara->transform()->Translate({0.05f, 0, 0}, engine::Space::World);
        return Shown() == 1;
    }, 60));
    const auto& ghost = m_effect->dataList()[0];
    m_effect->m_interval = 100.0f;  // no further captures
    // After 59 frames the alpha is about 0.8 × (1 - 59/60) = 0.013: still shown, but within the
    // narrow band checked below.
    for (int f = 0; f < 59; ++f) Step(1);
    EXPECT_TRUE(ghost.isShow);
    EXPECT_GT(Alpha(ghost), 0.0f);
    EXPECT_LT(Alpha(ghost), 0.05f);
    // The first step brings the ghost to its full second and the other allows for rounding in the
    // summed frame times.
    Step(2);
    EXPECT_FALSE(ghost.isShow);
    EXPECT_FLOAT_EQ(Alpha(ghost), 0.0f);
}

}  // namespace
}  // namespace strike::test
