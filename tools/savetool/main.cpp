// savetool: reads and edits an encrypted save file; see --help.
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "util/SaveFileTool.h"

int main(int argc, char** argv) {
    // Engine log lines (project settings loading) would only repeat what the tool says itself.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    std::vector<std::string> args(argv + 1, argv + argc);
    return KestrelLib::RunSaveFileTool(args, std::cout, std::cerr);
}
