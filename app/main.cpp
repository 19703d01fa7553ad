// Strikeline: the executable. For now it runs the engine headless for a few frames.
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/scene/SceneManager.h"

int main() {
    engine::Engine engine;
    engine::HeadlessDevice device(engine);
    engine::SceneManager scenes(engine);
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
    std::printf("Strikeline: engine ran %lld frames\n", static_cast<long long>(engine.clock().frameCount()));
    return 0;
}
