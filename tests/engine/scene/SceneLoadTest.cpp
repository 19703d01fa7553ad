/*
 * Checks that JSON documents turn into scene objects with typed component fields, and that a bad
 * document is refused whole with a message naming the file and the field. Build() parses a text
 * and builds it into the active scene; the component types must be registered before that, which
 * SetUp does. Two tables of BadCase rows drive the error tests, one for scenes and one for project
 * settings. The later tests go through the scene manager, where loads, unloads and destruction
 * asked for during a frame take effect by the time Step() returns.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempPath.h"

using namespace engine;

namespace {

// A plain struct used as a list element. It is no component, so it names its JSON keys through
// StructBuilder, and errors inside it carry the list index, as in "m_points[0].wait".
struct Waypoint {
    Vector3 point;
    float wait = 0;
    static void Reflect(StructBuilder<Waypoint>& b) { b.Field("point", &Waypoint::point).Field("wait", &Waypoint::wait); }
};

// A base that components share without being a registered type of its own.
class Follower : public Component {
public:
    // Pure, so a Follower cannot be created by itself; a Ref<Follower> can only be met by a
    // component derived from it.
    virtual void Follow() = 0;
};

// Gathers fields of many kinds in one component, so that a short document can reach each kind of
// conversion and its errors. The test documents use the key names given in Reflect, and renaming
// one there breaks them.
class Walker : public Component {
public:
    // The underlying int sets the range a document may use. 4294967297 is 2^32 + 1 and would wrap
    // to 1, a valid Run, if it were narrowed without a check.
    enum class Mode : int { None = -1, Walk = 0, Run = 1 };
    float m_speed = 1.0f;
    bool m_loop = false;
    Mode m_mode = Mode::Walk;
    Color m_tint;
    std::vector<Waypoint> m_points;
    Ref<Transform> m_target;
    Ref<Walker> m_partner;
    Ref<Follower> m_follower;
    std::vector<Ref<SceneObject>> m_friends;
    int m_count = 1;
    // Holds 0 to 255 and is registered without limits of its own, so the range in the error
    // messages comes from the type. Unchecked, 256 would wrap to 0 and -1 to 255.
    uint8_t m_level = 0;
    // Stays -1 until OnCreate has run, then tells whether m_target was set by that time (1) or not
    // (0). It is left out of Reflect, so a document cannot set it.
    int createdWithTarget = -1;

    void OnCreate() override { createdWithTarget = m_target ? 1 : 0; }
    static void Reflect(TypeBuilder<Walker>& t) {
        // The strings are the keys looked up in a component's JSON. The limits 0 and 100 on
        // m_count are narrower than its int, which is why 2147483647 is refused although the type
        // could hold it.
        t.Field("m_speed", &Walker::m_speed)
            .Field("m_loop", &Walker::m_loop)
            .Field("m_mode", &Walker::m_mode)
            .Field("m_tint", &Walker::m_tint)
            .Field("m_points", &Walker::m_points)
            .Field("m_target", &Walker::m_target)
            .Field("m_partner", &Walker::m_partner)
            .Field("m_follower", &Walker::m_follower)
            .Field("m_friends", &Walker::m_friends)
            .Field("m_count", &Walker::m_count, 0, 100)
            .Field("m_level", &Walker::m_level);
    }
};

// Has no fields or behaviour; it is for objects that need a component of some registered type.
class Keeper : public Component {};

class SceneLoadTest : public strike::test::EngineFixture {
protected:
    void SetUp() override {
        // The string is what a document writes under "type", and it need not match the class name.
        TypeRegistry::Instance().Register<Walker>("Walker");
        TypeRegistry::Instance().Register<Keeper>("Keeper");
        // Lets documents write "layer": "Field" and get 8. The project settings tests also rely on
        // it: they check that a refused file left this name alone.
        LayerMask::SetLayerName(8, "Field");
    }
    static Json Doc(const char* text) { return Json::parse(text); }
    // "test.json" is only the name used in messages, since the document comes from the text; the
    // error tests look for it. The result carries the success flag, the created roots in document
    // order and the error messages.
    SceneFiles::LoadResult Build(const char* text) {
        return SceneFiles::Build(*m_engine, m_engine->activeScene(), Doc(text), "test.json");
    }
};

TEST_F(SceneLoadTest, BuildsHierarchyFieldsAndReferences) {
    // Reference paths start at a root's name, so "Root/Arm/Hand" leads to an inactive grandchild
    // and "Other" to a root that comes later in the document. Both must resolve, which rules out
    // looking them up while the first object is still being read.
    auto r = Build(R"({"objects": [
      {"name": "Root", "layer": "Field", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Walker", "m_speed": 2.5, "m_loop": true, "m_mode": 1, "m_tint": "#FF000080",
                       "m_points": [{"point": [1, 0, 0], "wait": 0.5}], "m_target": "Root/Arm/Hand",
                       "m_partner": "Other", "m_friends": ["Other", null]}],
       "children": [{"name": "Arm", "children": [{"name": "Hand", "active": false}]}]},
      {"name": "Other", "components": [{"type": "Walker"}]}]})");
    // The message is guarded against an empty error list, because it would otherwise index past
    // the end just when the load failed without a reason.
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    ASSERT_EQ(r.roots.size(), 2u);
    SceneObject* root = r.roots[0];
    auto* w = root->GetComponent<Walker>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(root->layer(), 8);
    EXPECT_FLOAT_EQ(w->m_speed, 2.5f);
    EXPECT_TRUE(w->m_loop);
    EXPECT_EQ(w->m_mode, Walker::Mode::Run);
    // The last two digits of "#FF000080" are the alpha byte: hex 80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(w->m_tint.a, 128 / 255.0f, 1e-6);
    ASSERT_EQ(w->m_points.size(), 1u);
    EXPECT_FLOAT_EQ(w->m_points[0].wait, 0.5f);
    // Transform::Find takes a path below the transform it is called on, so "Root/" is missing here
    // while the document's reference begins with it.
    EXPECT_EQ(w->m_target.get(), root->transform()->Find("Arm/Hand"));
    EXPECT_EQ(w->m_partner.get(), r.roots[1]->GetComponent<Walker>());
    ASSERT_EQ(w->m_friends.size(), 2u);
    EXPECT_EQ(w->m_friends[0].get(), r.roots[1]);
    // A null in the list is kept as an empty reference, not dropped, so the later entries keep
    // their positions.
    EXPECT_FALSE(w->m_friends[1]);
    EXPECT_EQ(w->createdWithTarget, 1);  // references are resolved before creation runs
    EXPECT_FALSE(root->transform()->Find("Arm/Hand")->sceneObject()->activeSelf());
    // A turn of 90 degrees about y takes forward from +z to +x. The tolerance absorbs the rounding
    // of the conversion from degrees.
    EXPECT_TRUE(Approximately(root->transform()->forward(), Vector3::Right(), 1e-5f));
}

// One document to be refused. The name becomes part of the test's name, so it must be unique in
// its table and made of letters, digits and underscores; the fragment must occur in the error
// message.
struct BadCase {
    const char* name;
    const char* document;
    const char* fragment;
};

// The parameter interface is mixed in separately because SceneLoadTest already derives from the
// gtest base class. Each row therefore runs as its own test, with a fresh fixture.
class SceneFileErrors : public SceneLoadTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SceneFileErrors, FailWholeLoadWithMessageNamingTheSpot) {
    const BadCase& c = GetParam();
    // Several documents contain objects that are fine by themselves, such as "B" in
    // ReferenceWithoutComponent. Comparing the count afterwards shows that those were not left
    // behind either.
    size_t before = m_engine->objects().size();
    auto r = Build(c.document);
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.errors.empty());
    // Only the first message is looked at, so it alone has to name both the spot and the file.
    EXPECT_NE(r.errors[0].find(c.fragment), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[0].find("test.json"), std::string::npos);
    EXPECT_EQ(m_engine->objects().size(), before);  // nothing half-loaded
}

// The fragments also fix how a spot is written: a nested object as "A/B", one without a usable
// name as "(unnamed)", a list element by its index. The values 1e39 and 1e300 fit a double, so
// they pass the JSON reader, but exceed the largest float, about 3.4e38, and must be caught by the
// field. Matching is by substring, so a fragment may stop before the part that does not matter.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        BadCase{"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "unknown component type \"Nope\""},
        BadCase{"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_sped": 1}]}]})",
                "object \"A\": field \"m_sped\": unknown field"},
        BadCase{"WrongValueType", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Walker", "m_speed": "fast"}]}]}]})",
                "object \"A/B\": field \"m_speed\": expected a number"},
        BadCase{"BrokenReference", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_target": "A/Missing"}]}]})",
                "reference \"A/Missing\" names no object"},
        BadCase{"ReferenceWithoutComponent", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_partner": "B"}]}, {"name": "B"}]})",
                "reference \"B\" has no Walker component"},
        BadCase{"ReferenceWithoutTheSharedBase", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_follower": "B"}]}, {"name": "B"}]})",
                "reference \"B\" has no Follower component"},
        BadCase{"UnknownLayer", R"({"objects": [{"name": "A", "layer": "Lava"}]})", "expected a layer name or number 0..31"},
        BadCase{"LayerNumberOutOfRange", R"({"objects": [{"name": "A", "layer": 40}]})", "field \"layer\": expected a layer"},
        // Values of the wrong JSON type, or numbers the field's type cannot hold.
        BadCase{"NameNotAString", R"({"objects": [{"name": 5}]})", "field \"name\": expected a string, found an integer"},
        BadCase{"ChildNameNotAString", R"({"objects": [{"name": "A", "children": [{"name": [1]}]}]})",
                "object \"A/(unnamed)\": field \"name\": expected a string, found an array"},
        BadCase{"TemplateNotAString", R"({"objects": [{"name": "T", "template": 7}]})", "expected a template name, found an integer"},
        BadCase{"ActiveNotABoolean", R"({"objects": [{"name": "A", "active": 1}]})", "field \"active\": expected true or false, found an integer"},
        BadCase{"HexColourWithBadDigits", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_tint": "#GGGGGG"}]}]})",
                "field \"m_tint\": expected \"#RRGGBB\""},
        BadCase{"HexColourOfWrongLength", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_tint": "#FFF"}]}]})",
                "field \"m_tint\": expected \"#RRGGBB\""},
        BadCase{"BooleanAsString", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_loop": "yes"}]}]})",
                "field \"m_loop\": expected true or false, found a string"},
        BadCase{"EnabledAsNumber", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "enabled": 0}]}]})",
                "field \"enabled\": expected true or false"},
        BadCase{"ReferenceAsNumber", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_target": 3}]}]})",
                "field \"m_target\": expected a reference path string or null, found an integer"},
        BadCase{"ListAsObject", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_points": {}}]}]})",
                "field \"m_points\": expected an array, found an object"},
        BadCase{"ComponentsAsObject", R"({"objects": [{"name": "A", "components": {"type": "Walker"}}]})", "field \"components\": expected an array"},
        BadCase{"IntegerAsFraction", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_count": 2.5}]}]})",
                "field \"m_count\": expected a whole number from 0 to 100, found 2.5"},
        // Numbers too large for the field's type: never wrapped, truncated or made infinite.
        BadCase{"EnumBeyondInt", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_mode": 4294967297}]}]})",
                "field \"m_mode\": expected a whole number from -2147483648 to 2147483647, found 4294967297"},
        BadCase{"ByteBeyondRange", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_level": 256}]}]})",
                "field \"m_level\": expected a whole number from 0 to 255, found 256"},
        BadCase{"NegativeForUnsigned", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_level": -1}]}]})",
                "field \"m_level\": expected a whole number from 0 to 255, found -1"},
        BadCase{"IntegerBeyondAnyType", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_count": 99999999999999999999}]}]})",
                "field \"m_count\": expected a whole number"},
        BadCase{"CountAboveItsLimit", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_count": 2147483647}]}]})",
                "field \"m_count\": expected a whole number from 0 to 100, found 2147483647"},
        BadCase{"FloatBeyondFloat", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_speed": 1e300}]}]})",
                "field \"m_speed\": expected a number from"},
        BadCase{"PositionBeyondFloat", R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})",
                "field \"position\": expected [x, y, z] of finite numbers"},
        BadCase{"RotationBeyondFloat", R"({"objects": [{"name": "A", "rotation": [1e300, 0, 0]}]})",
                "field \"rotation\": expected Euler degrees [x, y, z] of finite numbers"},
        BadCase{"UniformScaleBeyondFloat", R"({"objects": [{"name": "A", "scale": -1e300}]})", "field \"scale\": expected a number from"},
        BadCase{"StructFieldWrongType", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_points": [{"wait": "long"}]}]}]})",
                "field \"m_points[0].wait\": expected a number, found a string"},
        BadCase{"StructField", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "m_points": [{"pont": [0,0,0]}]}]}]})",
                "field \"m_points[0].pont\": unknown field"},
        BadCase{"MissingTemplate", R"({"objects": [{"template": "NoSuchTemplate", "name": "T"}]})", "cannot be read"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneLoadTest, NumberTooLargeForAnyTypeIsAnErrorNamingTheFile) {
    // The JSON reader itself refuses 1e400 (no type holds it); that must come back as a message.
    std::string path = strike::test::TempPath("huge_scene.json");
    // The largest double is about 1.8e308, so unlike the 1e300 in the cases above this number
    // fails while the text is being read, before any field is known. That is why the test goes
    // through a file and ReadJsonFile and not through Build.
    std::ofstream(path) << "{\"objects\": [{\"name\": \"A\", \"position\": [0, 1e400, 0]}]}";
    Json doc;
    std::string error;
    // The failure comes back as false with a filled error string, so a caller has no exception to
    // catch and must check the result before using doc.
    EXPECT_FALSE(SceneFiles::ReadJsonFile(path, doc, error));
    EXPECT_NE(error.find("huge_scene.json"), std::string::npos) << error;
    EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
}

TEST_F(SceneLoadTest, InRangeValuesOfEveryKindStillLoad) {
    // The values sit on the edges of their ranges: 100 is the limit given for m_count, 255 the
    // largest uint8_t, 31 the last layer, and -3.4e38 lies just inside the lowest float of about
    // -3.403e38. A range check that excluded its own bounds would fail here.
    auto r = Build(R"({"objects": [{"name": "A", "layer": 31, "scale": 2, "components": [{"type": "Walker",
        "m_count": 100, "m_level": 255, "m_mode": 1, "m_speed": -3.4e38, "m_tint": "#10203040"}]}]})");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    auto* w = r.roots[0]->GetComponent<Walker>();
    EXPECT_EQ(w->m_count, 100);
    EXPECT_EQ(w->m_level, 255);
    EXPECT_EQ(w->m_mode, Walker::Mode::Run);
    EXPECT_FLOAT_EQ(w->m_speed, -3.4e38f);
    // Eight hex digits are read as red, green, blue and alpha, in that order, one byte each.
    EXPECT_EQ(w->m_tint, Color::FromBytes(0x10, 0x20, 0x30, 0x40));
    EXPECT_EQ(r.roots[0]->layer(), 31);
}

TEST_F(SceneLoadTest, JsonSyntaxErrorGivesLineAndColumn) {
    std::string path = strike::test::TempPath("broken_scene.json");
    // The comma after "A" has no member following it, which JSON does not allow, so reading stops
    // on the third line of this text.
    std::ofstream(path) << "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}\n";
    Json doc;
    std::string error;
    EXPECT_FALSE(SceneFiles::ReadJsonFile(path, doc, error));
    // Only the line is fixed. The colon after the 3 shows that a column follows, but its value is
    // left open.
    EXPECT_NE(error.find("broken_scene.json:3:"), std::string::npos) << error;
}

TEST_F(SceneLoadTest, InstantiateCopiesSettingsAndRemapsInternalReferences) {
    // The three references cover each direction: from Proto down to its child, from the child back
    // up to Proto, and from Proto out to an object that is not copied.
    auto r = Build(R"({"objects": [
      {"name": "Proto", "components": [{"type": "Walker", "m_speed": 4, "m_target": "Proto/Hand", "m_partner": "Outside"}],
       "children": [{"name": "Hand", "components": [{"type": "Walker", "m_partner": "Proto"}]}]},
      {"name": "Outside", "components": [{"type": "Walker"}]}]})");
    ASSERT_TRUE(r.ok);
    SceneObject* proto = r.roots[0];
    // Only the tree under proto is copied. A reference into that tree must move to the copy, and
    // one that leaves it has no counterpart to move to.
    SceneObject* copy = SceneObject::Instantiate(proto);
    ASSERT_NE(copy, proto);
    auto* w = copy->GetComponent<Walker>();
    EXPECT_FLOAT_EQ(w->m_speed, 4.0f);
    EXPECT_EQ(w->m_target.get(), copy->transform()->Find("Hand"));          // inside: remapped
    EXPECT_EQ(w->m_partner.get(), r.roots[1]->GetComponent<Walker>());     // outside: kept
    // The child's reference points up the tree and must name the copied root's Walker; left alone,
    // it would tie the copy to the original.
    EXPECT_EQ(copy->transform()->Find("Hand")->sceneObject()->GetComponent<Walker>()->m_partner.get(), w);
}

TEST_F(SceneLoadTest, TemplatePlacementWithOverrides) {
    std::string dir = strike::test::TempPath("content_tpl");
    std::system(("mkdir -p " + dir + "/templates").c_str());
    // The reference is written with the template's own root name, "Dummy". It must still resolve
    // once the placement has renamed that root to "P1", as checked below.
    std::ofstream(dir + "/templates/Dummy.json") << R"({"objects": [{"name": "Dummy", "components": [{"type": "Walker", "m_speed": 1, "m_target": "Dummy/Head"}],
        "children": [{"name": "Head", "components": [{"type": "Keeper"}]}]}]})";
    // Template names are looked up under the content root, in its templates directory, so the root
    // must be set before Build meets "Dummy".
    SceneFiles::SetContentRoot(dir);
    // A component listed on the placement adjusts the template's component of that type: m_speed
    // goes from 1 to 3, while m_target, which is not mentioned, keeps the template's value. The
    // keys of "overrides" name children below the placed root.
    auto r = Build(R"({"objects": [{"template": "Dummy", "name": "P1", "position": [0, 0, 5],
        "components": [{"type": "Walker", "m_speed": 3}],
        "overrides": {"Head": {"active": false}}}]})");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    SceneObject* p1 = r.roots[0];
    EXPECT_EQ(p1->name(), "P1");
    std::vector<Walker*> walkers;
    p1->GetComponents(walkers);
    ASSERT_EQ(walkers.size(), 1u);  // the placement set the template's Walker, it did not add one
    EXPECT_FLOAT_EQ(walkers[0]->m_speed, 3.0f);
    EXPECT_EQ(walkers[0]->m_target.get(), p1->transform()->Find("Head"));
    EXPECT_FALSE(p1->transform()->Find("Head")->sceneObject()->activeSelf());
    EXPECT_FLOAT_EQ(p1->transform()->position().z, 5.0f);
    // Creating the template from code involves no placement, so the root keeps the name from the
    // template file.
    SceneObject* runtime = SceneFiles::InstantiateTemplate("Dummy");
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->name(), "Dummy");
}

// A bad project file is refused as a whole: the layer names and the current settings stay as they were.
class ProjectSettingsErrors : public SceneLoadTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ProjectSettingsErrors, RefuseTheWholeFileNamingTheField) {
    // Known settings are put in place first. Had the refused file replaced them even in part,
    // firstScene would no longer read "Kept" at the end.
    ProjectSettings before;
    before.scenes = {"Kept"};
    before.firstScene = "Kept";
    ProjectSettings::SetCurrent(before);
    std::string error;
    EXPECT_FALSE(ProjectSettings::FromJson(Doc(GetParam().document), "project.json", error));
    EXPECT_NE(error.find("project.json: "), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().fragment), std::string::npos) << error;
    EXPECT_EQ(ProjectSettings::Current().firstScene, "Kept");
    // Some rows, such as FirstSceneNotAString, hold a valid new name for layer 9 next to the
    // faulty field. That "Renamed" is then unknown, which NameToLayer reports as -1, shows that
    // the valid part was not applied either.
    EXPECT_EQ(LayerMask::NameToLayer("Field"), 8) << "layer names are untouched";
    EXPECT_EQ(LayerMask::NameToLayer("Renamed"), -1);
}

// The key 4294967305 is 2^32 + 9 and would turn into layer 9 if it were cut to 32 bits before the
// range check. "firstscene" differs from the real key only in its capital letter, so keys are
// matched by exact case and an unknown one is an error, not ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectSettingsErrors,
    ::testing::Values(
        BadCase{"FirstSceneNotAString", R"({"layers": {"9": "Renamed"}, "scenes": ["A"], "firstScene": 3})",
                "firstScene: expected a string, found an integer"},
        BadCase{"FirstSceneNotListed", R"({"scenes": ["A"], "firstScene": "B"})", "firstScene: \"B\" is not in the scene list"},
        BadCase{"SceneNameNotAString", R"({"scenes": ["A", 2]})", "scenes[1]: expected a non-empty name, found an integer"},
        BadCase{"ScenesNotAnArray", R"({"scenes": "A"})", "scenes: expected an array of scene names, found a string"},
        BadCase{"LayerKeyNotANumber", R"({"layers": {"nine": "Renamed"}})", "layers.nine: expected a layer number 0..31"},
        BadCase{"LayerKeyOutOfRange", R"({"layers": {"9": "Renamed", "4294967305": "X"}})", "layers.4294967305: expected a layer number"},
        BadCase{"LayerNameNotAString", R"({"layers": {"9": 9}})", "layers.9: expected a non-empty name, found an integer"},
        BadCase{"SettingsNotAnObject", R"({"layers": {"9": "Renamed"}, "settings": [1]})", "settings: expected an object, found an array"},
        BadCase{"MisspeltKey", R"({"firstscene": "A"})", "firstscene: unknown field"},
        BadCase{"NotAnObject", R"([1, 2])", "expected an object, found an array"}),
    [](const auto& info) { return std::string(info.param.name); });

// Adds scenes kept in memory to the engine of the base fixture. "Broken" is registered and listed
// but cannot be built, which lets a test tell a failing build from an unknown name.
class SceneManagerTest : public SceneLoadTest {
protected:
    void SetUp() override {
        // This override replaces the base version, so that one has to be called by hand or the
        // component types would not be registered.
        SceneLoadTest::SetUp();
        m_scenes->RegisterDocument("Main", Doc(R"({"objects": [{"name": "MainObject"}]})"));
        m_scenes->RegisterDocument("Extra", Doc(R"({"objects": [{"name": "ExtraObject"}]})"));
        m_scenes->RegisterDocument("Broken", Doc(R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})"));
        ProjectSettings s;
        s.scenes = {"Main", "Extra", "Broken"};
        ProjectSettings::SetCurrent(s);
    }
};

TEST_F(SceneManagerTest, ReplaceAdditiveUnloadAndSurvive) {
    ASSERT_TRUE(m_scenes->LoadSceneNow("Main", false));
    // Created while Main is loaded and then marked, so it should outlast the later reload of that
    // scene, unlike MainObject.
    SceneObject* keeper = SceneObject::Create("Persistent");
    m_scenes->MarkSurviveLoads(keeper);
    AsyncOperation op = m_scenes->LoadSceneAdditiveAsync("Extra");
    // The call only queues the work. The operation must still be open here and be finished by the
    // one Step that follows.
    EXPECT_FALSE(op.isDone());
    Step();
    EXPECT_TRUE(op.isDone());
    EXPECT_NE(m_scenes->FindScene("Extra"), nullptr);
    EXPECT_NE(SceneObject::Find("ExtraObject"), nullptr);
    // An additive load leaves the scenes already present alone, so the objects of both can be
    // found.
    EXPECT_NE(SceneObject::Find("MainObject"), nullptr);

    AsyncOperation unload = m_scenes->UnloadSceneAsync("Extra");
    Step();
    EXPECT_TRUE(unload.isDone());
    EXPECT_EQ(m_scenes->FindScene("Extra"), nullptr);
    EXPECT_EQ(SceneObject::Find("ExtraObject"), nullptr);

    // Main is about to be loaded over itself, so a search by name cannot tell the old object from
    // the new one. The Ref can, because it becomes empty when its object is destroyed.
    Ref<SceneObject> mainObject = SceneObject::Find("MainObject");
    m_scenes->LoadScene("Main");
    Step();
    EXPECT_FALSE(mainObject);                                  // the old copy went
    EXPECT_NE(SceneObject::Find("MainObject"), nullptr);       // a fresh one came
    EXPECT_EQ(SceneObject::Find("Persistent"), keeper);        // survivors stay
}

// Loading "now" from a running component would free the objects whose components the engine is
// calling; it is refused with a clear error, and the queued form loads at the end of the frame.
class LoadsFromUpdate : public Component {
public:
    // Must be set before the first Step, because OnUpdate uses it unchecked.
    SceneManager* scenes = nullptr;
    bool now = true;
    // Starts as true, so it can only read false after LoadSceneNow has been called and has
    // refused.
    bool result = true;
    int updates = 0;
    void OnUpdate() override {
        ++updates;
        // Acts on the first update only, so later frames don't ask again. Setting updates back to
        // 0 arms it once more.
        if (updates != 1) return;
        if (now) result = scenes->LoadSceneNow("Main", false);
        else scenes->LoadScene("Main");
    }
};

TEST_F(SceneManagerTest, LoadSceneNowFromOnUpdateIsRefusedAndLoadSceneWaitsForTheFrameEnd) {
    // Loading from the test body is allowed, since no component is being updated at this point.
    // The same call inside OnUpdate is the one refused below.
    ASSERT_TRUE(m_scenes->LoadSceneNow("Extra", false));
    // The caller lives in the scene being replaced, with neighbours after it in the update order.
    auto* caller = SceneObject::Find("ExtraObject")->AddComponent<LoadsFromUpdate>();
    caller->scenes = m_scenes;
    for (int i = 0; i < 5; ++i) SceneObject::Create("Neighbour")->AddComponent<Keeper>();
    LogCapture log;
    Step();
    EXPECT_EQ(caller->updates, 1);
    EXPECT_FALSE(caller->result);
    EXPECT_TRUE(log.Contains("LoadSceneNow(\"Main\") refused", LogLevel::Error));
    EXPECT_NE(m_scenes->FindScene("Extra"), nullptr) << "nothing was unloaded under the pass";
    EXPECT_EQ(m_scenes->FindScene("Main"), nullptr);

    caller->now = false;
    // Going back to 0 makes the next update count as the first again, this time with now false and
    // so through the queued LoadScene.
    caller->updates = 0;
    // The load frees the caller together with its scene, so after the next Step the raw pointer
    // must not be used; the Ref can still be asked whether the component exists.
    Ref<LoadsFromUpdate> callerRef = caller;
    Step();
    EXPECT_FALSE(callerRef) << "the queued load replaced the scene at the end of the frame";
    EXPECT_NE(m_scenes->FindScene("Main"), nullptr);
    EXPECT_EQ(m_scenes->FindScene("Extra"), nullptr);
}

TEST_F(SceneManagerTest, DestroySceneNowInsideAPassIsRefusedAndFlushWaits) {
    ASSERT_TRUE(m_scenes->LoadSceneNow("Extra", false));
    // Tries both ways of freeing objects in the middle of an update pass: destroying the scene its
    // own object lives in, and flushing right after queueing the victim's destruction.
    struct Destroyer : Component {
        bool refused = false;
        Ref<SceneObject> victim;
        void OnUpdate() override {
            // A return of false means the call was refused. Had it gone through, this component
            // would have been freed while its own OnUpdate was still running.
            refused = !sceneObject()->engine().DestroySceneNow(sceneObject()->scene());
            SceneObject::Destroy(victim.get());
            sceneObject()->engine().FlushDestroyed();  // must not free anything mid-pass
        }
    };
    auto* d = SceneObject::Find("ExtraObject")->AddComponent<Destroyer>();
    SceneObject* victim = SceneObject::Create("Victim");
    victim->AddComponent<Keeper>();
    d->victim = victim;
    Ref<SceneObject> watch = victim;
    LogCapture log;
    // The second frame runs the updates again after the victim is gone, so the pass is also
    // exercised with the object removed.
    Step(2);
    EXPECT_TRUE(d->refused);
    EXPECT_TRUE(log.Contains("DestroySceneNow(\"Extra\") refused", LogLevel::Error));
    EXPECT_FALSE(watch) << "the requested destruction still happened, at the end of the frame";
    EXPECT_NE(m_scenes->FindScene("Extra"), nullptr);
}

TEST_F(SceneManagerTest, UnlistedOrBrokenSceneEndsOperationWithError) {
    LogCapture log;
    // Both operations are queued before a single Step and fail at different stages: this one
    // because its name is not listed, the next one while its document is built. Neither failure
    // may keep the other from ending.
    AsyncOperation unlisted = m_scenes->LoadSceneAdditiveAsync("Stage_99");
    AsyncOperation broken = m_scenes->LoadSceneAdditiveAsync("Broken");
    Step();
    // A failed operation also counts as done, so code that waits for isDone() does not wait
    // forever and has to ask failed() for the outcome.
    EXPECT_TRUE(unlisted.isDone());
    EXPECT_TRUE(unlisted.failed());
    EXPECT_TRUE(log.Contains("\"Stage_99\" is not in the project's scene list", LogLevel::Error));
    EXPECT_TRUE(broken.failed());
    EXPECT_TRUE(log.Contains("unknown component type \"Nope\"", LogLevel::Error));
    // The failed build must not leave an empty scene registered under its name.
    EXPECT_EQ(m_scenes->FindScene("Broken"), nullptr);
}

}  // namespace
