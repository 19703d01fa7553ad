// The frame's small components: safe-area padding, the debug label, the sprite texture override,
// their registration for scene files, and the UI-rectangle flick area.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "frame/DebugPrint.h"
#include "frame/FrameTypes.h"
#include "frame/InputManager.h"
#include "frame/OverrideSprite.h"
#include "frame/RenderManager.h"
#include "frame/SafeAreaPadding.h"
#include "frame/SystemManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using BaseSystem::SafeAreaPadding;
using engine::DeviceOrientation;
using engine::SceneObject;
using engine::Vector2;

// Checks the frame components first as plain arithmetic, then live in an engine. The table tests
// pass safe areas and screen sizes straight to SafeAreaPadding::CalcAnchors and need no engine.
// The fixture tests set up a headless device, add components to scene objects and call Step,
// because the components do much of their work during a frame; the assertions after a Step read
// what that frame left behind. Device state and touches therefore have to be set before the Step
// that should see them. The last tests load the components from a scene document and send a touch
// gesture through the input manager.
struct SafeCase {
    const char* name;
    engine::Rect safe;
    Vector2 screen;
    Vector2 min, max;
};
class SafeAreaAnchors : public ::testing::TestWithParam<SafeCase> {};
TEST_P(SafeAreaAnchors, AreTheSafeAreaAsSharesOfTheScreen) {
    const auto& c = GetParam();
    // Starts outside the 0 to 1 range of the expected anchors, so an output that CalcAnchors
    // leaves unwritten fails the comparison.
    Vector2 min{-1, -1}, max{-1, -1};
    ASSERT_TRUE(SafeAreaPadding::CalcAnchors(c.safe, c.screen, min, max)) << c.name;
    EXPECT_NEAR(min.x, c.min.x, 1e-4f) << c.name;
    EXPECT_NEAR(min.y, c.min.y, 1e-4f) << c.name;
    EXPECT_NEAR(max.x, c.max.x, 1e-4f) << c.name;
    EXPECT_NEAR(max.y, c.max.y, 1e-4f) << c.name;
}
// Minimum anchors are the safe area's origin divided by the screen size, and maximum anchors are
// origin plus size divided by it. The notch gives 2260 / 2340 = 0.96581, the landscape case ends
// at 88 + 2164 = 2252 of 2340, and the bottom bar starts at 48 / 1280 = 0.0375.
INSTANTIATE_TEST_SUITE_P(
    Table, SafeAreaAnchors,
    ::testing::Values(SafeCase{"whole screen", {0, 0, 720, 1280}, {720, 1280}, {0, 0}, {1, 1}},
                      SafeCase{"80 px notch on top", {0, 0, 1080, 2260}, {1080, 2340}, {0, 0}, {1, 0.96581f}},
                      SafeCase{"landscape cut-outs", {88, 0, 2164, 1080}, {2340, 1080}, {88.0f / 2340, 0},
                               {2252.0f / 2340, 1}},
                      SafeCase{"bottom bar", {0, 48, 720, 1232}, {720, 1280}, {0, 0.0375f}, {1, 1}}));

TEST(SafeAreaAnchorsEmpty, ScreenWithoutAreaLeavesTheAnchors) {
    // Recognisable values that must survive the call: with a screen width of 0 there is no share
    // to compute, so the function returns false and does not write min.
    Vector2 min{7, 7}, max{7, 7};
    EXPECT_FALSE(SafeAreaPadding::CalcAnchors({0, 0, 10, 10}, {0, 1280}, min, max));
    EXPECT_EQ(min, (Vector2{7, 7}));
}

class FrameComponents : public strike::test::EngineFixture {
protected:
    // The base fixture is constructed first, so m_engine already exists when the device is built
    // on it. Tests start in portrait with 80 pixels at the top outside the safe area.
    FrameComponents() : m_device(*m_engine) {
        m_device.SetScreenSize({1080, 2340});
        m_device.SetSafeArea({0, 0, 1080, 2260});
    }
    engine::HeadlessDevice m_device;
};

