// A HUD-sized canvas (60 images, 12 labels, 2 masks) at 720 × 1280: the UI's share of a frame,
// laid out and hit-tested headless, and drawn offscreen on the software GL renderer. Counters:
// heap allocations per steady-state frame and the frame time as a share of the 60 fps budget.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/render/OffscreenContext.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiTypes.h"

namespace {

using namespace engine;

// One UI scene with its engine, scripted device, input and renderer, driven a frame at a time. The
// context exists only for drawn runs; headless it stays null, which is what Frame() tests.
struct World {
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessDevice> device;
    std::unique_ptr<UiInput> input;
    std::unique_ptr<UiRenderer> ui;

    explicit World(bool draw) {
        SceneFiles::SetContentRoot(STRIKE_CONTENT_DIR);
        ProjectSettings::SetCurrent({});
        RegisterUiTypes();
        // The context is made current before the engine and renderer are built, so GL is ready for
        // whatever they do with it.
        if (draw) {
            context = std::make_unique<OffscreenContext>(720, 1280);
            context->MakeCurrent();
        }
        engine = std::make_unique<Engine>();
        device = std::make_unique<HeadlessDevice>(*engine);
        input = std::make_unique<UiInput>(*engine);
        ui = std::make_unique<UiRenderer>(*engine);
        engine->CreateScene("Bench");
        engine->SetActiveScene(engine->FindScene("Bench"));
        Build();
    }
    // Explicit because the default order would be the reverse of declaration, with ui, input and
    // device going before the engine they were built on. Here the engine goes first and the GL
    // context last, after everything that may hold GL objects.
    ~World() {
        engine.reset();
        ui.reset();
        input.reset();
        device.reset();
        context.reset();
    }
    static RectTransform* Rect(SceneObject* parent, Vector2 pos, Vector2 size) {
        SceneObject* o = SceneObject::Create("R");
        o->transform()->SetParent(parent->transform(), false);
        auto* rt = o->AddComponent<RectTransform>();
        rt->m_sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    void Build() {
        SceneObject* c = SceneObject::Create("Canvas");
        c->AddComponent<RectTransform>();
        c->AddComponent<CanvasScaler>();
        c->AddComponent<UiHitTest>();
        c->AddComponent<Canvas>();
        // Two masked gauges, at y -500 and -200, with 30 images each make the 60 images. The
        // padding gives each mask a clip area that differs from its rectangle.
        for (int m = 0; m < 2; ++m) {
            RectTransform* gauge = Rect(c, {0, -500.0f + 300.0f * static_cast<float>(m)}, {600, 80});
            gauge->sceneObject()->AddComponent<RectMask2D>()->SetPadding({0, 0, 150, 0});
            // Steps of 20 under images 18 wide leave gaps of 2; the centres run from -290 to 290,
            // so the row spans -299 to 299 and fits the gauge's width of 600.
            for (int i = 0; i < 30; ++i)
                Rect(gauge->sceneObject(), {-290.0f + 20.0f * static_cast<float>(i), 0}, {18, 60})
                    ->sceneObject()->AddComponent<Image>()->SetColor(Color(1, 0.5f, 0, 0.8f));
        }
        // Labels sit 70 apart, from y 500 down to -270. Odd ones are Latin and even ones Japanese,
        // so both scripts are laid out and rasterised.
        for (int i = 0; i < 12; ++i) {
            auto* t = Rect(c, {0, 500.0f - 70.0f * static_cast<float>(i)}, {600, 60})->sceneObject()->AddComponent<Text>();
            t->SetText(i % 2 ? "Stage " + std::to_string(i) : std::string("ゲームオーバー ") + std::to_string(i));
            t->SetFontSize(40);
        }
    }
    void Frame() {
        // The pointer is held and wanders a little (set directly: a queue would allocate).
        DeviceState& st = device->mutableState();
        // Alternates between 370 and 350: from the initial 360 it goes to 370, then back to 350,
        // and so on. The pointer therefore moves on every frame and hit-testing never sees a still
        // one.
        st.pointerPosition.x = st.pointerPosition.x > 360 ? 350.0f : 370.0f;
        engine->Frame(1.0f / 60.0f);
        // Waits until the GL work is complete, so its cost falls inside the frame that issued it.
        if (context) glFinish();
    }
};

void RunFrames(benchmark::State& state, bool draw) {
    World w(draw);
    if (draw && !w.context->ok()) {
        state.SkipWithError(w.context->error().c_str());
        return;
    }
    // Queued once, before the warm-up, so the queue's own allocation stays out of the count. No
    // release follows, which keeps the pointer held throughout.
    w.device->QueuePointerDown({360, 640});
    for (int i = 0; i < 30; ++i) w.Frame();  // warm up: glyphs rasterised, buffers grown
    // Opened after the warm-up, because the scope counts from its construction and would otherwise
    // include one-time allocations.
    strike::bench::AllocationScope allocs;
    int64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        w.Frame();
        ++frames;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["allocs_per_frame"] = static_cast<double>(allocs.count()) / static_cast<double>(frames ? frames : 1);
    state.counters["quads"] = w.ui->stats().quads;
    // Wall-clock frame time over the 60 fps budget (16.7 ms), GPU wait included.
    state.counters["budget_share"] = frames ? seconds / static_cast<double>(frames) * 60.0 : 0.0;
}

void BM_UiFrameHeadless(benchmark::State& state) { RunFrames(state, false); }
void BM_UiFrameDrawn(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_UiFrameHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiFrameDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
