/*
 * Turns a command line into one read or edit of an encrypted save file and answers with a process
 * exit code. Arguments are split into options and plain words and the word count is checked; then
 * the key is found, an edit takes the file's lock, and the entries are loaded into memory. Reads
 * print from those entries, while edits change them and write the whole set back. Each step that
 * fails prints its reason to the error stream and ends the run, so nothing is written unless the
 * earlier steps succeeded.
 */
#include "util/SaveFileTool.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>

#include "engine/scene/ProjectSettings.h"
#include "util/LocalSaveData.h"
#include "util/SaveFile.h"

namespace KestrelLib {
namespace {

// A relative path, so the default depends on the directory the tool is started in.
constexpr const char* DEFAULT_PROJECT_FILE = "content/project.json";

// A scoped enum does not convert to int by itself; the numbers are the exit codes promised in the
// help text.
int Code(SaveToolExit e) { return static_cast<int>(e); }

// Returns the exit code so that a caller can report and leave in one statement.
int Usage(std::ostream& err, const std::string& message) {
    err << "savetool: " << message << "\n" << "Run 'savetool --help' for the usage.\n";
    return Code(SaveToolExit::Usage);
}

// The key: the environment variable, else the "saveKey" setting of the project file.
bool ResolveKey(const std::string& projectFile, bool projectGiven, std::string& key, std::ostream& err) {
    // A variable that is set but empty counts as unset and falls through to the project file.
    if (const char* env = std::getenv(SaveFile::KEY_ENVIRONMENT_VARIABLE); env && *env) {
        key = env;
    } else {
        std::error_code ec;
        // A missing default project file is no error, but one named with --project is always
        // loaded, so a mistyped path is reported. The error_code form makes exists() return false
        // instead of throwing when the path cannot be examined.
        if (projectGiven || std::filesystem::exists(projectFile, ec)) {
            std::string error;
            if (!engine::ProjectSettings::Load(projectFile, error)) {
                err << "savetool: cannot read the project settings: " << error << "\n";
                return false;
            }
        }
        key = SaveFile::ConfiguredKey();
    }
    // Keys from both sources pass the same check; an empty reason means the key is usable.
    if (std::string why = SaveFile::CheckKey(key); !why.empty()) {
        err << "savetool: " << why << "\n";
        return false;
    }
    return true;
}

// Reads the file into `entries` and turns the outcome into an exit code, with a message for each
// failure it names. `sealed` is set before the status is looked at, so it has a value on failure
// too.
int LoadOrExplain(const std::string& file, const std::string& key, SaveEntries& entries, bool& sealed, std::ostream& err) {
    const SaveLoadResult r = SaveFile::Read(file, key, entries);
    sealed = r.sealed;
    switch (r.status) {
        case SaveLoadStatus::Ok: return Code(SaveToolExit::Ok);
        case SaveLoadStatus::Missing: err << "savetool: " << file << ": no such save file\n"; return Code(SaveToolExit::Missing);
        case SaveLoadStatus::Unreadable:
        case SaveLoadStatus::Damaged: err << "savetool: damaged or unreadable save file: " << r.detail << "\n"; return Code(SaveToolExit::Damaged);
        case SaveLoadStatus::Undecryptable:
            err << "savetool: " << file << " cannot be decrypted with the configured key: it was written with another key, or its ciphertext is damaged\n";
            return Code(SaveToolExit::ForeignKey);
        case SaveLoadStatus::NoKey: err << "savetool: " << r.detail << "\n"; return Code(SaveToolExit::NoKey);
    }
    // A status without a case above counts as damaged, so an unexpected result cannot pass for
    // success.
    return Code(SaveToolExit::Damaged);
}

// Writes the complete entry set, not a difference: `entries` must hold everything loaded from the
// file plus the edit, or the rest would be lost.
int Store(const std::string& file, const std::string& key, const SaveEntries& entries, std::ostream& err) {
    std::string error;
    if (!SaveFile::Write(file, key, entries, error)) {
        err << "savetool: the file was not changed: " << error << "\n";
        return Code(SaveToolExit::WriteFailed);
    }
    return Code(SaveToolExit::Ok);
}

}  // namespace

// Exit codes, default project path and variable name are spelled out here by hand, so a change to
// SaveToolExit or DEFAULT_PROJECT_FILE must be repeated in this text.
std::string SaveFileToolHelp() {
    return "Usage: savetool [--project FILE] COMMAND SAVEFILE [ARGS]\n"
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
           "Rewrites go to a new temporary file that replaces the old one only once fully written; set\n"
           "and delete hold the lock file SAVEFILE.lock from the read to the rewrite, so concurrent\n"
           "edits take turns. A save file that is a symbolic link is refused (exit code 3).\n"
           "\n"
           "Exit codes:\n"
           "  0  success\n"
           "  1  bad command line\n"
           "  2  the save file does not exist\n"
           "  3  the save file is damaged or unreadable (or a symbolic link), or its integrity code does not match\n"
           "  4  the save file cannot be decrypted: written with another key, or damaged ciphertext\n"
           "  5  the key asked for is not in the file (get, delete)\n"
           "  6  the file could not be locked or rewritten (the old file is intact)\n"
           "  7  no usable key is configured\n"
           "  8  the key or value cannot be stored (a key with \"=\" or a line feed, a value with a line feed)\n";
}

int RunSaveFileTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> words;
    std::string projectFile = DEFAULT_PROJECT_FILE;
    bool projectGiven = false;
    // Options are recognised at any position, so "dump a.bytes --project p.json" works too; what
    // remains in `words` is the command followed by its arguments.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            out << SaveFileToolHelp();
            return Code(SaveToolExit::Ok);
        }
        if (args[i] == "--project") {
            if (i + 1 >= args.size()) return Usage(err, "--project needs a file");
            projectFile = args[++i];
            projectGiven = true;
            continue;
        }
        words.push_back(args[i]);
    }
    if (words.empty()) return Usage(err, "no command given");
    const std::string& command = words[0];
    // The count includes the command itself, and 0 marks an unknown command. "set f k v" is 4
    // words, which the message below reports as 3 arguments.
    const size_t wanted = command == "dump" ? 2 : command == "get" || command == "delete" ? 3 : command == "set" ? 4 : 0;
    if (wanted == 0) return Usage(err, "unknown command '" + command + "'");
    // This exact match is what keeps the later accesses to words[1], words[2] and words[3] in
    // range.
    if (words.size() != wanted) return Usage(err, "'" + command + "' takes " + std::to_string(wanted - 1) + " argument(s)");
    const std::string& file = words[1];

    std::string key;
    // Comes before any access to the save file, so without a usable key the result is 7 even if
    // the file is missing.
    if (!ResolveKey(projectFile, projectGiven, key, err)) return Code(SaveToolExit::NoKey);
    // An edit holds the file's lock from the read to the rewrite, so a concurrent writer's change
    // is neither lost nor half-seen: the writers take turns.
    std::optional<SaveFileLock> lock;
    if (command == "set" || command == "delete") {
        lock.emplace(file);
        if (!lock->ok()) {
            err << "savetool: the file was not changed: " << lock->error() << "\n";
            return Code(SaveToolExit::WriteFailed);
        }
    }
    SaveEntries entries;
    bool sealed = false;
    // A missing file ends every command here, so "set" edits an existing save but never creates
    // one.
    if (int code = LoadOrExplain(file, key, entries, sealed, err); code != 0) return code;
    if (!sealed && command == "dump")
        err << "savetool: note: the file has no integrity trailer (written before it existed); the next save adds one\n";

    if (command == "dump") {
        // Only entries go to `out`, the notes go to `err`, so the dump can be piped. A value may
        // itself contain "=": the line a=b=c is key a with value b=c, as a storable key has none.
        for (const auto& [k, v] : entries) out << k << '=' << v << '\n';
        auto version = entries.find(LocalSaveData::DATA_VERSION_KEY);
        // An absent version entry is treated like a different one; either way it is only a note
        // and the exit code stays 0.
        if (version == entries.end() || version->second != LocalSaveData::DATA_VERSION_VALUE)
            err << "savetool: note: the data version is not " << LocalSaveData::DATA_VERSION_VALUE
                << "; the game keeps this file aside as " << SaveFile::OldVersionPath(file) << " and starts fresh\n";
        return Code(SaveToolExit::Ok);
    }
    const std::string& entryKey = words[2];
    if (command == "get") {
        auto it = entries.find(entryKey);
        if (it == entries.end()) {
            err << "savetool: " << file << " has no key '" << entryKey << "'\n";
            return Code(SaveToolExit::NoSuchKey);
        }
        out << it->second << '\n';
        return Code(SaveToolExit::Ok);
    }
    if (command == "delete") {
        // erase() returns how many entries it removed; on 0 the function leaves before Store, so
        // the file is not rewritten.
        if (entries.erase(entryKey) == 0) {
            err << "savetool: " << file << " has no key '" << entryKey << "'\n";
            return Code(SaveToolExit::NoSuchKey);
        }
        return Store(file, key, entries, err);
    }
    const std::string& value = words[3];
    // Only "set" needs this check, since "get" and "delete" put nothing new into the file. It runs
    // before the entries are touched.
    if (!SaveFile::IsStorableKey(entryKey) || !SaveFile::IsStorableValue(value)) {
        err << "savetool: refused: keys and values must be UTF-8 text; keys cannot contain \"=\" or a line feed, values cannot contain a line feed\n";
        return Code(SaveToolExit::Refused);
    }
    entries.insert_or_assign(entryKey, value);
    return Store(file, key, entries, err);
}

}  // namespace KestrelLib
