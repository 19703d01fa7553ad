#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/HeadlessDevice.h"

namespace {

/// Reads the device when it goes, as the save store and the input tracker do.
class ReadsDeviceOnDestroy : public engine::Component {
public:
    static inline float seenWidth = -1;
    void OnDestroy() override { seenWidth = engine::Device::Current().state().screenSize.x; }
};

TEST(ShutdownOrder, DestroyAllObjectsRunsOnDestroyWhileTheDeviceStillExists) {
    auto engine = std::make_unique<engine::Engine>();
    auto device = std::make_unique<engine::HeadlessDevice>(*engine);
    device->SetScreenSize({480, 800});
    engine::SceneObject* survivor = engine::SceneObject::Create("Survivor");
    survivor->AddComponent<ReadsDeviceOnDestroy>();
    engine->MarkSurviveLoads(survivor);
    engine->Frame(1.0f / 60.0f);
    engine->DestroyAllObjects();  // survivors of scene loads go too
    EXPECT_FLOAT_EQ(ReadsDeviceOnDestroy::seenWidth, 480.0f);
    EXPECT_TRUE(engine->objects().empty());
    device.reset();
    engine.reset();  // nothing left to reach the gone device
}

}  // namespace
