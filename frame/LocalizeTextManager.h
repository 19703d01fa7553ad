// LocalizeTextManager: one table of texts for the device language, read from the text resource
// "Text/" + "TextQMV07_" + "English" or "Japanese", answering lookups by key. Persistent; the
// system manager creates it. Every language but Japanese falls back to English.
//
// Table lines: the key is the text before the first comma; the value is the rest of the line with
// "<br>" turned into line feeds and the double quotes at both ends removed. Lines without a comma
// are skipped. A table with a key that occurs twice is refused with an error. A table set up later
// (another language) replaces the one in use once it has been read whole; until then, and when it
// cannot be read, the texts in use stay.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/platform/Device.h"

namespace BaseSystem {

class LocalizeTextManager : public engine::Component {
public:
    static constexpr const char* BASE_CSV_NAME = "TextQMV07_";
    const std::array<engine::SystemLanguage, 2> SupportedLanguageTable{engine::SystemLanguage::English,
                                                                       engine::SystemLanguage::Japanese};

    /// Creates the object "LocalizeTextManager" with this component once; returns the object.
    static engine::SceneObject* Create();
    static LocalizeTextManager* Instance() { return ms_instance.get(); }

    /// Starts loading the table of `lang` unless that language is the one last started; of loads
    /// that overlap, the one started last is used.
    void Setup(engine::SystemLanguage lang, bool isAsync);
    /// Replaces the table with the one of `lang`, read at once (the texts in use stay when it cannot
    /// be read); labels filled before keep their text. The player's language choice goes through here.
    void ChangeLanguage(engine::SystemLanguage lang);
    /// Reads the table of the language last set up (or the device's, which the first frame then
    /// sets up as before) at once when none is in use yet: a screen built by code before the load
    /// ends needs its texts now. A load under way is dropped.
    void FinishLoading();
    /// The text of a key, or nothing when the table has no such key.
    std::optional<std::string> Get(std::string_view textKey) const;
    /// The text of a key without a copy, or nullptr; valid until the next table is set up.
    const std::string* Find(std::string_view textKey) const;
    bool IsReady() const { return m_setuped; }
    std::optional<engine::SystemLanguage> language() const { return m_language; }

    engine::FrameTask CoSetup(engine::SystemLanguage lang, bool isAsync);

    /// Adds the entries of a table text to `table` in order; false (with the key) at a duplicate.
    static bool ParseTable(std::string_view text, std::map<std::string, std::string, std::less<>>& table,
                           std::string& duplicateKey);
    static const char* LanguageName(engine::SystemLanguage lang);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    engine::SystemLanguage DeviceLanguage() const;

    std::map<std::string, std::string, std::less<>> m_textBox;
    std::optional<engine::SystemLanguage> m_language;
    bool m_setuped = false;
    int m_loadsStarted = 0;
    static engine::Ref<LocalizeTextManager> ms_instance;
};

}  // namespace BaseSystem
