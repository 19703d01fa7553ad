// Removal of destroyed objects at the end of the frame: a surviving parent keeps exactly its
// surviving children, in their order, however many of its children go in one frame; destroyed
// subtrees leave nothing behind in the engine's object list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "tests/support/EngineFixture.h"

namespace strike::test {
namespace {

using engine::SceneObject;

class DestroyFlushTest : public EngineFixture {};

std::vector<std::string> ChildNames(const SceneObject* parent) {
    std::vector<std::string> names;
    for (const engine::Transform* t : parent->transform()->children()) names.push_back(t->sceneObject()->name());
    return names;
}

TEST_F(DestroyFlushTest, SurvivingParentKeepsItsOtherChildrenInOrder) {
    struct Case {
        const char* what;
        std::vector<int> destroy;  // indices of the children destroyed in the same frame
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"none", {}, {"c0", "c1", "c2", "c3", "c4"}},
        {"first", {0}, {"c1", "c2", "c3", "c4"}},
        {"last", {4}, {"c0", "c1", "c2", "c3"}},
        {"every other", {0, 2, 4}, {"c1", "c3"}},
        {"a run in the middle", {1, 2, 3}, {"c0", "c4"}},
        {"all", {0, 1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t before = m_engine->objects().size();
        SceneObject* parent = m_engine->CreateObject("Parent");
        std::vector<SceneObject*> children;
        for (int i = 0; i < 5; ++i) {
            SceneObject* child = m_engine->CreateObject("c" + std::to_string(i));
            child->transform()->SetParent(parent->transform(), false);
            // A grandchild each: a destroyed child takes its own subtree with it.
            m_engine->CreateObject("g" + std::to_string(i))->transform()->SetParent(child->transform(), false);
            children.push_back(child);
        }
        for (int i : c.destroy) SceneObject::Destroy(children[static_cast<size_t>(i)]);
        Step();
        EXPECT_EQ(ChildNames(parent), c.kept);
        for (const engine::Transform* t : parent->transform()->children()) {
            EXPECT_EQ(t->parent(), parent->transform());
            EXPECT_EQ(t->childCount(), 1) << t->sceneObject()->name() << " lost its own child";
        }
        EXPECT_EQ(m_engine->objects().size(), before + 1 + 2 * c.kept.size());
        SceneObject::Destroy(parent);
        Step();
        EXPECT_EQ(m_engine->objects().size(), before);
    }
}

TEST_F(DestroyFlushTest, ObjectsMadeAfterADestroyedOneSurviveItsRemoval) {
    // Removal frees from the newest object back; whatever sits between destroyed objects in the
    // list, older or newer, stays, and the list keeps the order objects were made in.
    std::vector<SceneObject*> made;
    for (int i = 0; i < 6; ++i) made.push_back(m_engine->CreateObject("o" + std::to_string(i)));
    SceneObject::Destroy(made[1]);
    SceneObject::Destroy(made[4]);
    Step();
    std::vector<std::string> left;
    for (const auto& o : m_engine->objects())
        if (o->name().size() == 2 && o->name()[0] == 'o') left.push_back(o->name());
    EXPECT_EQ(left, (std::vector<std::string>{"o0", "o2", "o3", "o5"}));
}

}  // namespace
}  // namespace strike::test
