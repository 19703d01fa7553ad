// Start-up and the system manager on a running engine: the order of creation, the persistent
// group, the system canvas, the per-frame screen model and hook, and the start-up steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiHitTest.h"
#include "frame/FadeManager.h"
#include "frame/InputManager.h"
#include "frame/LocalizeTextManager.h"
#include "frame/RenderManager.h"
#include "tests/frame/FrameFixture.h"

namespace {

using BaseSystem::InitializeSystem;
using BaseSystem::SystemManager;
using engine::SceneObject;
using engine::Vector2;

// Runs the start-up on a test engine and checks what it builds and how that behaves from frame to
// frame. StartUp creates the frame's managers under one persistent group and then runs the
// registered steps; Step advances frames, which drives the screen model, the memory window and the
// update hook. The managers are reached through static instances, which must be set after a
// start-up, survive a scene load and read null once the group is destroyed. A step has to be
// registered before StartUp to take part in it.
class SystemStartUp : public strike::test::FrameFixture {};

TEST_F(SystemStartUp, BuildsTheFrameUnderThePersistentGroupInOrder) {
    std::vector<std::string> order;
    // The steps note their names as they run, so the vector shows both their order and how often
    // they ran. The lambdas refer to the local vector, which has to outlive both start-ups in this
    // test.
    InitializeSystem::AddStartupStep([&] {
        order.push_back("loader");
        // the frame exists when the game's steps run
        EXPECT_NE(SystemManager::Instance(), nullptr);
        EXPECT_NE(BaseSystem::FadeManager::instance(), nullptr);
    });
    InitializeSystem::AddStartupStep([&] { order.push_back("data"); });
    StartUp();
    EXPECT_EQ(order, (std::vector<std::string>{"loader", "data"}));

    SystemManager* manager = SystemManager::Instance();
    ASSERT_NE(manager, nullptr);
    SceneObject* group = SceneObject::Find("BaseSystem");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(manager->systemGroupObject(), group);
    // Being in the survive scene is what keeps the group through a scene load; the children are
    // checked for it one by one below.
    EXPECT_TRUE(group->scene()->isSurviveScene());
    std::vector<std::string> children;
    for (engine::Transform* t : group->transform()->children()) children.push_back(t->sceneObject()->name());
    // The comparison is on an ordered list, so a manager created at another point of the start-up
    // fails here even though all of them exist.
    EXPECT_EQ(children, (std::vector<std::string>{"SystemManager", "LocalSaveData", "InputManager", "RenderManager",
                                                  "SystemCanvas", "FadeManager", "LocalizeTextManager"}));
    for (engine::Transform* t : group->transform()->children())
        EXPECT_TRUE(t->sceneObject()->scene()->isSurviveScene()) << t->sceneObject()->name();

    EXPECT_NE(KestrelLib::LocalSaveData::instance(), nullptr);
    EXPECT_NE(BaseSystem::InputManager::instance(), nullptr);
    EXPECT_NE(BaseSystem::RenderManager::instance(), nullptr);
    EXPECT_NE(BaseSystem::LocalizeTextManager::Instance(), nullptr);
    // The rate has to reach both the engine's clock and the device; setting just one of them would
    // fail one of these checks.
    EXPECT_EQ(m_engine->clock().targetFrameRate(), 60);
    EXPECT_EQ(m_device.targetFrameRate(), 60);

    // A second start-up in the same run changes nothing.
    InitializeSystem::RuntimeInitializeApplication();
    // Still two entries: the steps were not run again.
    EXPECT_EQ(order.size(), 2u);
    // Create hands back the existing manager instead of making another one.
    EXPECT_EQ(SystemManager::Create(), manager);
    std::vector<SceneObject*> managers;
    // Walks over all engine objects, because a lookup by name returns a single object and would
    // not reveal a duplicate.
    for (auto& o : m_engine->objects())
        if (o->name() == "SystemManager") managers.push_back(o.get());
    EXPECT_EQ(managers.size(), 1u);
}

// The sort order puts the system canvas over the game's own, so a fade drawn on it covers them.
TEST_F(SystemStartUp, SystemCanvasLiesAboveGameCanvasesWithTheFadeImageStretched) {
    StartUp();
    engine::Canvas* canvas = SystemManager::systemCanvas();
    ASSERT_NE(canvas, nullptr);
    SceneObject* object = canvas->sceneObject();
    EXPECT_EQ(object->name(), "SystemCanvas");
    EXPECT_EQ(canvas->sortOrder(), SystemManager::SYSTEM_CANVAS_SORT_ORDER);
    EXPECT_EQ(canvas->m_renderMode, engine::RenderMode::ScreenSpaceOverlay);
    EXPECT_TRUE(canvas->isRootCanvas());
    auto* scaler = object->GetComponent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->m_uiScaleMode, engine::ScaleMode::ScaleWithScreenSize);
    // The canvas scales against a portrait size of 720 × 1280, separate from the 1184 × 792 base
    // of the screen model.
    EXPECT_EQ(scaler->m_referenceResolution, (Vector2{720, 1280}));
    EXPECT_NE(object->GetComponent<engine::UiHitTest>(), nullptr);

