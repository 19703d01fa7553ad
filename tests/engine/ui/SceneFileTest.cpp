// A UI built from a scene document: every component and setting comes from the file.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scene/SceneFile.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace strike::test {
namespace {

// Adds nothing to UiFixture but a suite name. The inherited default screen of 720 × 1280 matters:
// it equals the reference resolution in the document below, so the canvas scale is 1 and the
// expected rectangles can be read straight from the settings.
class UiSceneFile : public UiFixture {};

// Settings are written by field name and read back mostly through accessors, so a renamed field
// breaks this test as well as scene files. Two fields named m_padding take different forms: an
// array for RectMask2D, an object with named sides for the layout group.
TEST_F(UiSceneFile, BuildsACanvasWithEveryComponentFromItsSettings) {
    Json doc = Json::parse(R"({ "objects": [ {
        "name": "HudCanvas",
        "components": [ { "type": "RectTransform" }, { "type": "Canvas", "m_sortOrder": 5 },
                        { "type": "CanvasScaler", "m_referenceResolution": [720, 1280], "m_matchWidthOrHeight": 0 },
                        { "type": "UiHitTest" }, { "type": "CanvasGroup", "m_alpha": 0.5 } ],
        "children": [
          { "name": "Gauge",
            "components": [ { "type": "RectTransform", "m_anchorMin": [0, 1], "m_anchorMax": [0, 1], "m_pivot": [0, 1],
                              "m_sizeDelta": [300, 40], "m_anchoredPosition": [10, -10] },
                            { "type": "RectMask2D", "m_padding": [0, 0, 120, 0] } ],
            "children": [ { "name": "Fill", "components": [
                { "type": "RectTransform", "m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [0, 0] },
                { "type": "Image", "m_color": "#FF8000", "m_raycastTarget": false, "m_texture": "" } ] } ] },
          { "name": "Label", "components": [ { "type": "RectTransform" },
                { "type": "Text", "m_text": "GOAL", "m_fontSize": 48, "m_alignment": 4, "m_wrap": false } ] },
          { "name": "Scroll", "components": [ { "type": "RectTransform", "m_sizeDelta": [400, 200] },
                { "type": "Image" },
                { "type": "ScrollRect", "m_content": "HudCanvas/Scroll/Content", "m_vertical": false, "m_followDrag": false } ],
            "children": [ { "name": "Content", "components": [ { "type": "RectTransform" },
                { "type": "HorizontalLayoutGroup", "m_padding": { "left": 5, "right": 5, "top": 0, "bottom": 0 },
                  "m_spacing": 5, "m_childAlignment": 3 } ] },
              { "name": "Mode", "components": [ { "type": "RectTransform" }, { "type": "Image" },
                { "type": "Toggle", "m_isOn": false, "m_graphic": "HudCanvas/Scroll/Mode" } ] } ] } ] } ] })");
    SceneFiles::LoadResult r = SceneFiles::Build(*m_engine, m_engine->activeScene(), doc, "test_ui.json");
    // Stops here on failure because the checks below dereference what Find returns. The empty
    // check keeps front() from being called on an empty list.
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    Step();

    std::vector<Canvas*> canvases;
    Canvas::GetCanvasesSorted(canvases);
    // Must be an ASSERT, since the next line indexes the first element.
    ASSERT_EQ(canvases.size(), 1u);
    EXPECT_EQ(canvases[0]->sortOrder(), 5);
    EXPECT_EQ(SceneObject::Find("HudCanvas")->GetComponent<CanvasGroup>()->alpha(), 0.5f);

    auto* gauge = SceneObject::Find("HudCanvas/Gauge");
    // Anchors and pivot at the top left put the gauge at x 10 to 310 with its top at 1280 - 10 =
    // 1270. The third padding value is the right side, so the clip is 300 - 120 = 180 wide.
    Rect clip = gauge->GetComponent<RectMask2D>()->clipRect();
    EXPECT_NEAR(clip.x, 10, 1e-3f);
    EXPECT_NEAR(clip.width, 180, 1e-3f);
    EXPECT_NEAR(clip.yMax(), 1270, 1e-3f);
    auto* fill = SceneObject::Find("HudCanvas/Gauge/Fill")->GetComponent<Image>();
    EXPECT_EQ(fill->color(), Color::FromBytes(255, 128, 0));
    EXPECT_FALSE(fill->raycastTarget());
    // Stretched anchors with a zero size delta give the fill its parent's full 300 units; the mask
    // padding narrows the clip, not the child's rectangle.
    EXPECT_NEAR(fill->rectTransform()->worldRect().width, 300, 1e-3f);

    auto* label = SceneObject::Find("HudCanvas/Label")->GetComponent<Text>();
    EXPECT_EQ(label->text(), "GOAL");
    // The document stores the enum as the number 4, so reordering TextAnchor would change the
    // meaning of saved scenes.
    EXPECT_EQ(label->m_alignment, TextAnchor::MiddleCenter);
    EXPECT_FALSE(label->m_wrap);

    auto* scroll = SceneObject::Find("HudCanvas/Scroll")->GetComponent<ScrollRect>();
    // The path names a child listed after the ScrollRect that refers to it, so the reference has
    // to resolve to an object that comes later in the document.
    EXPECT_EQ(scroll->content(), SceneObject::Find("HudCanvas/Scroll/Content")->GetComponent<RectTransform>());
    EXPECT_FALSE(scroll->m_vertical);
    EXPECT_FALSE(scroll->m_followDrag);
    auto* group = SceneObject::Find("HudCanvas/Scroll/Content")->GetComponent<HorizontalLayoutGroup>();
    EXPECT_EQ(group->padding(), (RectOffset{5, 5, 0, 0}));
    EXPECT_EQ(group->spacing(), 5.0f);
    // The toggle's m_graphic path names its own object, so the Image fetched from that object
    // below is the graphic it switches.
    auto* toggle = SceneObject::Find("HudCanvas/Scroll/Mode")->GetComponent<Toggle>();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(toggle->GetComponent<Image>()->enabled());  // its graphic is hidden while off
}

// The padding has three values where the mask in the test above has four. Build reports this
// through its result, and the first error must contain the field's name.
TEST_F(UiSceneFile, WrongSettingNamesTheFieldAndFailsTheLoad) {
    Json doc = Json::parse(R"({ "objects": [ { "name": "C", "components": [
        { "type": "RectMask2D", "m_padding": [1, 2, 3] } ] } ] })");
    SceneFiles::LoadResult r = SceneFiles::Build(*m_engine, m_engine->activeScene(), doc, "bad_ui.json");
    ASSERT_FALSE(r.ok);
    // Guards the front() call below, which needs at least one error.
    ASSERT_FALSE(r.errors.empty());
    EXPECT_NE(r.errors.front().find("m_padding"), std::string::npos) << r.errors.front();
}

}  // namespace
}  // namespace strike::test
