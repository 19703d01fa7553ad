// The field list of CharacterBase's settings, for the Reflect of every character type. Include it
// in the source that defines a character type's Reflect (it needs the complete referenced types).
#pragma once

#include "engine/anim/Animator.h"
#include "game/ball/AfterImageEffect.h"
#include "game/characters/CharacterBase.h"

template <class T>
void CharacterBase::ReflectFields(engine::TypeBuilder<T>& t) {
    t.Field("m_isSearch", &CharacterBase::m_isSearch)
        .Field("m_moveSpeed", &CharacterBase::m_moveSpeed)
        .Field("m_receiveSpeed", &CharacterBase::m_receiveSpeed)
        .Field("m_searchRadius", &CharacterBase::m_searchRadius)
        .Field("m_afterImage", &CharacterBase::m_afterImage)
        .Field("m_ballPosition", &CharacterBase::m_ballPosition)
        .Field("m_animator", &CharacterBase::m_animator)
        .Field("m_receiveDistance", &CharacterBase::m_receiveDistance)
        .Field("m_objectTf", &CharacterBase::m_objectTf);
}
