// The shipped scenes stay within the limits their loaders check, and the same scenes with one
// count or one number pushed past what its field can take are refused as a whole, naming the spot.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "runtime/AllTypes.h"
#include "tests/support/EngineFixture.h"

namespace strike::test {
namespace {

using engine::Json;

class ContentLimits : public EngineFixture {
protected:
    ContentLimits() {
        std::string error;
        EXPECT_TRUE(engine::ProjectSettings::Load(engine::SceneFiles::ContentPath("project.json"), error)) << error;
        RegisterAllTypes();
    }
    static Json Shipped(const std::string& scene) {
        Json doc;
        std::string error;
        EXPECT_TRUE(engine::SceneFiles::ReadJsonFile(engine::SceneFiles::ContentPath("scenes/" + scene + ".json"), doc, error))
            << error;
        return doc;
    }
    /// Sets `field` of the first component of `type` found anywhere in the document; false if none.
    static bool SetComponentField(Json& objects, const std::string& type, const std::string& field, const Json& value) {
        for (Json& o : objects) {
            if (o.contains("components"))
                for (Json& c : o["components"])
                    if (c.value("type", "") == type) {
                        c[field] = value;
                        return true;
                    }
            if (o.contains("children") && SetComponentField(o["children"], type, field, value)) return true;
        }
        return false;
    }
    /// A stage places its defenders from the template that carries their components: the setting
    /// then goes on the first placement of that template, as a stage file sets one. False if none.
    static bool SetOnFirstPlacement(Json& objects, const std::string& templ, const std::string& type, const std::string& field,
                                    const Json& value) {
        for (Json& o : objects) {
            if (o.value("template", "") == templ) {
                o["components"].push_back({{"type", type}, {field, value}});
                return true;
            }
            if (o.contains("children") && SetOnFirstPlacement(o["children"], templ, type, field, value)) return true;
        }
        return false;
    }
    engine::SceneFiles::LoadResult Build(const Json& doc) {
        return engine::SceneFiles::Build(*m_engine, m_engine->activeScene(), doc, "scenes/patched.json");
    }
};

TEST_F(ContentLimits, ShippedGameAndStageLoadWithinTheLimits) {
    for (const char* scene : {"Game", "Stage_00"}) {
        auto r = Build(Shipped(scene));
        EXPECT_TRUE(r.ok) << scene << ": " << (r.errors.empty() ? "" : r.errors.front());
    }
}

struct Push {
    const char* scene;
    const char* type;
    const char* field;
    const char* value;    // JSON text
    const char* message;  // fragment the first error must hold
};

class ContentPastItsLimits : public ContentLimits, public ::testing::WithParamInterface<Push> {};

TEST_P(ContentPastItsLimits, IsRefusedNamingTheField) {
    const Push& p = GetParam();
    Json doc = Shipped(p.scene);
    ASSERT_TRUE(SetComponentField(doc["objects"], p.type, p.field, Json::parse(p.value)) ||
                SetOnFirstPlacement(doc["objects"], "Defender", p.type, p.field, Json::parse(p.value)))
        << "the shipped " << p.scene << " has no " << p.type;
    size_t before = m_engine->objects().size();
    auto r = Build(doc);
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.errors.empty());
    EXPECT_NE(r.errors.front().find(std::string("field \"") + p.field + "\": " + p.message), std::string::npos)
        << r.errors.front();
    EXPECT_EQ(m_engine->objects().size(), before) << "nothing of the scene is left";
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ContentPastItsLimits,
    ::testing::Values(
        // Each would allocate without bound (or overflow a count) if it were taken.
        Push{"Game", "ShootLine", "m_lineCountMax", "2147483647", "expected a whole number from 0 to 1000, found 2147483647"},
        Push{"Stage_00", "AfterImageEffect", "m_count", "2147483647", "expected a whole number from 0 to 32, found 2147483647"},
        Push{"Stage_00", "AfterImageEffect", "m_count", "-1", "expected a whole number from 0 to 32, found -1"},
        // Numbers no float holds.
        Push{"Game", "ShootLine", "m_lineLength", "1e300", "expected a number from"},
        Push{"Stage_00", "AfterImageEffect", "m_interval", "-1e39", "expected a number from"}),
    [](const auto& info) { return std::string(info.param.type) + "_" + info.param.field + "_" + std::to_string(info.index); });

}  // namespace
}  // namespace strike::test
