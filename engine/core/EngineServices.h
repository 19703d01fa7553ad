// EngineServices: what an engine knows about its project and its platform: the content root, the
// project settings, the layer names and the analytics service in use.
//
// Each Engine owns one. The statics that game code calls (SceneFiles::ContentRoot,
// ProjectSettings::Current, LayerMask::NameToLayer, AnalyticsService::Current) read and write the
// services of the engine current on this thread, so what one engine (a test, a checked file) sets
// goes with it. With no engine alive they use the process defaults, which a new engine starts
// from (tools with no engine, benchmarks that prepare once); a Host sets its engine's outright.
#pragma once

#include <array>
#include <string>

#include "engine/core/Layers.h"
#include "engine/scene/ProjectSettings.h"

namespace engine {

class AnalyticsService;

struct EngineServices {
    EngineServices() { layerNames[0] = "Default"; }

    std::string contentRoot = "content";  ///< folder holding project.json
    ProjectSettings settings;
    std::array<std::string, LayerMask::COUNT> layerNames;  ///< "" for unnamed layers
    AnalyticsService* analytics = nullptr;                 ///< not owned; nullptr: the default recorder

    /// The services of the current engine, or the process defaults when no engine exists.
    static EngineServices& Current();
};

}  // namespace engine