    engine::Image* fade = BaseSystem::FadeManager::instance()->fadeImage();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->sceneObject()->name(), "Fade");
    EXPECT_EQ(fade->transform()->parent(), object->transform());
    auto* rect = fade->sceneObject()->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    // Anchors at (0, 0) and (1, 1) with no size difference and no shift make the image match its
    // parent's rectangle, so it covers the canvas at whatever screen size.
    EXPECT_EQ(rect->anchorMin(), (Vector2{0, 0}));
    EXPECT_EQ(rect->anchorMax(), (Vector2{1, 1}));
    EXPECT_EQ(rect->sizeDelta(), (Vector2{0, 0}));
    EXPECT_EQ(rect->anchoredPosition(), (Vector2{0, 0}));
    // Until a fade is asked for, the image is switched off as well as fully transparent.
    EXPECT_FALSE(fade->enabled());
    EXPECT_EQ(fade->color(), (engine::Color{0, 0, 0, 0}));
}

TEST_F(SystemStartUp, GroupSurvivesASceneLoad) {
    // The builder must be known under its name before LoadScene asks for it; it fills the new
    // scene with one object that proves the load took place.
    m_scenes->RegisterBuilder("Other", [](engine::Scene*) { SceneObject::Create("Thing"); });
    StartUp();
    // A Ref reads as empty once its object is destroyed, whereas a plain pointer would be left
    // dangling and could not be tested.
    engine::Ref<SceneObject> temporary = SceneObject::Create("Temporary");
    m_scenes->LoadScene("Other");
    Step(2);
    EXPECT_FALSE(temporary);  // the scene's own objects are gone
    EXPECT_NE(SceneObject::Find("Thing"), nullptr);
    EXPECT_NE(SystemManager::Instance(), nullptr);
    // The path also proves that the hierarchy stayed whole, from the group down to the image.
    EXPECT_NE(SceneObject::Find("BaseSystem/SystemCanvas/Fade"), nullptr);
    EXPECT_NE(BaseSystem::FadeManager::instance(), nullptr);
    EXPECT_NE(BaseSystem::InputManager::instance(), nullptr);
}

// After the turn the screen model must describe 1280 × 720, with 1280 / 720 = 1.78 and bars at
// left and right, while the converter still uses 1184 / 720 = 1.6444 from the portrait frame. Code
// that combines the two after a turn has to allow for that.
TEST_F(SystemStartUp, ScreenModelFollowsATurnButTheConverterKeepsItsFirstFrame) {
    StartUp();
    Step();  // the converter fixes its parameters on its first frame
    EXPECT_NEAR(BaseSystem::RenderManager::renderingScale(), 1.6444445f, 1e-5f);
    m_device.SetScreenSize({1280, 720}, false);
    Step();
    EXPECT_EQ(SystemManager::ScreenSize(), (Vector2{1280, 720}));
    EXPECT_FLOAT_EQ(SystemManager::ScreenAspect(), 1.78f);
    EXPECT_EQ(BaseSystem::AppEnv::letterBoxDirection, BaseSystem::AppEnv::LetterBoxDirection::LeftRight);
    // The native size and the raw area keep the portrait values; only ScreenSize follows the turn.
    EXPECT_EQ(SystemManager::NativeScreenSize(), (Vector2{720, 1280}));
    EXPECT_EQ(SystemManager::rawScreenAreaRect, (engine::Rect{0, 0, 720, 1280}));
    // This overload judges the current screen: 1280 × 720 is None, while 720 × 1280 would be
    // VdivH.
    EXPECT_EQ(SystemManager::Instance()->CheckOverPermissionAspectRatio(),
              SystemManager::OverPermissionAspectResult::None);
    EXPECT_NEAR(BaseSystem::RenderManager::renderingScale(), 1.6444445f, 1e-5f);
}

