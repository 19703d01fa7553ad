/*
 * Runs the engine's and the game's own loaders over the content folders and turns whatever they
 * reject into lines of text. FilesIn lists a folder as paths relative to the content root; these
 * serve both as names in the messages and, through ContentPath, as the files to open. A loader
 * reports either through an error string or through the engine log, which a LogCapture scoped to
 * one file collects so that each error can be put down to its file. The checks add to the caller's
 * `checked` and do not reset it, so one counter can run through several of them.
 */
#include "tools/scenecheck/ContentChecks.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/MixerAudio.h"
#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneFile.h"
#include "frame/LocalizeTextManager.h"
#include "runtime/SolutionPlayer.h"

namespace scenecheck {
namespace {

namespace fs = std::filesystem;

// The shaders that the engine and the game find by name in code, not through a material.
const char* const SHADERS_NAMED_IN_CODE[] = {"Standard", "Sprites/Default", "Particles/Alpha", "Hidden/ScreenQuad",
                                             "Custom/AfterImageShader"};
// Suffixes of files that content names by path.
const char* const FILE_SUFFIXES[] = {".png", ".wav", ".ogg", ".ttf", ".otf"};

// The files of a content folder with a suffix, as paths relative to the content root, sorted.
std::vector<std::string> FilesIn(const std::string& folder, const std::string& suffix) {
    // With an error code, opening a folder that does not exist gives an empty range instead of
    // throwing, so absent content yields an empty list.
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(engine::SceneFiles::ContentPath(folder), ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code kind;  // a link loop or an overlong name is no file, not a failure of the check
        // The size test demands something before the suffix: a file named just ".json" is skipped.
        if (entry.is_regular_file(kind) && name.size() > suffix.size() && name.ends_with(suffix)) out.push_back(folder + "/" + name);
    }
    // Directory order is unspecified; sorting keeps the order of the problems the same from run to
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

// Reads each JSON file of a content folder with a suffix, counting it in `checked`: a file that
// does not parse adds its syntax error to `problems`; each one that does goes to `check`.
template <typename Check>
void CheckJsonFiles(const std::string& folder, const std::string& suffix, int& checked, Problems& problems, Check check) {
    for (const std::string& file : FilesIn(folder, suffix)) {
        // Counted before parsing, so a file that fails still shows in the total.
        ++checked;
        engine::Json doc;
        std::string error;
        if (!engine::SceneFiles::ReadJsonFile(engine::SceneFiles::ContentPath(file), doc, error)) {
            problems.push_back(error);
            continue;
        }
        check(file, doc);
    }
}

// Only lines of level Error become problems; warnings are dropped. The capture must already exist
// while the file loads.
void AddLoggedErrors(const engine::LogCapture& log, const std::string& file, Problems& problems) {
    for (const auto& line : log.lines())
        if (line.level == engine::LogLevel::Error) problems.push_back(file + ": " + line.text);
}

// Every string value below `j`, with the key it was found under ("" inside arrays).
void CollectStrings(const engine::Json& j, const std::string& key, std::vector<std::pair<std::string, std::string>>& out) {
    // Array elements keep the key of their array: {"icons": ["a.png", "b.png"]} gives both strings
    // under "icons". Numbers, booleans and nulls match no branch and are passed over.
    if (j.is_string()) out.emplace_back(key, j.get<std::string>());
    else if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) CollectStrings(it.value(), it.key(), out);
    else if (j.is_array())
        for (const auto& v : j) CollectStrings(v, key, out);
}

bool LooksLikeContentPath(const std::string& s) {
    if (s.starts_with("textures/") || s.starts_with("sounds/") || s.starts_with("materials/")) return true;
    // Each suffix is four characters long, so a bare ".png" does not count as a path, while
    // "a.png" does. The comparison is case-sensitive.
    return std::any_of(std::begin(FILE_SUFFIXES), std::end(FILE_SUFFIXES),
                       [&](const char* suffix) { return s.size() > 4 && s.ends_with(suffix); });
}

}  // namespace

Problems CheckControllers(int& checked) {
    Problems problems;
    CheckJsonFiles("anim", ".controller.json", checked, problems, [&](const std::string& file, const engine::Json& doc) {
        engine::LogCapture log;
        const auto controller = engine::AnimatorController::FromJson(doc, file);
        AddLoggedErrors(log, file, problems);
        // The general message is added only when the build failed without logging an error, so a
        // logged failure is not reported a second time.
        if (!controller && log.Count(engine::LogLevel::Error) == 0) problems.push_back(file + ": does not build");
    });
    return problems;
}

Problems CheckClips(int& checked) {
    Problems problems;
    CheckJsonFiles("anim/clips", ".json", checked, problems, [&](const std::string& file, const engine::Json& doc) {
        engine::LogCapture log;
        std::string error;
        // The loader's own message is used as it stands; the file name is put in front only when
        // that message is empty.
        if (!engine::AnimationClip::FromJson(doc, file, error)) problems.push_back(error.empty() ? file + ": not a clip" : error);
        AddLoggedErrors(log, file, problems);
    });
    return problems;
}

Problems CheckTextTables(int& checked) {
    Problems problems;
    std::map<std::string, std::set<std::string>> keysByFile;
    for (const std::string& file : FilesIn("resources/Text", ".txt")) {
        ++checked;
        std::string text, error;
        if (!engine::ReadFile(engine::SceneFiles::ContentPath(file), text, error)) {
            problems.push_back(error);
            continue;
        }
        std::map<std::string, std::string, std::less<>> table;
        std::string duplicate;
        // On failure `duplicate` holds the repeated key. The file is then left out of the
        // comparison below, where its partly read table would bring a false report for each entry
        // after that point.
        if (!BaseSystem::LocalizeTextManager::ParseTable(text, table, duplicate)) {
            problems.push_back(file + ": the key \"" + duplicate + "\" occurs twice (the game stops reading there)");
            continue;
        }
        // This creates the file's set even if its table is empty, so an empty table is still
        // compared and reported for each key the others have.
        auto& keys = keysByFile[file];
        for (const auto& [key, value] : table) keys.insert(key);
    }
    // Every key of one language's table is in every other's: a missing one shows as its key.
    std::set<std::string> all;
    // The union of all tables is the yardstick, no language being the master. With {a, b} in one
    // file and {a} in another, the union is {a, b} and the second file is reported for b.
    for (const auto& [file, keys] : keysByFile) all.insert(keys.begin(), keys.end());
    for (const auto& [file, keys] : keysByFile)
        for (const std::string& key : all)
            if (!keys.count(key)) problems.push_back(file + ": has no entry \"" + key + "\" (another language has one)");
    return problems;
}

Problems CheckMaterialsAndShaders(int& checked) {
    Problems problems;
    for (const std::string& file : FilesIn("materials", ".json")) {
        ++checked;
        // Materials load by bare name: "materials/Wall.json" becomes "Wall".
        const std::string name = fs::path(file).stem().string();
        engine::LogCapture log;
        if (!engine::Material::Load(name) && log.Count(engine::LogLevel::Error) == 0) problems.push_back(file + ": does not load");
        AddLoggedErrors(log, file, problems);
    }
    for (const char* shader : SHADERS_NAMED_IN_CODE) {
        ++checked;
        if (!engine::Shader::Find(shader))
            problems.push_back("shaders/" + std::string(shader) + ": the program uses this shader; its .vert and .frag are missing");
    }
    return problems;
}

Problems CheckNamedFiles(int& checked) {
    Problems problems;
    std::vector<std::string> files = FilesIn("scenes", ".json");
    for (const std::string& t : FilesIn("templates", ".json")) files.push_back(t);
    for (const std::string& m : FilesIn("materials", ".json")) files.push_back(m);
    for (const std::string& file : files) {
        ++checked;
        engine::Json doc;
        std::string error;
        if (!engine::SceneFiles::ReadJsonFile(engine::SceneFiles::ContentPath(file), doc, error)) continue;  // reported elsewhere
        std::vector<std::pair<std::string, std::string>> strings;
        CollectStrings(doc, "", strings);
        for (const auto& [key, value] : strings) {
            // Skips free text that might look like a path. Strings in an array under "comment" are
            // skipped too, but those in a nested object carry their own keys and are checked.
            if (key == "comment") continue;
            std::string path;
            // A material is named without folder or suffix, so "Wall" is looked up as
            // "materials/Wall.json". An empty name leaves `path` empty and is passed over.
            if (key == "m_material" && !value.empty()) path = "materials/" + value + ".json";
            else if (LooksLikeContentPath(value)) path = value;
            if (path.empty()) continue;
            std::error_code ec;
            // A directory, or a path that cannot be examined, also counts as missing; the error
            // code keeps the latter from throwing.
            if (!fs::is_regular_file(engine::SceneFiles::ContentPath(path), ec))
                problems.push_back(file + ": field \"" + key + "\" names " + path + ", which does not exist");
        }
    }
    return problems;
}

Problems CheckSounds(int& checked) {
    Problems problems;
    std::error_code ec;
    const std::string folder = engine::SceneFiles::ContentPath("sounds");
    // Content without a sound folder is accepted, with nothing counted.
    if (!fs::is_directory(folder, ec)) return problems;
    // Unlike the other checks, this one goes down into subfolders, hence the relative path in the
    // messages.
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        const std::string file = "sounds/" + fs::relative(entry.path(), folder, ec).string();
        const std::string suffix = entry.path().extension().string();
        if (suffix != ".wav" && suffix != ".ogg") continue;
        ++checked;
        std::string error;
        if (!engine::MixerAudio::CheckSoundFile(entry.path().string(), error)) problems.push_back(file + ": " + error);
    }
    return problems;
}

// The events read are thrown away: a solution is tested for being readable, not for clearing its
// stage.
Problems CheckSolutions(int& checked) {
    Problems problems;
    for (const std::string& file : FilesIn("solutions", ".json")) {
        ++checked;
        std::vector<strike::SolutionPlayer::Event> events;
        std::string error;
        if (!strike::SolutionPlayer::ReadFile(engine::SceneFiles::ContentPath(file), events, error)) problems.push_back(error);
    }
    return problems;
}

}  // namespace scenecheck
