// InitializeSystem: the program's start-up, run once after the engine exists and before the first
// scene is loaded.
//
// It creates the system manager (and with it the whole frame), then runs the start-up steps that
// higher layers registered, in the order they were added. The frame cannot name those layers
// (layers point down), so the game registers its own singletons here, e.g.
//
//   BaseSystem::InitializeSystem::AddStartupStep([] { StageLoader::Create(); });
//   BaseSystem::InitializeSystem::AddStartupStep([] { GameData::Create(); });
//   BaseSystem::InitializeSystem::RuntimeInitializeApplication();
//   // ... then load the first scene
//
// Steps are kept: a later run (a new engine in a test) runs them again.
#pragma once

#include <functional>

namespace BaseSystem {

class InitializeSystem {
public:
    InitializeSystem() = delete;

    /// Creates SystemManager, then runs the registered steps in order. Does nothing while the
    /// frame of the running engine already exists (a second call in one run).
    static void RuntimeInitializeApplication();
    /// Appends a creation step run by RuntimeInitializeApplication after the frame is built.
    static void AddStartupStep(std::function<void()> step);
    /// Forgets every registered step (tests).
    static void ClearStartupSteps();
    static int startupStepCount();
};

}  // namespace BaseSystem
