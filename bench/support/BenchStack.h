// Set-up shared by the benchmarks that run the game's content: the component types registered and
// the console quiet (once per process), and a host over the shipped content started.
#pragma once

#include "engine/host/Host.h"

namespace strike::bench {

/// Registers every component type and leaves only errors on the console; safe to call again.
void PrepareContent();
/// The shipped content's folder (project.json, scenes, templates); the environment variable
/// STRIKE_BENCH_CONTENT names another (to compare a change of content with the content before it).
const char* ContentDir();
/// Reads the project file and starts the host's stack; false (the reason printed) if it failed.
bool StartHost(engine::Host& host);

}  // namespace strike::bench
