// The cached active-in-hierarchy of every object agrees with its definition (its own flag and
// every ancestor's) after each change of a flag or a parent, however the changes are mixed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::SceneObject;

bool ByDefinition(const SceneObject* o) {
    for (const engine::Transform* t = o->transform(); t; t = t->parent())
        if (!t->sceneObject()->activeSelf()) return false;
    return true;
}

class ActiveInHierarchy : public strike::test::EngineFixture {
protected:
    // root ─ a ─ a1 ─ a11
    //      │   └ a2
    //      └ b ─ b1
    // other (a second root)
    void SetUp() override {
        for (const char* name : {"root", "a", "a1", "a11", "a2", "b", "b1", "other"}) objects.push_back(SceneObject::Create(name));
        Parent(1, 0);
        Parent(2, 1);
        Parent(3, 2);
        Parent(4, 1);
        Parent(5, 0);
        Parent(6, 5);
    }
    void Parent(size_t child, size_t parent) { objects[child]->transform()->SetParent(objects[parent]->transform(), false); }
    void ExpectAllAgree(const std::string& after) {
        for (SceneObject* o : objects) EXPECT_EQ(o->activeInHierarchy(), ByDefinition(o)) << o->name() << " after " << after;
    }
    std::vector<SceneObject*> objects;
};

TEST_F(ActiveInHierarchy, AgreesWithItsDefinitionThroughMixedChanges) {
    // A fixed pseudo-random walk of flag flips (with and without notification) and re-parenting
    // (under an inactive parent, to the root, under a descendant's sibling), checked at every step.
    uint32_t seed = 7;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 400; ++step) {
        SceneObject* o = objects[next(static_cast<uint32_t>(objects.size()))];
        std::string what;
        switch (next(3)) {
            case 0:
                o->SetActive(!o->activeSelf());
                what = "SetActive on " + o->name();
                break;
            case 1:
                o->SetActiveWithoutNotify(!o->activeSelf());
                what = "SetActiveWithoutNotify on " + o->name();
                break;
            default: {
                SceneObject* p = next(4) == 0 ? nullptr : objects[next(static_cast<uint32_t>(objects.size()))];
                o->transform()->SetParent(p ? p->transform() : nullptr, next(2) == 0);  // a cycle is refused
                what = "SetParent of " + o->name() + " to " + (p ? p->name() : "none");
                break;
            }
        }
        ExpectAllAgree(what);
        if (HasFailure()) return;
    }
}

TEST_F(ActiveInHierarchy, ComponentsSeeTheChangeInTheirNotifications) {
    // A component's OnDisable / OnEnable reads the new state of its object and of its children.
    struct Probe : engine::Component {
        explicit Probe(SceneObject* c) : child(c) {}
        std::vector<bool> seen;
        SceneObject* child;
        void OnEnable() override { seen.push_back(sceneObject()->activeInHierarchy() && child->activeInHierarchy()); }
        void OnDisable() override { seen.push_back(sceneObject()->activeInHierarchy() || child->activeInHierarchy()); }
    };
    Probe* probe = objects[1]->AddComponent<Probe>(objects[3]);
    objects[0]->SetActive(false);
    objects[0]->SetActive(true);
    EXPECT_EQ(probe->seen, (std::vector<bool>{true, false, true}));  // enable at creation, then off, then on
}

}  // namespace
