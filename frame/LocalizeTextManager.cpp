/*
 * Loads one language's table of texts from a text resource and answers lookups by key from it.
 * Setup, the first frame and FinishLoading all lead to CoSetup, which picks the language, reads
 * the resource, lets ParseTable fill a local table and moves that into m_textBox, where Get and
 * Find search. m_language changes when a load starts but m_setuped only when one succeeds, so a
 * language can be set while no table, or an earlier one, is in use.
 */
#include "frame/LocalizeTextManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Resources.h"

namespace BaseSystem {

engine::Ref<LocalizeTextManager> LocalizeTextManager::ms_instance;

engine::SceneObject* LocalizeTextManager::Create() {
    if (!ms_instance) engine::SceneObject::Create("LocalizeTextManager")->AddComponent<LocalizeTextManager>();
    return ms_instance->sceneObject();
}

void LocalizeTextManager::OnCreate() {
    ms_instance = this;
    sceneObject()->engine().MarkSurviveLoads(sceneObject());
}

// The check matters when a second component has taken over ms_instance: destroying the older one
// must not clear the newer registration.
void LocalizeTextManager::OnDestroy() {
    if (ms_instance.get() == this) ms_instance.Reset();
}

engine::SystemLanguage LocalizeTextManager::DeviceLanguage() const {
    if (auto* device = sceneObject()->engine().FindSubsystem<engine::Device>()) return device->state().language;
    return engine::SystemLanguage::English;
}

void LocalizeTextManager::OnFirstFrame() {
    if (m_language) return;  // a language was chosen before this first frame
    Setup(DeviceLanguage(), false);
}

const char* LocalizeTextManager::LanguageName(engine::SystemLanguage lang) {
    return lang == engine::SystemLanguage::Japanese ? "Japanese" : "English";
}

void LocalizeTextManager::Setup(engine::SystemLanguage lang, bool isAsync) {
    // m_language is written at the start of a load, so asking again for a language that is still
    // loading starts nothing.
    if (m_language && *m_language == lang) return;
    StartTask(CoSetup(lang, isAsync));
}

void LocalizeTextManager::ChangeLanguage(engine::SystemLanguage lang) { Setup(lang, false); }

void LocalizeTextManager::FinishLoading() {
    if (m_setuped) return;
    const bool chosen = m_language.has_value();
    // Counts as a new load, so an asynchronous one still waiting finds its number outdated and
    // stops. The reset below must come after CoSetup has written m_language, which relies on
    // StartTask running this load before it returns.
    StartTask(CoSetup(chosen ? *m_language : DeviceLanguage(), false));
    if (!chosen) m_language.reset();  // the first frame still sets up the device's language
}

std::optional<std::string> LocalizeTextManager::Get(std::string_view textKey) const {
    // The map's std::less<> compares a string_view with the keys directly, so a lookup builds no
    // temporary string.
    auto it = m_textBox.find(textKey);
    if (it == m_textBox.end()) return std::nullopt;
    return it->second;
}

const std::string* LocalizeTextManager::Find(std::string_view textKey) const {
    auto it = m_textBox.find(textKey);
    return it == m_textBox.end() ? nullptr : &it->second;
}

bool LocalizeTextManager::ParseTable(std::string_view text, std::map<std::string, std::string, std::less<>>& table,
                                     std::string& duplicateKey) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // One past the size ends the loop; a start equal to the size still passes and gives an
        // empty last line, skipped for want of a comma.
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        size_t comma = line.find(',');
        if (comma == std::string_view::npos) continue;
        std::string key(line.substr(0, comma));
        // The value comes from the whole line: markers first, then the key and its comma are cut
        // by the key's length measured before the replacement.
        std::string value;
        value.reserve(line.size());
        for (size_t i = 0; i < line.size();) {
            if (line.compare(i, 4, "<br>") == 0) {
                value.push_back('\n');
                i += 4;
            } else {
                value.push_back(line[i++]);
            }
        }
        value.erase(0, std::min(value.size(), key.size() + 1));
        // For the line k,"a<br>b" the cut above removed 2 characters, k and the comma; trimming
        // the quotes leaves a and b on two lines. Quotes inside the value stay, and a value of
        // nothing but quotes becomes empty.
        size_t first = value.find_first_not_of('"');
        if (first == std::string::npos) value.clear();
        else {
            size_t last = value.find_last_not_of('"');
            value = value.substr(first, last - first + 1);
        }
        // An empty key counts too: two lines that begin with a comma are duplicates. Entries read
        // before the clash remain in the table, which CoSetup then discards.
        if (table.count(key)) {
            duplicateKey = key;
            return false;
        }
        table.emplace(std::move(key), std::move(value));
    }
    return true;
}

engine::FrameTask LocalizeTextManager::CoSetup(engine::SystemLanguage lang, bool isAsync) {
    // Example: load 1 waits for Japanese while load 2 reads English at once; when load 1 resumes,
    // 1 differs from 2 and it ends without touching the texts.
    const int load = ++m_loadsStarted;
    m_language = engine::SystemLanguage::English;
    for (auto supported : SupportedLanguageTable)
        if (supported == lang) {
            m_language = supported;
            break;
        }
    std::string name = std::string("Text/") + BASE_CSV_NAME + LanguageName(*m_language);
    std::string text;
    if (isAsync) {
        engine::Resources::TextRequest request = engine::Resources::LoadTextAsync(name);
        co_await request.operation;
        if (!request.result->found) co_return;
        text = std::move(request.result->text);
    } else if (!engine::Resources::LoadText(name, text)) {
        co_return;
    }
    // A load started after this one has the last word.
    if (load != m_loadsStarted) co_return;
    // Read into a table of its own: the texts in use stay whole until the new table replaces them.
    std::map<std::string, std::string, std::less<>> table;
    std::string duplicate;
    if (!ParseTable(text, table, duplicate)) {
        engine::Log::Error("LocalizeTextManager: the key \"" + duplicate + "\" occurs twice in " + name +
                           "; the table is not used");
        co_return;
    }
    // Nothing suspends between the check of the load number and this move, so no other load can
    // come in between.
    m_textBox = std::move(table);
    m_setuped = true;
}

}  // namespace BaseSystem
