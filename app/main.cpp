// Strikeline: parses the command line and runs the App (see App::Usage for options and exit codes).
#include <cstdio>

#include "app/App.h"

int main(int argc, char** argv) {
    strike::AppOptions options;
    std::string error;
    if (!strike::App::ParseArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "strikeline: %s\n\n%s", error.c_str(), strike::App::Usage().c_str());
        return strike::App::EXIT_USAGE;
    }
    if (options.help) {
        std::printf("%s", strike::App::Usage().c_str());
        return strike::App::EXIT_OK;
    }
    strike::App app(options);
    return app.Run(argc > 0 ? argv[0] : nullptr);
}