TEST_F(FrameComponents, SafeAreaIsAppliedOnTheFirstFrameAndOnEveryTurn) {
    SceneObject* object = SceneObject::Create("Safe");
    auto* rect = object->AddComponent<engine::RectTransform>();
    // A size and an offset that the padding has to clear: with stretched anchors, leftovers would
    // shift the rectangle's edges away from the safe area.
    rect->SetSizeDelta({50, 50});
    rect->SetAnchoredPosition({10, 10});
    auto* padding = object->AddComponent<SafeAreaPadding>();
    m_device.SetOrientation(DeviceOrientation::Unknown);
    Step();
    EXPECT_EQ(rect->sizeDelta(), (Vector2{0, 0}));
    EXPECT_EQ(rect->anchoredPosition(), (Vector2{0, 0}));
    EXPECT_NEAR(rect->anchorMax().y, 0.96581f, 1e-4f);
    EXPECT_EQ(padding->appliedOrientation(), DeviceOrientation::Unknown);  // unknown applies nothing more

    // Turning to landscape re-applies in that frame with the new safe area.
    m_device.SetScreenSize({2340, 1080});
    // Leaves 80 pixels free on each side: the area ends at 80 + 2180 = 2260 of 2340. Screen size
    // and safe area are both set before the Step that sees the new orientation, since that is when
    // the anchors are recalculated.
    m_device.SetSafeArea({80, 0, 2180, 1080});
    m_device.SetOrientation(DeviceOrientation::LandscapeLeft);
    Step();
    EXPECT_EQ(padding->appliedOrientation(), DeviceOrientation::LandscapeLeft);
    EXPECT_NEAR(rect->anchorMin().x, 80.0f / 2340.0f, 1e-5f);
    EXPECT_NEAR(rect->anchorMax().x, 2260.0f / 2340.0f, 1e-5f);
    EXPECT_EQ(rect->anchorMax().y, 1.0f);

    // Lying flat counts as a change too; a new safe area is picked up then.
    m_device.SetSafeArea({0, 0, 2340, 1080});
    m_device.SetOrientation(DeviceOrientation::FaceUp);
    Step();
    // Back from 80 / 2340 to 0, which shows that the turn to FaceUp read the new safe area.
    EXPECT_EQ(rect->anchorMin().x, 0.0f);
    // The same orientation again changes nothing.
    m_device.SetSafeArea({100, 0, 2240, 1080});
    Step();
    // Had the changed safe area been applied, this would be 100 / 2340, about 0.043. A safe area
    // that changes without a turn is not picked up.
    EXPECT_EQ(rect->anchorMin().x, 0.0f);

    // The device still reports the safe area that starts at x = 100, so anchors of exactly 0 and 1
    // show that ApplyCanvas spans the whole parent and does not apply the safe area.
    padding->ApplyCanvas();
    EXPECT_EQ(rect->anchorMin(), (Vector2{0, 0}));
    EXPECT_EQ(rect->anchorMax(), (Vector2{1, 1}));
}

TEST_F(FrameComponents, DebugPrintShowsAFramesPrintsOnceThenClears) {
    SceneObject* label = SceneObject::Create("Label");
    label->AddComponent<engine::RectTransform>();
    auto* text = label->AddComponent<engine::Text>();
    auto* print = SceneObject::Create("Print")->AddComponent<DebugPrint>();
    print->m_text = text;
    // Print is static and needs no component at hand; the text waits until the component's next
    // frame. The same string twice must give two lines, as repeats are not merged.
    DebugPrint::Print("a");
    DebugPrint::Print("a");
    Step();
    EXPECT_EQ(text->text(), "a\na\n");
    // Nothing was printed since the last frame, so the label is emptied and does not keep the old
    // text.
    Step();
    EXPECT_EQ(text->text(), "");
}

TEST_F(FrameComponents, OverrideSpriteDrawsItsTextureThroughTheBlock) {
    engine::Texture2D own(4, 4), replacement(2, 2);
    SceneObject* object = SceneObject::Create("Sprite");
    auto* sprite = object->AddComponent<engine::SpriteRenderer>();
    sprite->m_texture = &own;
    // Set before OverrideSprite is added, because the override takes over the values that the
    // sprite's block holds at that moment. The _Glow check below depends on this order.
    engine::MaterialPropertyBlock earlier;
    earlier.SetFloat("_Glow", 0.5f);
    sprite->SetPropertyBlock(earlier);

    auto* over = object->AddComponent<OverrideSprite>();
    EXPECT_EQ(over->sprite(), sprite);
    over->SetOverrideTexture(&replacement);
    Step();
    ASSERT_NE(sprite->propertyBlock(), nullptr);
    // drawTexture prefers the block's texture to m_texture, which is how the override shows
    // without changing the sprite's own setting.
    EXPECT_EQ(sprite->drawTexture(), &replacement);
    EXPECT_FLOAT_EQ(sprite->propertyBlock()->GetFloat("_Glow"), 0.5f);  // copied at Init
    EXPECT_EQ(sprite->m_texture, &own);  // the sprite's own setting is untouched

    // A block written by someone else in between loses at the after-update point.
    engine::MaterialPropertyBlock other;
    // Names the same texture property as the override, so without a rewrite during the next Step
    // the sprite would draw its own texture again.
    other.SetTexture("_MainTex", &own);
    sprite->SetPropertyBlock(other);
    Step();
    EXPECT_EQ(sprite->drawTexture(), &replacement);
}

