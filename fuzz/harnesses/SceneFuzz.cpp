// Scene files: any input either builds (and survives two frames) or is refused with messages
// that all name the file, leaving no object behind.
#include "engine/scene/SceneFile.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/JsonMutator.h"

STRIKE_FUZZ_JSON_MUTATOR()

STRIKE_FUZZ_INIT_CONTENT()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace strike::fuzz;
    engine::Json doc;
    if (!ReadInputJson(data, size, "FuzzScene.json", doc)) return 0;
    SceneHost host;
    const size_t before = host.LiveObjects();
    const auto result = engine::SceneFiles::Build(host.engine, host.engine.activeScene(), doc, "scenes/FuzzScene.json");
    if (!result.ok) {
        Require(!result.errors.empty(), "a refused scene says why");
        for (const std::string& e : result.errors)
            Require(e.find("scenes/FuzzScene.json") != std::string::npos, "every message names the file", e);
        Require(result.roots.empty() && host.LiveObjects() == before, "a refused scene leaves nothing behind");
        return 0;
    }
    for (int frame = 0; frame < 2; ++frame) host.engine.Frame(1.0f / 60.0f);
    return 0;
}
