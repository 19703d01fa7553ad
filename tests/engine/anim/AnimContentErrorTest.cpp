// Bad controller and clip content: one clear message naming the file and field, and an animator
// that then does nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"
#include "tests/engine/anim/AnimFixture.h"

namespace strike::test {
namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::LogCapture;
using engine::LogLevel;

/// A content root of its own below the temporary folder, removed afterwards.
class AnimFilesTest : public AnimFixture {
protected:
    // The base fixture has already cleared the controller cache when this runs, so a controller
    // loaded here comes from the new root. That root holds only what a test writes, so the shipped
    // content, such as the Humanoid controller, can't be found from these tests.
    AnimFilesTest() {
        // The running test's name goes into the path, so tests of this fixture that run at the
        // same time in separate processes don't write over each other's files.
        m_root = std::filesystem::temp_directory_path() /
                 ("anim_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An ofstream does not create missing folders, so both must exist before Write is called.
        // A file for another subfolder needs that folder added here.
        std::filesystem::create_directories(m_root / "anim" / "clips");
        engine::SceneFiles::SetContentRoot(m_root.string());
    }
    // Runs before the base destructor, so the animator system still exists while the folder is
    // removed.
    ~AnimFilesTest() override {
        std::error_code ec;
        // The error_code overload reports failure through ec instead of throwing. An exception
        // leaving a destructor would end the whole test program.
        std::filesystem::remove_all(m_root, ec);
    }
    // The path is relative to the content root, for example "anim/clips/Wave.json". Write a file
    // before the first step or load that needs it, because a failed load is remembered.
    void Write(const std::string& relative, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next line of the test runs.
        std::ofstream(m_root / relative) << text;
    }
    // Set once in the constructor; Write and the destructor both build on it.
    std::filesystem::path m_root;
};

// Two animators name the same missing controller, and a parameter write, a Play and three frames
// each give the load a chance to fail again. A single error is only possible if the failure is
// remembered by controller name, not by animator.
TEST_F(AnimFilesTest, MissingControllerLogsOnceAndTheAnimatorDoesNothing) {
    LogCapture log;
    engine::SceneObject* root = m_engine->CreateObject("Rig");
    m_engine->CreateObject("Arm")->transform()->SetParent(root->transform(), false);
    auto* a1 = root->AddComponent<Animator>();
    auto* a2 = m_engine->CreateObject("Rig2")->AddComponent<Animator>();
    a1->m_controller = a2->m_controller = "Nowhere";
    a1->SetInteger("state", 10);
    a1->Play("Run");
    Step(3);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Nowhere.controller.json", LogLevel::Error));
    // With no controller there is no current state, which shows as hash 0. Code that compares
    // hashes then simply finds no match.
    EXPECT_EQ(a1->GetCurrentAnimatorStateInfo(0).shortNameHash, 0);
    EXPECT_FALSE(a2->IsInTransition(0));
}

// One missing clip is shared by two states, with a good state between them, to show that the
// damage stays with the states that use the clip.
TEST_F(AnimFilesTest, MissingClipIsLoggedOnceNamingTheFileAndTheStatePlaysNothing) {
    Write("anim/Rig.controller.json", R"({ "states": [ { "name": "Idle", "clip": "Ghost" },
        { "name": "Wave", "clip": "Wave" }, { "name": "Ghost2", "clip": "Ghost" } ] })");
    Write("anim/clips/Wave.json", R"({ "tracks": [ { "bone": "Arm", "rotation": [[0, 0, 0, 0], [1, 0, 0, 90]] } ] })");
    LogCapture log;
    engine::SceneObject* root = m_engine->CreateObject("Rig");
    engine::SceneObject* arm = m_engine->CreateObject("Arm");
    arm->transform()->SetParent(root->transform(), false);
    auto* a = root->AddComponent<Animator>();
    a->m_controller = "Rig";
    Step(3);
    EXPECT_TRUE(log.Contains("Ghost.json", LogLevel::Error));
    EXPECT_TRUE(log.Contains("Rig.controller.json", LogLevel::Error));
    // The sum is one error for Ghost.json plus one each for Idle and Ghost2, giving 3. A second
    // attempt to read the file, or a message repeated each frame, would raise it.
    EXPECT_EQ(log.Count(LogLevel::Error), 3) << "the clip file once, then each state that names it";
    // No defaultState is given, so the first state, Idle, is entered even though its clip is
    // missing. It leaves the arm at its rest rotation.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_EQ(arm->transform()->localRotation(), engine::Quaternion::Identity());
    a->Play("Wave");
    // Wave turns the arm from 0 to 90° in 1 s, so 30 frames of 1/60 s reach 45°. One frame is
    // worth 1.5°, so the tolerance of 1° also catches a start that is a frame late.
    Step(30);
    EXPECT_NEAR(arm->transform()->localEulerAngles().z, 45.0f, 1.0f) << "the rest of the controller still works";
}