TEST_F(FrameComponents, OverrideSpriteAddsTheRendererItNeeds) {
    auto* over = SceneObject::Create("Bare")->AddComponent<OverrideSprite>();
    // No frame runs in between, so both the renderer and the block must be there straight after
    // AddComponent on an object that had neither.
    EXPECT_NE(over->sprite(), nullptr);
    EXPECT_NE(over->block(), nullptr);
}

TEST_F(FrameComponents, SceneFilesPlaceTheFrameComponents) {
    // All three registrations come before the load, since the document mixes UI, render and frame
    // components and refers to them by type name.
    engine::RegisterUiTypes();
    engine::RegisterRenderTypes();
    RegisterFrameTypes();
    nlohmann::json doc = nlohmann::json::parse(R"({ "objects": [
        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "Label", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
            { "name": "Safe", "components": [ { "type": "RectTransform" }, { "type": "SafeAreaPadding" } ] },
            { "name": "Print", "components": [ { "type": "DebugPrint", "m_text": "Canvas/Label" } ] } ] },
        { "name": "Sprite", "components": [ { "type": "SpriteRenderer" }, { "type": "OverrideSprite" } ] } ] })");
    m_scenes->RegisterDocument("FrameParts", doc);
    // The objects are looked up straight afterwards without a Step, so the load has to be complete
    // when this call returns.
    ASSERT_TRUE(m_scenes->LoadSceneNow("FrameParts", false));
    auto* print = SceneObject::Find("Canvas/Print")->GetComponent<DebugPrint>();
    ASSERT_NE(print, nullptr);
    ASSERT_NE(print->m_text.get(), nullptr);
    // The document gives m_text as the path of an object, and the field must end up holding the
    // Text on that object.
    EXPECT_EQ(print->m_text->sceneObject()->name(), "Label");
    EXPECT_NE(SceneObject::Find("Canvas/Safe")->GetComponent<SafeAreaPadding>(), nullptr);
    EXPECT_NE(SceneObject::Find("Sprite")->GetComponent<OverrideSprite>(), nullptr);
}

TEST_F(FrameComponents, FlickAreaOfAUiRectangle) {
    // Replaces the fixture's 1080 × 2340 screen, and the two managers are given the new size
    // before the input manager is created.
    m_device.SetScreenSize({720, 1280});
    m_device.SetPlatform(engine::PlatformKind::Android);
    BaseSystem::SystemManager::UpdateScreenSize({720, 1280});
    BaseSystem::RenderManager::UpdateParameter();
    auto* input = BaseSystem::InputManager::Create();

    // A 200 x 200 canvas-unit square in the top-left corner of a 720 x 1280 canvas (factor 1).
    SceneObject* canvasObject = SceneObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    SceneObject* area = SceneObject::Create("Area");
    area->transform()->SetParent(canvasObject->transform(), false);
    auto* rect = area->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({200, 200});
    // Lays the canvas out by hand, because no frame has run yet and the rectangle is converted on
    // the next line.
    canvas->UpdateLayout({720, 1280});
    engine::Rect screenRect = BaseSystem::InputManager::UIRectToScreenSpace(*rect);
    EXPECT_NEAR(screenRect.x, 0.0f, 1e-3f);
    // The square covers canvas y 1080 to 1280, counted from the bottom. Screen space here counts
    // from the top, so its y is 0, not 1080.
    EXPECT_NEAR(screenRect.y, 0.0f, 1e-3f);
    EXPECT_NEAR(screenRect.width, 200.0f, 1e-3f);
    EXPECT_NEAR(screenRect.height, 200.0f, 1e-3f);

    // Queues a single touch and runs one frame, so each phase of the gesture arrives in a frame of
    // its own.
    auto frame = [&](engine::TouchPhase phase, Vector2 p) {
        engine::Touch t;
        t.phase = phase;
        t.position = p;
        m_device.QueueTouches({t});
        Step();
    };
    frame(engine::TouchPhase::Began, {100, 1180});  // screen (100, 100): inside
    for (int i = 0; i < 3; ++i) frame(engine::TouchPhase::Moved, {150, 1180});
    // The finger lifts at x = 500, well outside the square, and the flick still counts for it
    // because the gesture began inside.
    frame(engine::TouchPhase::Ended, {500, 1180});
    EXPECT_TRUE(input->IsFlick(*rect));
    // With four directions, 0 stands for this movement to the right.
    EXPECT_EQ(input->GetFlickAngleType(*rect, 4), 0);
    // The square now spans x 300 to 500, while the touch began at x = 100. The same finished
    // gesture is judged against the new position, giving no flick and -1 for the direction.
    rect->SetAnchoredPosition({300, 0});  // moved away from the start point
    EXPECT_FALSE(input->IsFlick(*rect));
    EXPECT_EQ(input->GetFlickAngleType(*rect, 4), -1);
}

}  // namespace
