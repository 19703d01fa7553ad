// Line strip geometry and particle emission.
#include <gtest/gtest.h>

#include <limits>

#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace strike::test {
namespace {

// Checks the numbers behind line strips and particle systems. The strip test runs once per point
// count and inspects the vertices and indices that BuildStrip fills in for a given viewer
// position. The particle tests start from one common emitter, advance it with Step and then read
// its counts and state, so their results depend on how many frames pass between calls.
class LineStrip : public RenderFixture, public ::testing::WithParamInterface<int> {
protected:
    LineStrip() : RenderFixture(64, 64, false) {}
};

TEST_P(LineStrip, NPointsMakeNMinusOneSegmentsWithWidthRunningStartToEnd) {
    const int n = GetParam();
    auto* line = SceneObject::Create("Line")->AddComponent<LineRenderer>();
    line->m_startWidth = 0.4f;
    line->m_endWidth = 0.1f;
    line->SetPositionCount(n);
    for (int i = 0; i < n; ++i) line->SetPosition(i, {static_cast<float>(i), 0, 0});  // equal steps along x
    std::vector<LineRenderer::Vertex> verts;
    std::vector<uint32_t> idx;
    line->BuildStrip({0, 10, 0}, verts, idx);  // seen from above: the strip lies in the x-z plane
    // Fewer than two points form no segment, and returning here also keeps n - 1 from being a zero
    // divisor below.
    if (n < 2) {
        EXPECT_TRUE(idx.empty());
        return;
    }
    EXPECT_EQ(verts.size(), static_cast<size_t>(2 * n));
    // Each segment is two triangles between its ends' vertex pairs: 3 points give 6 vertices and
    // 12 indices.
    EXPECT_EQ(idx.size(), static_cast<size_t>(6 * (n - 1)));
    for (int i = 0; i < n; ++i) {
        // For n = 3 the widths are 0.4, 0.25 and 0.1.
        float expected = 0.4f + (0.1f - 0.4f) * static_cast<float>(i) / static_cast<float>(n - 1);
        float width = Vector3::Distance(verts[2 * i].position, verts[2 * i + 1].position);
        EXPECT_NEAR(width, expected, 1e-4f) << "point " << i;
        EXPECT_NEAR(line->WidthAt(i), expected, 1e-4f);
        EXPECT_NEAR(std::fabs(verts[2 * i].position.z - verts[2 * i + 1].position.z), expected, 1e-4f);  // faces the viewer
        EXPECT_NEAR(verts[2 * i].uv.x, static_cast<float>(i) / static_cast<float>(n - 1), 1e-5f);
    }
    for (uint32_t k : idx) EXPECT_LT(k, verts.size());
}

INSTANTIATE_TEST_SUITE_P(Counts, LineStrip, ::testing::Values(0, 1, 2, 3, 11));

class Particles : public RenderFixture {
protected:
    Particles() : RenderFixture(64, 64, false) {}
    // At 60 particles a second, each living half a second, emission settles near 30 alive.
    ParticleSystem* Make() {
        auto* ps = SceneObject::Create("Fx")->AddComponent<ParticleSystem>();
        ps->m_rateOverTime = 60;
        ps->m_startLifetime = 0.5f;
        return ps;
    }
};

TEST_F(Particles, StopEndsEmissionAndTheLastParticlesDieOut) {
    ParticleSystem* ps = Make();
    ASSERT_TRUE(ps->isEmitting());  // plays on creation
    Step(30);
    EXPECT_GT(ps->particleCount(), 10);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    // Stopping ends emission at once, but the system counts as playing while particles already
    // emitted are still alive.
    EXPECT_TRUE(ps->isPlaying());
    int before = ps->particleCount();
    Step(1);
    EXPECT_LE(ps->particleCount(), before);
    Step(40);  // longer than a lifetime
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    Step(10);
    EXPECT_GT(ps->particleCount(), 0);
    // Passing true also removes the live particles, with no step needed.
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, OneShotBurstStopsAfterItsDurationAndSameSeedRepeatsTheRun) {
    auto run = [&](uint32_t seed) {
        ParticleSystem* ps = Make();
        // The system is already playing when Make returns, so it is stopped and emptied before the
        // burst and seed are set; Play then starts the run with them.
        ps->Stop(true);
        ps->m_looping = false;
        ps->m_duration = 0.25f;
        ps->m_rateOverTime = 0;
        ps->m_burstCount = 20;
        ps->m_randomSeed = seed;
        ps->Play();
        // The burst comes out inside Play, before any frame is stepped.
        EXPECT_EQ(ps->particleCount(), 20);
        Step(20);
        EXPECT_FALSE(ps->isEmitting());
        // The particles live 0.5 s, longer than the 0.25 s of emission, so index 3 is still there
        // to read.
        return ps->particles()[3].position;
    };
    Vector3 a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(Particles, AHugeOrNonFiniteRateFillsTheSystemAndNoMore) {
    // Such rates overflowed the cast to a particle count (an undefined-behaviour report).
    for (float rate : {9.2e18f, std::numeric_limits<float>::infinity(), -9.2e18f}) {
        ParticleSystem* ps = Make();
        ps->m_maxParticles = 50;
        ps->m_rateOverTime = rate;
        Step(3);
        EXPECT_EQ(ps->particleCount(), rate > 0 ? 50 : 0) << rate;
        SceneObject::Destroy(ps->sceneObject());
        Step(1);
    }
}

TEST_F(Particles, SimulationFollowsGameTime) {
    ParticleSystem* ps = Make();
    Time::SetTimeScale(0);
    Step(30);
    EXPECT_EQ(ps->particleCount(), 0);
    // The time scale is static state, not the fixture's own, so it is put back for whatever runs
    // next.
    Time::SetTimeScale(1);
}

}  // namespace
}  // namespace strike::test