TEST_F(AnimFilesTest, SyntaxErrorNamesTheFileAndLine) {
    Write("anim/Bad.controller.json", "{ \"states\": [\n  { \"name\": \"Idle\", }\n] }");
    LogCapture log;
    EXPECT_EQ(AnimatorController::Load("Bad"), nullptr);
    // The second load must fail as quietly as it fails surely: null again, but no second message.
    EXPECT_EQ(AnimatorController::Load("Bad"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Bad.controller.json:2:", LogLevel::Error));
}

// One row of the table below. The members point at string literals, which live as long as the
// program, so rows can be copied freely.
struct BadDoc {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters
    // and digits only.
    const char* name;
    const char* json;
    const char* field;  // fragment the message must contain
};

// AnimFixture already brings the gtest base class, so only the parameter interface is added.
// TestWithParam would add a second Test base.
class BadControllerTest : public AnimFixture, public ::testing::WithParamInterface<BadDoc> {};

// The text is parsed before the loader sees it, so every row must be valid JSON; a syntax error
// would throw here instead of testing the field checks. No file is involved, and the name passed
// to FromJson serves to label the message.
TEST_P(BadControllerTest, IsRefusedWithTheFieldNamed) {
    LogCapture log;
    auto c = AnimatorController::FromJson(nlohmann::json::parse(GetParam().json), "bad.controller.json");
    EXPECT_EQ(c, nullptr);
    // Exactly one message is allowed, so a row that breaks two rules may fail here even when the
    // expected field is named.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("bad.controller.json", LogLevel::Error));
    EXPECT_TRUE(log.Contains(GetParam().field, LogLevel::Error)) << log.lines().back().text;
}

// The number rows sit just past what a field can hold. 1e39 is a valid double but above the float
// maximum of about 3.4e38, so it would become infinity. 4294967297 is 2^32 + 1, which would shrink
// to 1 if cut to 32 bits and pass for a real state value. Key rows count entries: a position key
// needs a time and three numbers, so [0, 1, 2] is one short, and a root key also needs a yaw.
// Indices in the expected text start at 0, so rotation[1] is the second key.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadControllerTest,
    ::testing::Values(
        BadDoc{"NoStates", R"({ "parameters": { "state": 0 } })", "states"},
        BadDoc{"StateWithoutName", R"({ "states": [ { "clip": { "length": 1 } } ] })", "states[0].name"},
        BadDoc{"DuplicateState", R"({ "states": [ { "name": "A", "clip": {} }, { "name": "A", "clip": {} } ] })",
               "duplicate state"},
        BadDoc{"UnknownStateField", R"({ "states": [ { "name": "A", "clip": {}, "loops": true } ] })",
               "states[0].loops"},
        BadDoc{"TransitionToNowhere",
               R"({ "states": [ { "name": "A", "clip": {} } ], "transitions": [ { "from": "Any", "to": "B" } ] })",
               "transitions[0].to"},
        BadDoc{"UnknownParameter",
               R"({ "states": [ { "name": "A", "clip": {} } ],
                    "transitions": [ { "from": "Any", "to": "A", "when": { "speed": 1 } } ] })",
               "transitions[0].when.speed"},
        BadDoc{"NonIntegerCondition",
               R"({ "parameters": { "state": 0 }, "states": [ { "name": "A", "clip": {} } ],
                    "transitions": [ { "from": "Any", "to": "A", "when": { "state": 1.5 } } ] })",
               "transitions[0].when.state"},
        BadDoc{"NegativeBlend",
               R"({ "states": [ { "name": "A", "clip": {} } ],
                    "transitions": [ { "from": "A", "to": "A", "blend": -1 } ] })",
               "transitions[0].blend"},
        BadDoc{"BadDefaultState", R"({ "defaultState": "Zed", "states": [ { "name": "A", "clip": {} } ] })",
               "defaultState"},
        BadDoc{"KeysNotAscending",
               R"({ "states": [ { "name": "A", "clip": { "tracks": [ { "bone": "Arm",
                    "rotation": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]] } ] } } ] })",
               "tracks[0].rotation[1]"},
        BadDoc{"KeyWithWrongCount",
               R"({ "states": [ { "name": "A", "clip": { "tracks": [ { "bone": "Arm",
                    "position": [[0, 1, 2]] } ] } } ] })",
               "tracks[0].position[0]"},
        BadDoc{"RootKeyWithoutYaw", R"({ "states": [ { "name": "A", "clip": { "root": [[0, 0, 0, 0]] } } ] })",
               "root[0]"},
        // Values of the wrong JSON type, or numbers the field cannot hold.
        BadDoc{"StateNameNotAString", R"({ "states": [ { "name": 5, "clip": {} } ] })",
               "states[0].name: expected a non-empty name, found an integer"},
        BadDoc{"SpeedAsString", R"({ "states": [ { "name": "A", "clip": {}, "speed": "fast" } ] })",
               "states[0].speed: expected a number, found a string"},
        BadDoc{"SpeedBeyondFloat", R"({ "states": [ { "name": "A", "clip": {}, "speed": 1e300 } ] })",
               "states[0].speed: expected a number from 0 to 1000"},
        BadDoc{"LoopAsNumber", R"({ "states": [ { "name": "A", "clip": {}, "loop": 1 } ] })",
               "states[0].loop: expected true or false, found an integer"},
        BadDoc{"ClipAsNumber", R"({ "states": [ { "name": "A", "clip": 5 } ] })", "states[0].clip: expected a clip name or an inline clip, found an integer"},
        BadDoc{"ParameterBeyondInt", R"({ "parameters": { "state": 4294967297 }, "states": [ { "name": "A", "clip": {} } ] })",
               "parameters.state: expected a whole number from -2147483648 to 2147483647, found 4294967297"},
        BadDoc{"ConditionBeyondInt",
               R"({ "parameters": { "state": 0 }, "states": [ { "name": "A", "clip": {} } ],
                    "transitions": [ { "from": "Any", "to": "A", "when": { "state": -4294967297 } } ] })",
               "transitions[0].when.state: expected a whole number"},
        BadDoc{"BlendBeyondFloat",
               R"({ "states": [ { "name": "A", "clip": {} } ], "transitions": [ { "from": "A", "to": "A", "blend": 1e39 } ] })",
               "transitions[0].blend"},
        BadDoc{"BoneNotAString",
               R"({ "states": [ { "name": "Idle", "clip": { "length": 1 } }, { "name": "B", "clip": { "tracks": [ { "bone": 3 } ] } } ] })",
               "tracks[0].bone: expected a non-empty name, found an integer"},
        // A rotation key of 1e300 degrees would sample as infinity.
        BadDoc{"RotationKeyBeyondFloat",
               R"({ "states": [ { "name": "A", "clip": { "tracks": [ { "bone": "Arm", "rotation": [[0, 1e300, 0, 0]] } ] } } ] })",
               "tracks[0].rotation[0]: expected [time, 3 or 4 numbers] of finite numbers"},
        BadDoc{"ZeroLengthQuaternionKey",
               R"({ "states": [ { "name": "A", "clip": { "tracks": [ { "bone": "Arm", "rotation": [[0, 0, 0, 0, 0]] } ] } } ] })",
               "tracks[0].rotation[0]: a quaternion key of zero length"},
        BadDoc{"PositionKeyBeyondFloat",
               R"({ "states": [ { "name": "A", "clip": { "tracks": [ { "bone": "Arm", "position": [[0, 0, -1e39, 0]] } ] } } ] })",
               "tracks[0].position[0]"},
        BadDoc{"KeyTimeBeyondFloat", R"({ "states": [ { "name": "A", "clip": { "root": [[1e39, 0, 0, 0, 0]] } } ] })", "root[0]"},
        BadDoc{"LengthBeyondFloat", R"({ "states": [ { "name": "A", "clip": { "length": 1e39 } } ] })", "length"}),
    [](const auto& info) { return std::string(info.param.name); });

// The number of entries picks the key's form: five are a time and a quaternion in x, y, z, w
// order, four are a time and Euler degrees. Here y and w are both 0.7071068, which is a 90° turn
// about y, the same as the Euler key on the second track.
TEST_F(AnimFixture, QuaternionKeysAreNormalisedAndMatchEulerKeys) {
    auto doc = nlohmann::json::parse(R"({ "states": [ { "name": "A", "clip": { "tracks": [
        { "bone": "Arm", "rotation": [[0, 0, 0.7071068, 0, 0.7071068]] },
        { "bone": "Other", "rotation": [[0, 0, 90, 0]] } ] } } ] })");
    auto c = AnimatorController::FromJson(doc, "q.controller.json");
    ASSERT_NE(c, nullptr);
    const auto& tracks = c->states[0].clip->tracks;
    // Compares the loaded keys directly, without an animator, so a difference can only come from
    // reading the keys.
    EXPECT_LT(engine::Quaternion::Angle(tracks[0].rotations[0].value, tracks[1].rotations[0].value), 0.01f);
}

}  // namespace
}  // namespace strike::test
