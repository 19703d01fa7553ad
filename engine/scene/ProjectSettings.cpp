/*
 * Reads the project settings document, checks it as a whole and publishes the result as the
 * current engine's settings. Load turns the file into JSON and hands it to FromJson, which fills a
 * local copy, gathers problems and then names the layers and calls SetCurrent only when nothing
 * failed. Layer names live in LayerMask, not in the struct, so both stores are updated together
 * there. The getters check a setting's type at each read and answer a missing or mistyped key with
 * the caller's fallback.
 */
#include "engine/scene/ProjectSettings.h"

#include <algorithm>
#include <charconv>

#include "engine/core/EngineServices.h"
#include "engine/core/JsonRead.h"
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
    // JsonRead::Float returns an empty string on success and the reason otherwise. The reason is
    // dropped here, so a setting of the wrong type looks the same as an absent one.
    float value = fallback;
    if (it == settings.end() || !JsonRead::Float(*it, value).empty()) return fallback;
    return value;
}

bool ProjectSettings::Load(const std::string& path, std::string& error) {
    nlohmann::json doc;
    if (!SceneFiles::ReadJsonFile(path, doc, error)) return false;
    return FromJson(doc, path, error);
}

bool ProjectSettings::FromJson(const nlohmann::json& doc, const std::string& file, std::string& error) {
    // Everything is read and checked first; layer names and the current settings change only
    // when the whole file is good.
    ProjectSettings s;
    JsonErrors errors(file);
    JsonFields fields(doc, "", errors);
    fields.OnlyKeys({"layers", "scenes", "firstScene", "settings", "comment"});
    std::vector<std::pair<int, std::string>> layerNames;
    if (const Json* layers = fields.Find("layers")) {
        if (!layers->is_object()) errors.Fail("layers", "expected { \"number\": \"name\" }, found " + JsonRead::TypeName(*layers));
        else
            for (auto it = layers->begin(); it != layers->end(); ++it) {
                // The whole key must be a number: "8" gives 8, while "8a" stops before the end, an
                // empty key sets ec, and "-1" parses but fails the range test.
                int n = -1;
                const std::string& key = it.key();
                auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
                std::string name;
                if (ec != std::errc() || end != key.data() + key.size() || n < 0 || n >= LayerMask::COUNT)
                    errors.Fail("layers." + key, "expected a layer number 0.." + std::to_string(LayerMask::COUNT - 1) + " as the key");
                else if (std::string why = JsonRead::Name(it.value(), name); !why.empty())
                    errors.Fail("layers." + key, why);
                else layerNames.emplace_back(n, std::move(name));
            }
    }
    if (const Json* scenes = fields.Find("scenes")) {
        if (!scenes->is_array()) errors.Fail("scenes", "expected an array of scene names, found " + JsonRead::TypeName(*scenes));
        else
            for (size_t i = 0; i < scenes->size(); ++i) {
                std::string name;
                if (std::string why = JsonRead::Name((*scenes)[i], name); !why.empty())
                    errors.Fail("scenes[" + std::to_string(i) + "]", why);
                else s.scenes.push_back(std::move(name));
            }
    }
    // Without a firstScene entry the first listed scene is used, so ["Game", "Field_00"] starts
    // with "Game". With no scenes either, it stays empty, which the check below accepts.
    s.firstScene = s.scenes.empty() ? std::string() : s.scenes.front();
    if (fields.Optional("firstScene", s.firstScene) && !s.firstScene.empty() && !s.HasScene(s.firstScene))
        errors.Fail("firstScene", "\"" + s.firstScene + "\" is not in the scene list");
    if (const Json* settings = fields.Find("settings")) {
        if (!settings->is_object()) errors.Fail("settings", "expected an object, found " + JsonRead::TypeName(*settings));
        else s.settings = *settings;
    }
    if (!errors.ok()) {
        error = errors.first();
        return false;
    }
    // Names are reset first, or a layer named by the previous settings but absent from this file
    // would keep its old name.
    LayerMask::ResetNames();
    for (auto& [n, name] : layerNames) LayerMask::SetLayerName(n, name);
    SetCurrent(std::move(s));
    return true;
}

const ProjectSettings& ProjectSettings::Current() { return EngineServices::Current().settings; }
void ProjectSettings::SetCurrent(ProjectSettings settings) { EngineServices::Current().settings = std::move(settings); }

}  // namespace engine
