// Project settings: any input either loads or is refused with a message naming the file.
#include "engine/scene/ProjectSettings.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/JsonMutator.h"

STRIKE_FUZZ_JSON_MUTATOR()

STRIKE_FUZZ_INIT_CONTENT()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace strike::fuzz;
    // The input goes through a real file because Load takes a path, not a parsed document.
    const std::string path = WriteInput(data, size, "project.json");
    std::string error;
    if (!engine::ProjectSettings::Load(path, error)) {
        Require(error.find("project.json") != std::string::npos, "the message names the file", error);
        return 0;
    }
    // Load hands its result over through Current(), so the settings are read only after it has
    // returned true.
    const auto& settings = engine::ProjectSettings::Current();
    // An empty first scene is accepted; a set one must be listed.
    Require(settings.firstScene.empty() || settings.HasScene(settings.firstScene),
            "a loaded first scene is in the scene list", settings.firstScene);
    return 0;
}
