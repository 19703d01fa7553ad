// Animation controllers: any input either builds a controller or logs errors that name the file.
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/JsonMutator.h"

STRIKE_FUZZ_JSON_MUTATOR()

STRIKE_FUZZ_INIT_CONTENT()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace strike::fuzz;
    engine::Json doc;
    if (!ReadInputJson(data, size, "Fuzz.controller.json", doc)) return 0;
    // The capture must exist before the build, since the checks below read the lines logged while
    // FromJson runs.
    engine::LogCapture log;
    const auto controller = engine::AnimatorController::FromJson(doc, "anim/Fuzz.controller.json");
    int errors = 0;
    // Error lines are checked whether or not a controller was built; their count matters only when
    // there is none.
    for (const auto& line : log.lines()) {
        if (line.level != engine::LogLevel::Error) continue;
        ++errors;
        Require(line.text.find("Fuzz.controller.json") != std::string::npos || line.text.find("clips/") != std::string::npos,
                "every error names the controller or the clip it reads", line.text);
    }
    if (!controller) {
        Require(errors > 0, "a refused controller logs why");
        return 0;
    }
    // A controller without states passes with any default index. With 3 states the index must be
    // 0, 1 or 2.
    Require(controller->states.empty() ||
                (controller->defaultState >= 0 && controller->defaultState < static_cast<int>(controller->states.size())),
            "the default state of a built controller is one of its states");
    return 0;
}
