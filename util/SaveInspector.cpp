/*
 * Runs a small command line that prints or edits the entries of an encrypted save file and answers
 * with an InspectExit code. RunSaveInspector sorts the arguments, resolves the key, loads the
 * whole file into memory and then applies one command to the entries; set and delete write the
 * complete set back under the same key. A stage that fails ends the run with its own exit code, so
 * nothing is written unless the file was first read with that key. Results go to out and messages
 * to err, which keeps piped output clear of diagnostics.
 */
#include "util/SaveInspector.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "engine/scene/ProjectSettings.h"
#include "util/LocalSaveData.h"
#include "util/SaveFile.h"

namespace KestrelLib {
namespace {

// A relative path, so it is looked up from the working directory of the process.
constexpr const char* DEFAULT_PROJECT_FILE = "content/project.json";

// A scoped enum does not convert to int by itself, and the callers return plain process exit
// codes.
int Code(InspectExit e) { return static_cast<int>(e); }

int Usage(std::ostream& err, const std::string& message) {
    err << "saveinspect: " << message << "\n" << "Run 'saveinspect --help' for the usage.\n";
    return Code(InspectExit::Usage);
}

// The key: the environment variable, else the "saveKey" setting of the project file.
bool ResolveKey(const std::string& projectFile, bool projectGiven, std::string& key, std::ostream& err) {
    // A variable that is set but empty counts as not set, so the project file still gets its turn.
    // When the variable holds text, the project file is not opened at all, even with --project.
    if (const char* env = std::getenv(SaveFile::KEY_ENVIRONMENT_VARIABLE); env && *env) {
        key = env;
    } else {
        std::error_code ec;
        // A file named with --project must load, while the default one may be absent. The
        // error_code overload does not throw; a failed existence check counts as absent.
        if (projectGiven || std::filesystem::exists(projectFile, ec)) {
            std::string error;
            if (!engine::ProjectSettings::Load(projectFile, error)) {
                err << "saveinspect: cannot read the project settings: " << error << "\n";
                return false;
            }
        }
        // Must follow the load above, since the configured key comes from the project settings.
        key = SaveFile::ConfiguredKey();
    }
    // Keys from both sources pass this check, which returns the reason for a refusal or an empty
    // string when the key is usable.
    if (std::string why = SaveFile::CheckKey(key); !why.empty()) {
        err << "saveinspect: " << why << "\n";
        return false;
    }
    return true;
}

// Turns the outcome of a read into an exit code plus one message. Ok maps to 0, which the caller
// takes as permission to go on with the filled entries.
int LoadOrExplain(const std::string& file, const std::string& key, SaveEntries& entries, std::ostream& err) {
    const SaveLoadResult r = SaveFile::Read(file, key, entries);
    switch (r.status) {
        case SaveLoadStatus::Ok: return Code(InspectExit::Ok);
        case SaveLoadStatus::Missing: err << "saveinspect: " << file << ": no such save file\n"; return Code(InspectExit::Missing);
        case SaveLoadStatus::Unreadable:
        case SaveLoadStatus::Damaged: err << "saveinspect: damaged or unreadable save file: " << r.detail << "\n"; return Code(InspectExit::Damaged);
        case SaveLoadStatus::Undecryptable:
            err << "saveinspect: " << file << " cannot be decrypted with the configured key: it was written with another key, or its ciphertext is damaged\n";
            return Code(InspectExit::ForeignKey);
        case SaveLoadStatus::NoKey: err << "saveinspect: " << r.detail << "\n"; return Code(InspectExit::NoKey);
    }
    // Reached only by a status value outside the cases above; it counts as damaged, so the caller
    // never continues with entries of unknown state.
    return Code(InspectExit::Damaged);
}

// Hands the complete set of entries to the writer, so whatever is absent from it is gone from the
// new file.
int Store(const std::string& file, const std::string& key, const SaveEntries& entries, std::ostream& err) {
    std::string error;
    if (!SaveFile::Write(file, key, entries, error)) {
        err << "saveinspect: the file was not changed: " << error << "\n";
        return Code(InspectExit::WriteFailed);
    }
    return Code(InspectExit::Ok);
}

}  // namespace

// The exit codes and the default project path are spelled out by hand here, so a change to either
// must be repeated in this text.
std::string SaveInspectorHelp() {
    return "Usage: saveinspect [--project FILE] COMMAND SAVEFILE [ARGS]\n"
           "Reads and edits an encrypted save file (such as where.bytes in the persistent data folder).\n"
           "\n"
           "Commands:\n"
           "  dump SAVEFILE              print every entry as key=value, one per line\n"
           "  get SAVEFILE KEY           print the value of KEY\n"
           "  set SAVEFILE KEY VALUE     add or replace an entry and rewrite the file\n"
           "  delete SAVEFILE KEY        remove an entry and rewrite the file\n"
           "\n"
           "The key is taken from the environment variable STRIKELINE_SAVE_KEY when set, else from the\n"
           "setting \"saveKey\" of the project file (--project FILE, default content/project.json).\n"
           "Rewrites go to a temporary file that replaces the old one only once fully written.\n"
           "\n"
           "Exit codes:\n"
           "  0  success\n"
           "  1  bad command line\n"
           "  2  the save file does not exist\n"
           "  3  the save file is damaged or unreadable\n"
           "  4  the save file cannot be decrypted: written with another key, or damaged ciphertext\n"
           "  5  the key asked for is not in the file (get, delete)\n"
           "  6  the file could not be rewritten (the old file is intact)\n"
           "  7  no usable key is configured\n"
           "  8  the key or value cannot be stored (a key with \"=\" or a line feed, a value with a line feed)\n";
}

// Options may stand anywhere among the words: they are taken out first, and what is left is read
// by position as command, file, key and value.
int RunSaveInspector(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> words;
    std::string projectFile = DEFAULT_PROJECT_FILE;
    bool projectGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            out << SaveInspectorHelp();
            return Code(InspectExit::Ok);
        }
        if (args[i] == "--project") {
            if (i + 1 >= args.size()) return Usage(err, "--project needs a file");
            // The increment consumes the file name, so it does not end up among the positional
            // words.
            projectFile = args[++i];
            projectGiven = true;
            continue;
        }
        words.push_back(args[i]);
    }
    if (words.empty()) return Usage(err, "no command given");
    const std::string& command = words[0];
    // The counts include the command word itself: set needs 4 words (set, file, key, value), and
    // the message below reports 3 arguments. Zero marks an unknown command. The exact match is
    // what makes the later accesses to words[1], words[2] and words[3] valid.
    const size_t wanted = command == "dump" ? 2 : command == "get" || command == "delete" ? 3 : command == "set" ? 4 : 0;
    if (wanted == 0) return Usage(err, "unknown command '" + command + "'");
    if (words.size() != wanted) return Usage(err, "'" + command + "' takes " + std::to_string(wanted - 1) + " argument(s)");
    const std::string& file = words[1];

    std::string key;
    if (!ResolveKey(projectFile, projectGiven, key, err)) return Code(InspectExit::NoKey);
    SaveEntries entries;
    // A missing file ends here for set as well, so set edits existing files and does not create
    // new ones.
    if (int code = LoadOrExplain(file, key, entries, err); code != 0) return code;

    if (command == "dump") {
        for (const auto& [k, v] : entries) out << k << '=' << v << '\n';
        // The version note goes to err and leaves the exit code at Ok, so the dump on out holds
        // nothing but entries.
        auto version = entries.find(LocalSaveData::DATA_VERSION_KEY);
        if (version == entries.end() || version->second != LocalSaveData::DATA_VERSION_VALUE)
            err << "saveinspect: note: the data version is not " << LocalSaveData::DATA_VERSION_VALUE
                << "; the game discards this file's contents at start-up\n";
        return Code(InspectExit::Ok);
    }
    const std::string& entryKey = words[2];
    if (command == "get") {
        auto it = entries.find(entryKey);
        if (it == entries.end()) {
            err << "saveinspect: " << file << " has no key '" << entryKey << "'\n";
            return Code(InspectExit::NoSuchKey);
        }
        out << it->second << '\n';
        return Code(InspectExit::Ok);
    }
    if (command == "delete") {
        // erase returns the number of entries removed; on zero the file is left as it was instead
        // of being rewritten unchanged.
        if (entries.erase(entryKey) == 0) {
            err << "saveinspect: " << file << " has no key '" << entryKey << "'\n";
            return Code(InspectExit::NoSuchKey);
        }
        return Store(file, key, entries, err);
    }
    const std::string& value = words[3];
    // Checked before the entries are touched, so a refused key or value leads to no write.
    if (!SaveFile::IsStorableKey(entryKey) || !SaveFile::IsStorableValue(value)) {
        err << "saveinspect: refused: keys and values must be UTF-8 text; keys cannot contain \"=\" or a line feed, values cannot contain a line feed\n";
        return Code(InspectExit::Refused);
    }
    entries.insert_or_assign(entryKey, value);
    return Store(file, key, entries, err);
}

}  // namespace KestrelLib