// The hook runs once per frame, and setting nullptr takes it out again. The lambda refers to the
// local counter, so it must not be called after this test's body has ended.
TEST_F(SystemStartUp, DoUpdateRunsEveryFrameUntilCleared) {
    StartUp();
    int calls = 0;
    SystemManager::Instance()->SetDoUpdate([&] { ++calls; });
    Step(3);
    EXPECT_EQ(calls, 3);
    SystemManager::Instance()->SetDoUpdate(nullptr);
    Step();
    EXPECT_EQ(calls, 3);
}

// Heap use varies, so only the relation of the two bounds is checked. A check time above 0 shows
// that the frames feed their game time into the window without a call from the test.
TEST_F(SystemStartUp, MemoryWindowIsSampledEveryFrame) {
    StartUp();
    Step(2);
    EXPECT_LE(SystemManager::gcMinUseMemorySize(), SystemManager::gcMaxUseMemorySize());
    EXPECT_GT(SystemManager::gcCheckTime(), 0.0f);
}

// A null object must leave the group's child count as it was. A real one becomes a child of the
// group and thereby moves into the persistent scene.
TEST_F(SystemStartUp, AddToSystemGroupIgnoresMissingObjects) {
    StartUp();
    SystemManager* manager = SystemManager::Instance();
    int before = manager->systemGroupObject()->transform()->childCount();
    manager->AddToSystemGroup(nullptr);
    EXPECT_EQ(manager->systemGroupObject()->transform()->childCount(), before);
    SceneObject* extra = SceneObject::Create("Extra");
    manager->AddToSystemGroup(extra);
    EXPECT_EQ(extra->transform()->parent(), manager->systemGroupObject()->transform());
    EXPECT_TRUE(extra->scene()->isSurviveScene());
}

// This lookup needs no start-up. It finds a name only below the root \"Peltra\": the marker exists
// from the start but counts only after it is moved there, and a name that exists nowhere stays
// false even with the root present.
TEST_F(SystemStartUp, SceneObjectsExistOnlyUnderPeltra) {
    SceneObject::Create("Marker");
    EXPECT_FALSE(SystemManager::IsExistSceneObject("Marker"));
    SceneObject* root = SceneObject::Create("Peltra");
    SceneObject::Find("Marker")->transform()->SetParent(root->transform());
    EXPECT_TRUE(SystemManager::IsExistSceneObject("Marker"));
    EXPECT_FALSE(SystemManager::IsExistSceneObject("Other"));
}

TEST_F(SystemStartUp, InstancesReadEmptyOnceTheGroupIsDestroyed) {
    StartUp();
    ASSERT_NE(SystemManager::Instance(), nullptr);
    SceneObject::Destroy(SystemManager::Instance()->systemGroupObject());
    // The check comes a frame later, so that the destruction has been carried out by then.
    Step();
    // The static accessors must read null here and not keep pointing at destroyed objects, since
    // callers can reach them at any time.
    EXPECT_EQ(SystemManager::Instance(), nullptr);
    EXPECT_EQ(SystemManager::systemCanvas(), nullptr);
    EXPECT_EQ(BaseSystem::FadeManager::instance(), nullptr);
    EXPECT_EQ(BaseSystem::InputManager::instance(), nullptr);
    EXPECT_EQ(BaseSystem::RenderManager::instance(), nullptr);
    // the start-up can build a fresh frame afterwards
    StartUp();
    EXPECT_NE(SystemManager::Instance(), nullptr);
    // The new fade manager needs an image on the new canvas; the old one went with the group. This
    // differs from a repeated start-up while the frame is alive, which builds nothing.
    EXPECT_NE(BaseSystem::FadeManager::instance()->fadeImage(), nullptr);
}

}  // namespace
