// AnimatorController: the states, parameters and transitions an Animator plays, read from
// "anim/<name>.controller.json" below the content root.
//
//   { "parameters": { "state": 0 },                 // integer parameters with their defaults
//     "defaultState": "Idle",                       // optional; else the first state
//     "states": [
//       { "name": "Idle", "clip": "Idle" },         // clip file anim/clips/Idle.json
//       { "name": "Pass", "clip": "Pass", "loop": false, "once": true, "speed": 1.2 },
//       { "name": "TumbleR", "clip": "TumbleR", "loop": false, "locked": true } ],
//     "transitions": [
//       { "from": "Any", "to": "Pass", "when": { "state": 20 }, "blend": 0.1 },
//       { "from": "Pass", "to": "Idle", "when": { "state": 0 }, "blend": 0.2, "exitTime": true } ] }
//
// Rules, checked once per evaluation in file order (transitions from the playing state first,
// then the "Any" ones):
//  - a transition fires when all its "when" parameters equal their values; it never targets the
//    state already playing (or being blended to), except at the end of a once-state;
//  - a "once" state plays to its end before any transition leaves it; at its end the rules apply
//    again and a transition to itself restarts it (a parameter that still asks for it);
//  - "exitTime" transitions fire only once their source state has played to its end;
//  - "locked" states ignore "Any" transitions (they are left by their own transitions or Play);
//  - "blend" is seconds of linear blending (0 = cut). A non-looping state holds its last frame.
// "loop" defaults to true, "speed" to 1. A "clip" may also be an inline clip object
// (AnimationClip.h). A clip that is missing is a content error logged once naming the file; the
// state then plays nothing for zero seconds.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"

namespace engine {

class AnimatorController {
public:
    struct Parameter {
        std::string name;
        int defaultValue = 0;
    };
    struct State {
        std::string name;
        int shortNameHash = 0;
        int nameHash = 0;  ///< hash of "Base Layer.<name>"
        std::shared_ptr<const AnimationClip> clip;  ///< never null (an empty clip when missing)
        bool loop = true;
        bool once = false;
        bool locked = false;
        float speed = 1.0f;
        std::vector<int> trackBone;  ///< clip track i drives controller bone trackBone[i]
    };
    struct Condition {
        int parameter;
        int value;
    };
    struct Transition {
        int from = -1;  ///< state index; -1 = any state
        int to = 0;
        std::vector<Condition> conditions;
        float blend = 0.0f;
        bool exitTime = false;
    };

    static constexpr const char* BASE_LAYER = "Base Layer";

    std::string file;
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;  ///< in file order; see the rules above
    std::vector<std::string> bones;       ///< every bone name some clip animates
    std::vector<bool> boneHasPosition;    ///< some clip animates the bone's position
    int defaultState = 0;

    /// Builds a controller from a parsed document; `file` names it in messages. Bad content logs
    /// one error naming the file and field and gives nullptr.
    static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& doc, const std::string& file);
    /// Loads "anim/<name>.controller.json" (cached by name, failures too, so errors log once).
    static std::shared_ptr<const AnimatorController> Load(std::string_view name);
    /// Forgets cached controllers and clips.
    static void ClearCache();

    /// State index by short name or "Base Layer.<name>"; -1 when there is none.
    int FindState(std::string_view name) const;
    /// Parameter index by name; -1 when there is none.
    int FindParameter(std::string_view name) const;
};

}  // namespace engine
