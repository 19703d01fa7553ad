// scenecheck: validates every content file: the project settings, each listed scene (types,
// fields, references, layers), every scene file being listed, every template, and the other
// kinds the game loads (ContentChecks: controllers, clips, text tables, materials and shaders,
// files named by path, sounds, solutions); last, the game itself opens its first scene and sets up
// every stage (StageSetUps), so what the game rejects at run time fails the check too.
//
//   scenecheck [CONTENT_DIR]      (default: ./content)
// Exit codes: 0 all content is valid, 1 errors were found (listed on standard error), 2 bad usage.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "runtime/AllTypes.h"
#include "tools/scenecheck/ContentChecks.h"
#include "tools/scenecheck/StageSetUps.h"

namespace fs = std::filesystem;

namespace {

/// Builds one file into a fresh engine stack; collects its errors and the errors its components log.
std::vector<std::string> CheckFile(const std::string& root, const std::string& relative, bool isTemplate) {
    std::vector<std::string> errors;
    engine::LogCapture log;
    {
        engine::Host host(engine::HostConfig::Simulation(root));
        std::string error;
        if (!host.LoadProject(error) || !host.Start(error)) {
            errors.push_back(error);
            return errors;
        }
        engine::Engine& engine = host.engine();
        engine::Json doc;
        if (!engine::SceneFiles::ReadJsonFile(engine::SceneFiles::ContentPath(relative), doc, error)) {
            errors.push_back(error);
            return errors;
        }
        if (isTemplate) {
            if (!engine::SceneFiles::InstantiateTemplate(fs::path(relative).stem().string())) errors.push_back(relative + ": template does not build");
        } else {
            auto result = engine::SceneFiles::Build(engine, engine.activeScene(), doc, relative);
            for (auto& e : result.errors) errors.push_back(e);
        }
    }
    for (auto& line : log.lines())
        if (line.level == engine::LogLevel::Error) errors.push_back(relative + ": " + line.text);
    return errors;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
        std::fprintf(argc > 2 ? stderr : stdout, "usage: scenecheck [CONTENT_DIR]\nExit codes: 0 valid, 1 errors found, 2 bad usage.\n");
        return argc > 2 ? 2 : 0;
    }
    std::string root = argc == 2 ? argv[1] : "content";
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    // The project as a whole: its settings and scene list, read once; each file is then built in
    // a stack of its own.
    engine::Host project(engine::HostConfig::ScenesOnly(root));
    std::string error;
    if (!project.LoadProject(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    strike::RegisterAllTypes();
    const auto& settings = engine::ProjectSettings::Current();
    std::vector<std::string> problems;
    std::set<std::string> listed(settings.scenes.begin(), settings.scenes.end());
    int checked = 0;
    for (const std::string& name : settings.scenes) {
        std::string rel = "scenes/" + name + ".json";
        std::error_code kind;  // a link loop or an overlong name counts as no file
        if (!fs::is_regular_file(engine::SceneFiles::ContentPath(rel), kind)) {
            problems.push_back("project.json: field \"scenes\": \"" + name + "\" has no file " + rel);
            continue;
        }
        for (auto& e : CheckFile(root, rel, false)) problems.push_back(e);
        ++checked;
    }
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(engine::SceneFiles::ContentPath("scenes"), ec)) {
        if (entry.path().extension() != ".json") continue;
        std::string name = entry.path().stem().string();
        if (!listed.count(name)) problems.push_back("scenes/" + name + ".json: not in the project's scene list (it cannot be loaded)");
    }
    for (auto& entry : fs::directory_iterator(engine::SceneFiles::ContentPath("templates"), ec)) {
        if (entry.path().extension() != ".json") continue;
        for (auto& e : CheckFile(root, "templates/" + entry.path().filename().string(), true)) problems.push_back(e);
        ++checked;
    }
    for (auto check : {scenecheck::CheckControllers, scenecheck::CheckClips, scenecheck::CheckTextTables,
                       scenecheck::CheckMaterialsAndShaders, scenecheck::CheckNamedFiles, scenecheck::CheckSounds,
                       scenecheck::CheckSolutions})
        for (auto& e : check(checked)) problems.push_back(e);
    for (auto& e : scenecheck::CheckStageSetUps(root, checked)) problems.push_back(e);
    for (auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    std::printf("scenecheck: %d files checked, %zu problems\n", checked, problems.size());
    return problems.empty() ? 0 : 1;
}
