// The project settings file ("project.json" at the content root): physics layer names, the scene
// list (only listed scenes can be loaded), the first scene, and free-form settings by key.
//
//   { "layers": { "0": "Default", "8": "Field" }, "scenes": ["Game", "Field_00"],
//     "firstScene": "Game", "settings": { "saveKey": "..." } }
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct ProjectSettings {
    std::vector<std::string> scenes;
    std::string firstScene;
    nlohmann::json settings = nlohmann::json::object();

    bool HasScene(std::string_view name) const;
    /// A setting by key, or fallback when absent or of another type.
    std::string GetString(std::string_view key, std::string fallback = {}) const;
    float GetFloat(std::string_view key, float fallback) const;

    /// Loads the file, names the layers and makes it the current settings (all of the current
    /// engine, see EngineServices); false (with a message) when the file is missing or malformed.
    static bool Load(const std::string& path, std::string& error);
    /// Reads the settings from a parsed document (layers are named too).
    static bool FromJson(const nlohmann::json& doc, const std::string& file, std::string& error);
    /// The current engine's settings (the process defaults with no engine).
    static const ProjectSettings& Current();
    static void SetCurrent(ProjectSettings settings);
};

}  // namespace engine
