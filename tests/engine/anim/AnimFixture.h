// A test engine with an animator system, plus a one-bone rig and a small inline controller whose
// poses are easy to predict.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/SceneObject.h"
#include "tests/support/EngineFixture.h"

namespace strike::test {

class AnimFixture : public EngineFixture {
protected:
    AnimFixture() {
        engine::RegisterAnimTypes();
        engine::AnimatorController::ClearCache();
        m_system = std::make_unique<engine::AnimatorSystem>(*m_engine);
    }
    ~AnimFixture() override {
        m_system.reset();
        engine::AnimatorController::ClearCache();
    }

    /// Idle holds the bone still; Run turns it about y (0 → 90° at 0.5 s → 0 at 1 s); Kick is a
    /// once-state (0.5 s) turning it about x to 90°; Slide is a once-state moving the root 1 forward
    /// in 0.5 s; Walk loops a root motion of 1 forward per 0.5 s; Pose is locked and not looping.
    static nlohmann::json SmallController() {
        return nlohmann::json::parse(R"({
          "parameters": { "state": 0, "other": 7 },
          "states": [
            { "name": "Idle", "clip": { "length": 1, "tracks": [ { "bone": "Arm", "rotation": [[0, 0, 0, 0]] } ] } },
            { "name": "Run", "clip": { "length": 1,
                "tracks": [ { "bone": "Arm", "rotation": [[0, 0, 0, 0], [0.5, 0, 90, 0], [1, 0, 0, 0]] } ] } },
            { "name": "Kick", "loop": false, "once": true, "clip": { "length": 0.5,
                "tracks": [ { "bone": "Arm", "rotation": [[0, 0, 0, 0], [0.5, 90, 0, 0]] } ] } },
            { "name": "Slide", "loop": false, "once": true,
              "clip": { "root": [[0, 0, 0, 0, 0], [0.5, 0, 0, 1, 0]] } },
            { "name": "Walk", "clip": { "root": [[0, 0, 0, 0, 0], [0.5, 0, 0, 1, 0]] } },
            { "name": "Pose", "loop": false, "locked": true, "clip": { "length": 0.5,
                "tracks": [ { "bone": "Arm", "position": [[0, 0, 0, 0], [0.5, 0, 2, 0]] } ] } } ],
          "transitions": [
            { "from": "Any", "to": "Idle", "when": { "state": 0 } },
            { "from": "Any", "to": "Run", "when": { "state": 10 }, "blend": 0.2 },
            { "from": "Any", "to": "Kick", "when": { "state": 20 } },
            { "from": "Any", "to": "Slide", "when": { "state": 30 } },
            { "from": "Any", "to": "Walk", "when": { "state": 40 } },
            { "from": "Pose", "to": "Run", "when": { "state": 10 }, "exitTime": true } ] })");
    }

    /// A root with an Animator and one child bone "Arm".
    engine::Animator* MakeRig(const nlohmann::json& controller, std::string name = "Rig") {
        engine::SceneObject* root = m_engine->CreateObject(std::move(name));
        m_arm = m_engine->CreateObject("Arm");
        m_arm->transform()->SetParent(root->transform(), false);
        auto* a = root->AddComponent<engine::Animator>();
        a->SetController(engine::AnimatorController::FromJson(controller, "test.controller.json"));
        return a;
    }

    /// A root with the content's Humanoid controller and one flat child per bone it animates.
    engine::Animator* MakeHumanoid() {
        engine::SceneObject* root = m_engine->CreateObject("Humanoid");
        auto* a = root->AddComponent<engine::Animator>();
        a->m_controller = "Humanoid";
        if (const engine::AnimatorController* c = a->controller())
            for (const std::string& bone : c->bones)
                m_engine->CreateObject(bone)->transform()->SetParent(root->transform(), false);
        return a;
    }

    /// Runs frames of 1/60 s until `seconds` of real time have passed.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    std::unique_ptr<engine::AnimatorSystem> m_system;
    engine::SceneObject* m_arm = nullptr;
};

}  // namespace strike::test
