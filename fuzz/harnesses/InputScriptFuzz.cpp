// Input scripts: any input either loads events from frame 1 on, or is refused with a message
// naming the file.
#include "fuzz/FuzzSupport.h"
#include "fuzz/JsonMutator.h"
#include "runtime/InputScript.h"

STRIKE_FUZZ_JSON_MUTATOR()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace strike::fuzz;
    const std::string path = WriteInput(data, size, "FuzzScript.json");
    strike::InputScript script;
    std::string error;
    if (!script.Load(path, error)) {
        Require(error.find("FuzzScript.json") != std::string::npos, "the message names the file", error);
        return 0;
    }
    for (const auto& event : script.events()) Require(event.frame >= 1, "events count frames from 1");
    return 0;
}
