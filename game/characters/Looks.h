// Looks: each character's own small variety on top of its side's kit (the templates' shirt and
// shorts): a skin tone for the head and forearms, a hair colour and cut, and the dance a goal sets
// an attacker on, all picked from the character's object name ("A1", "D2", "Keeper"), so a stage looks the same on every run.
#pragma once

#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class SceneObject;
}

namespace Looks {

struct Look {
    engine::Color skin;
    engine::Color hair;
    float hairHeight;  ///< height of the hair cap as a share of the cut's full height (0.6 .. 1)
    int dance;         ///< the celebration after a goal, from 0 (AnimState::Dance0) to 4 (Dance4)
};

/// The look of a character of this name; the same name always gives the same look.
Look For(std::string_view name);
/// Paints the look of `character`'s name on its Humanoid model (head, forearms, hair); parts the
/// model does not have are left out.
void Apply(engine::SceneObject* character);

}  // namespace Looks
