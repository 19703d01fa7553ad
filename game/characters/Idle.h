// Idle: a defender behaviour that stands, optionally turning toward the ball every frame once the
// game has started, and optionally fixes the character's animation.
#pragma once

#include "engine/core/Handle.h"
#include "engine/scene/Reflect.h"
#include "game/characters/ActionBase.h"
#include "game/characters/AnimState.h"

class CharacterBase;

class Idle : public ActionBase {
public:
    // Settings (scene file).
    bool m_isLookAtBall = false;
    AnimState m_animState = AnimState::None;

    engine::Ref<CharacterBase> m_chara;  ///< found on the first frame

    void OnFirstFrame() override;
    void OnUpdate() override;

    static void Reflect(engine::TypeBuilder<Idle>& t);
};
