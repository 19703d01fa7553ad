// Registers every component type of the program (engine, frame, utilities, game, samples) so
// scene files can name them. The app, the tools and the end-to-end tests call it once.
#pragma once

namespace strike {
void RegisterAllTypes();
}  // namespace strike
