#include "engine/scene/ProjectSettings.h"

#include <algorithm>

#include "engine/core/EngineServices.h"
#include "engine/core/Layers.h"
#include "engine/scene/SceneFile.h"

namespace engine {

bool ProjectSettings::HasScene(std::string_view name) const {
    return std::find(scenes.begin(), scenes.end(), name) != scenes.end();
}

std::string ProjectSettings::GetString(std::string_view key, std::string fallback) const {
    auto it = settings.find(key);
    if (it == settings.end() || !it->is_string()) return fallback;
    return it->get<std::string>();
}

float ProjectSettings::GetFloat(std::string_view key, float fallback) const {
    auto it = settings.find(key);
    if (it == settings.end() || !it->is_number()) return fallback;
    return it->get<float>();
}

bool ProjectSettings::Load(const std::string& path, std::string& error) {
    nlohmann::json doc;
    if (!SceneFiles::ReadJsonFile(path, doc, error)) return false;
    return FromJson(doc, path, error);
}

bool ProjectSettings::FromJson(const nlohmann::json& doc, const std::string& file, std::string& error) {
    ProjectSettings s;
    if (!doc.is_object()) {
        error = file + ": expected an object";
        return false;
    }
    LayerMask::ResetNames();
    if (doc.contains("layers")) {
        const auto& layers = doc["layers"];
        if (!layers.is_object()) {
            error = file + ": field \"layers\": expected { \"number\": \"name\" }";
            return false;
        }
        for (auto it = layers.begin(); it != layers.end(); ++it) {
            int n = -1;
            try {
                n = std::stoi(it.key());
            } catch (...) {
            }
            if (n < 0 || n >= LayerMask::COUNT || !it.value().is_string()) {
                error = file + ": field \"layers\": entry \"" + it.key() + "\" needs a number 0..31 and a name";
                return false;
            }
            LayerMask::SetLayerName(n, it.value().get<std::string>());
        }
    }
    if (doc.contains("scenes")) {
        if (!doc["scenes"].is_array()) {
            error = file + ": field \"scenes\": expected an array of scene names";
            return false;
        }
        for (auto& n : doc["scenes"]) {
            if (!n.is_string()) {
                error = file + ": field \"scenes\": expected scene names";
                return false;
            }
            s.scenes.push_back(n.get<std::string>());
        }
    }
    s.firstScene = doc.value("firstScene", s.scenes.empty() ? std::string() : s.scenes.front());
    if (!s.firstScene.empty() && !s.HasScene(s.firstScene)) {
        error = file + ": field \"firstScene\": \"" + s.firstScene + "\" is not in the scene list";
        return false;
    }
    if (doc.contains("settings")) s.settings = doc["settings"];
    SetCurrent(std::move(s));
    return true;
}

const ProjectSettings& ProjectSettings::Current() { return EngineServices::Current().settings; }
void ProjectSettings::SetCurrent(ProjectSettings settings) { EngineServices::Current().settings = std::move(settings); }

}  // namespace engine
