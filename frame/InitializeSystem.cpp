/*
 * Keeps a list of start-up callbacks and runs it after creating the system manager, whose
 * existence also guards against a second run.
 */
#include "frame/InitializeSystem.h"

#include <vector>

#include "frame/SystemManager.h"

namespace BaseSystem {

namespace {
std::vector<std::function<void()>>& Steps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}
}  // namespace

void InitializeSystem::RuntimeInitializeApplication() {
    if (SystemManager::Instance()) return;
    SystemManager::Create();
    // A step must not add or clear steps, because that would invalidate this loop's iterators.
    for (auto& step : Steps())
        if (step) step();
}

void InitializeSystem::AddStartupStep(std::function<void()> step) { Steps().push_back(std::move(step)); }

void InitializeSystem::ClearStartupSteps() { Steps().clear(); }

int InitializeSystem::startupStepCount() { return static_cast<int>(Steps().size()); }

}  // namespace BaseSystem
