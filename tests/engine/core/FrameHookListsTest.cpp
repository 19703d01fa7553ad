// The frame passes visit only the components whose type overrides the pass's hook, and in the
// order the components were added, whatever mix of hooks the components have.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Tagged : public Component {
public:
    std::string tag;
};

class UpdateOnly : public Tagged {
public:
    void OnUpdate() override { g_calls.push_back(tag + ".update"); }
};

// Inherits its update from UpdateOnly and adds the after-update and GUI hooks.
class UpdateAfterGui : public UpdateOnly {
public:
    void OnAfterUpdate() override { g_calls.push_back(tag + ".after"); }
    void OnGui() override { g_calls.push_back(tag + ".gui"); }
};

class AfterOnly : public Tagged {
public:
    void OnAfterUpdate() override { g_calls.push_back(tag + ".after"); }
};

class NoFrameHooks : public Tagged {};

// Its update turns objects on and off: the rest of the same pass sees the change.
class Switcher : public Tagged {
public:
    std::vector<SceneObject*> turnOn, turnOff;
    void OnUpdate() override {
        g_calls.push_back(tag + ".update");
        for (SceneObject* o : turnOn) o->SetActive(true);
        for (SceneObject* o : turnOff) o->SetActive(false);
        turnOn.clear();
        turnOff.clear();
    }
};

TEST(FrameHooksOf, InheritedOverridesCountAndMissingOnesDoNot) {
    struct Case {
        const char* type;
        uint8_t hooks, expected;
    } cases[] = {
        {"UpdateOnly", FrameHooksOf<UpdateOnly>(), HOOK_UPDATE},
        {"UpdateAfterGui", FrameHooksOf<UpdateAfterGui>(), ALL_FRAME_HOOKS},
        {"AfterOnly", FrameHooksOf<AfterOnly>(), HOOK_AFTER_UPDATE},
        {"NoFrameHooks", FrameHooksOf<NoFrameHooks>(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.hooks, c.expected) << c.type;
}

class FrameHookLists : public strike::test::EngineFixture {
protected:
    void SetUp() override { g_calls.clear(); }

    template <class T>
    T* Add(const char* tag, SceneObject* o = nullptr) {
        T* c = (o ? o : SceneObject::Create(tag))->AddComponent<T>();
        c->tag = tag;
        return c;
    }
};

TEST_F(FrameHookLists, PassesKeepTheOrderOfAdditionAcrossMixedHooks) {
    TypeRegistry::Instance().Register<AfterOnly>("FrameHookListsTest.AfterOnly");
    Add<UpdateOnly>("a");
    Add<NoFrameHooks>("b");
    Add<UpdateAfterGui>("c");
    // Built by the registry (as scene loads do) and attached without running OnCreate.
    SceneObject* d = SceneObject::Create("d");
    Component* made = d->Attach(TypeRegistry::Instance().Create("FrameHookListsTest.AfterOnly"), true);
    static_cast<AfterOnly*>(made)->tag = "d";
    // Built outside AddComponent and the registry: its type is unknown, so every pass visits it.
    auto direct = std::make_unique<UpdateAfterGui>();
    direct->tag = "e";
    SceneObject::Create("e")->Attach(std::move(direct), true);
    Add<UpdateOnly>("f");

    EXPECT_EQ(made->frameHooks(), HOOK_AFTER_UPDATE);
    Step();
    const std::vector<std::string> expected = {"a.update", "c.update", "e.update", "f.update",
                                               "c.after",  "d.after",  "e.after"};
    EXPECT_EQ(g_calls, expected) << "without a GUI layer no GUI pass runs";

    // A destroyed component leaves every list; the others keep their places.
    SceneObject::Destroy(SceneObject::Find("c"));
    Step();
    g_calls.clear();
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.update", "e.update", "f.update", "d.after", "e.after"}));

    g_calls.clear();
    m_engine->RunGuiPass();  // as a GUI layer runs it
    EXPECT_EQ(g_calls, (std::vector<std::string>{"e.gui"}));
}

TEST_F(FrameHookLists, ActivationDuringAPassIsSeenByTheRestOfThatPass) {
    auto* early = Add<UpdateOnly>("early");
    auto* switcher = Add<Switcher>("switch");
    auto* late = Add<UpdateOnly>("late");
    auto* goner = Add<UpdateOnly>("goner");
    Step();  // all started
    early->sceneObject()->SetActive(false);
    late->sceneObject()->SetActive(false);
    // Turned on: "early" comes before the switcher, so its turn in this pass is over; "late"
    // comes after and is called. Turned off: "goner" is skipped.
    switcher->turnOn = {early->sceneObject(), late->sceneObject()};
    switcher->turnOff = {goner->sceneObject()};
    g_calls.clear();
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"switch.update", "late.update"}));
    g_calls.clear();
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early.update", "switch.update", "late.update"}));
}

}  // namespace
