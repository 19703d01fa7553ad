// Templates: a template file placed in a scene either builds or is refused with messages that name
// it, leaving no object behind. The template sits beside the shipped ones (which it may place),
// in a copy of the content folder made of links.
#include <filesystem>

#include "engine/scene/SceneFile.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/JsonMutator.h"

STRIKE_FUZZ_JSON_MUTATOR()

namespace {

namespace fs = std::filesystem;

std::string g_templatePath;

// A content folder whose entries link to the shipped ones, but whose templates folder is real.
void MakeContentOverlay() {
    const fs::path shipped = strike::fuzz::ContentRoot();
    const fs::path overlay = fs::path(strike::fuzz::ScratchFolder()) / "content";
    fs::create_directories(overlay / "templates");
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "templates") fs::create_symlink(entry.path(), overlay / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(shipped / "templates"))
        fs::create_symlink(entry.path(), overlay / "templates" / entry.path().filename());
    strike::fuzz::UseContentRoot(overlay.string());
    g_templatePath = (overlay / "templates" / "FuzzTemplate.json").string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    strike::fuzz::InitContent();
    MakeContentOverlay();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace strike::fuzz;
    WriteFile(g_templatePath, Text(data, size));
    engine::SceneFiles::ClearCache();  // the parsed template of the last input
    SceneHost host;
    const size_t before = host.LiveObjects();
    const engine::Json placement = {{"objects", engine::Json::array({{{"template", "FuzzTemplate"}, {"name", "Placed"}}})}};
    const auto result = engine::SceneFiles::Build(host.engine, host.engine.activeScene(), placement, "scenes/Placement.json");
    if (!result.ok) {
        Require(!result.errors.empty(), "a refused template says why");
        for (const std::string& e : result.errors)
            Require(e.find("FuzzTemplate") != std::string::npos, "every message names the template", e);
        Require(result.roots.empty() && host.LiveObjects() == before, "a refused template leaves nothing behind");
        return 0;
    }
    for (int frame = 0; frame < 2; ++frame) host.engine.Frame(1.0f / 60.0f);
    return 0;
}
