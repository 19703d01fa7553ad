// SaveFileTool: the command-line reader and editor of save files for people ("savetool"), as a library call
// so tests can drive it. It reads and writes save files with the store's own file code and key
// setting; the key is never printed.
//
//   savetool [--project FILE] dump FILE | get FILE KEY | set FILE KEY VALUE | delete FILE KEY
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace KestrelLib {

enum class SaveToolExit : int {
    Ok = 0,
    Usage = 1,        ///< bad command line
    Missing = 2,      ///< no file at FILE
    Damaged = 3,      ///< the file cannot be read, or its layout is broken
    ForeignKey = 4,   ///< decryption failed: another key, or damaged ciphertext
    NoSuchKey = 5,    ///< get/delete of a key the file does not hold
    WriteFailed = 6,  ///< set/delete could not replace the file (the old one is intact)
    NoKey = 7,        ///< no usable key setting
    Refused = 8,      ///< set of a key or value the format cannot hold
};

/// Runs one command; `args` excludes the program name. Results go to `out`, messages to `err`.
int RunSaveFileTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// The --help text, with the exit codes.
std::string SaveFileToolHelp();

}  // namespace KestrelLib
