// Fuzz smoke of the default build: damaged scene files and save files must give errors, never
// crashes or hangs. STRIKE_FUZZ_ITERATIONS sets the number of damaged inputs per case (default
// 150). The libFuzzer harnesses in fuzz/ go much further (scripts/fuzz.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/scene/SceneFile.h"
#include "runtime/AllTypes.h"
#include "tests/util/SaveTestSupport.h"
#include "util/SaveFile.h"

namespace {

int Iterations() {
    const char* v = std::getenv("STRIKE_FUZZ_ITERATIONS");
    int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 150;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// Flips, drops, repeats or inserts a few bytes.
std::string Damage(std::string text, std::mt19937& rng) {
    std::uniform_int_distribution<int> edits(1, 6);
    for (int e = edits(rng); e > 0 && !text.empty(); --e) {
        size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(rng);
        switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
            case 0: text[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng)); break;
            case 1: text.erase(at, std::uniform_int_distribution<size_t>(1, 16)(rng)); break;
            case 2: text.insert(at, text.substr(at, std::uniform_int_distribution<size_t>(1, 32)(rng))); break;
            default: text.insert(at, 1, "{}[]\",:0-e"[std::uniform_int_distribution<int>(0, 9)(rng)]); break;
        }
    }
    return text;
}

TEST(ContentFuzz, DamagedScenesFailCleanly) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    strike::RegisterAllTypes();
    std::mt19937 rng(1234);
    int parsed = 0, built = 0;
    engine::LogCapture quiet;  // components report their own content errors; those are expected here
    for (const char* scene : {"Stage_03", "Field_00", "Game"}) {
        std::string original = ReadFile(std::string(STRIKE_CONTENT_DIR) + "/scenes/" + scene + ".json");
        ASSERT_FALSE(original.empty());
        for (int i = 0; i < Iterations(); ++i) {
            std::string text = Damage(original, rng);
            engine::Json doc = engine::Json::parse(text, nullptr, false);
            if (doc.is_discarded()) continue;
            ++parsed;
            engine::Host host(engine::HostConfig::Simulation(STRIKE_CONTENT_DIR));
            std::string error;
            ASSERT_TRUE(host.LoadProject(error) && host.Start(error)) << error;
            engine::Engine& engine = host.engine();
            auto result = engine::SceneFiles::Build(engine, engine.activeScene(), doc, scene);
            if (result.ok) {
                ++built;
                for (int f = 0; f < 5; ++f) engine.Frame(1.0f / 60.0f);
            } else {
                EXPECT_FALSE(result.errors.empty());
                EXPECT_TRUE(result.roots.empty());
            }
        }
    }
    // The damage must reach the builder, not only the JSON parser.
    EXPECT_GT(parsed, 0);
    RecordProperty("parsed", parsed);
    RecordProperty("built", built);
}

TEST(ContentFuzz, DamagedSaveFilesAreLoadFailures) {
    const std::string key = "0123456789abcdef";
    const strike::test::TempFolder dir;  // its own per process: side-by-side runs never share it
    const std::string path = dir.File("where.bytes");
    KestrelLib::SaveEntries entries{{"DataVersion", "1"}, {"stage", "3"}, {"name", "a=b"}};
    std::string error;
    ASSERT_TRUE(KestrelLib::SaveFile::Write(path, key, entries, error)) << error;
    std::string original = ReadFile(path);
    std::mt19937 rng(99);
    int rejected = 0;
    for (int i = 0; i < Iterations() * 3; ++i) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << Damage(original, rng);
        KestrelLib::SaveEntries out;
        KestrelLib::SaveLoadResult r = KestrelLib::SaveFile::Read(path, key, out);
        if (r.status != KestrelLib::SaveLoadStatus::Ok) {
            ++rejected;
            EXPECT_TRUE(out.empty());
        }
    }
    EXPECT_GT(rejected, Iterations());  // most damage is detected
}

}  // namespace
