// BallHolder: a character as the ball sees it. The ball records who holds it, tells an attacker's
// receive from a defender's, knocks a defender away that a charged ball meets and passes one that
// is knocked out; what a character is beyond that belongs to the characters above this folder.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "game/ball/CharaType.h"

class BallHolder : public engine::Component {
public:
    /// Which side the character plays on (None until its creation step has run).
    virtual CharaType type() const = 0;
    /// True once knocked away (a ragdoll); the ball no longer meets him.
    virtual bool isDeath() const = 0;
    /// The ball struck this character hard at the world point hitPos: it is blown away.
    virtual void HitBall(engine::Vector3 hitPos) = 0;

    /// The defender on `object` whom the ball still meets (not knocked out); nullptr otherwise.
    static BallHolder* StandingDefender(engine::SceneObject* object) {
        BallHolder* holder = object ? object->GetComponent<BallHolder>() : nullptr;
        return holder && holder->type() == CharaType::Enemy && !holder->isDeath() ? holder : nullptr;
    }
};
