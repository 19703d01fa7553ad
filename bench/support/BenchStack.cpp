/*
 * Prepares a benchmark process behind a one-time static, picks the content folder from the
 * environment or the compiled-in path, and brings a host up in two steps that share one error
 * string.
 */
#include "bench/support/BenchStack.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "runtime/AllTypes.h"

namespace strike::bench {

void PrepareContent() {
    static const bool done = [] {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        strike::RegisterAllTypes();
        return true;
    }();
    (void)done;
}

const char* ContentDir() {
    const char* chosen = std::getenv("STRIKE_BENCH_CONTENT");
    return chosen && *chosen ? chosen : STRIKE_CONTENT_DIR;
}

bool StartHost(engine::Host& host) {
    // Start is reached only once LoadProject has succeeded, so the string holds the first failure.
    std::string error;
    if (host.LoadProject(error) && host.Start(error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

}  // namespace strike::bench
