/*
 * Turns controller JSON into immutable AnimatorController objects and keeps them in a process-wide
 * cache by name. Load reads the file and passes the document to FromJson, which fills parameters,
 * then states, then the default state, then transitions, because the later parts refer to the
 * earlier ones by index. The first error stops the build, is logged once and gives nullptr. After
 * a successful build the bone names of the clips are merged into one list that the states index
 * into.
 */
#include "engine/anim/AnimatorController.h"

#include <map>

#include "engine/anim/Animator.h"
#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// A state playing faster than this is a content slip, not a design.
constexpr float MAX_SPEED = 1000.0f;

// Holds nullptr for names that failed to load. The transparent std::less<> lets Load look up a
// string_view without building a string. Nothing here locks the map.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> g_controllers;

/// Collects the first error of a controller file; the builder stops at it.
struct Errors {
    // Refers to the caller's string, so an Errors must not outlive the `file` argument of
    // FromJson.
    const std::string& file;
    std::string message;
    // Returns false in every case, so a reader can report and leave with a single return
    // statement. A message already set is kept, so the first error is the one logged.
    bool Fail(const std::string& field, const std::string& what) {
        if (message.empty()) message = file + ": " + field + ": " + what;
        return false;
    }
};

// Rejects misspelled fields that would otherwise be ignored without notice. Callers check that `j`
// is an object first, since it.key() throws on other JSON types.
bool KnownKeys(const Json& j, std::initializer_list<const char*> keys, const std::string& where, Errors& err) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) return err.Fail(where + "." + it.key(), "unknown field");
    }
    return true;
}

// Appends each state only once it is complete, so a state's index equals its position in the file.
// On failure `c` is left partly filled and FromJson discards it.
bool ReadStates(const Json& doc, AnimatorController& c, Errors& err) {
    // contains() must come first: operator[] on a const Json requires the key to exist. Refusing
    // an empty array also keeps the preset defaultState of 0 a valid index.
    if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty())
        return err.Fail("states", "expected a non-empty array of states");
    const Json& states = doc["states"];
    for (size_t i = 0; i < states.size(); ++i) {
        const Json& sj = states[i];
        std::string where = "states[" + std::to_string(i) + "]";
        if (!sj.is_object()) return err.Fail(where, "expected an object");
        if (!KnownKeys(sj, {"name", "clip", "loop", "once", "locked", "speed"}, where, err)) return false;
        AnimatorController::State s;
        if (!sj.contains("name")) return err.Fail(where + ".name", "expected a state name");
        if (std::string why = JsonRead::Name(sj["name"], s.name); !why.empty()) return err.Fail(where + ".name", why);
        // Only earlier states are in `c` at this point, so the later of two equal names is the one
        // reported.
        if (c.FindState(s.name) >= 0) return err.Fail(where + ".name", "duplicate state \"" + s.name + "\"");
        s.shortNameHash = Animator::StringToHash(s.name);
        // For a state "Idle" this hashes "Base Layer.Idle", while shortNameHash covers "Idle"
        // alone.
        s.nameHash = Animator::StringToHash(std::string(AnimatorController::BASE_LAYER) + "." + s.name);
        for (const char* flag : {"loop", "once", "locked"}) {
            if (!sj.contains(flag)) continue;
            bool v = false;
            if (std::string why = JsonRead::Bool(sj[flag], v); !why.empty()) return err.Fail(where + "." + flag, why);
            // Compared through string_view because == on two const char* would compare addresses,
            // not text.
            if (std::string_view(flag) == "loop") s.loop = v;
            else if (std::string_view(flag) == "once") s.once = v;
            else s.locked = v;
        }
        if (sj.contains("speed"))
            if (std::string why = JsonRead::Float(sj["speed"], s.speed, 0.0f, MAX_SPEED); !why.empty())
                return err.Fail(where + ".speed", why);
        if (!sj.contains("clip")) return err.Fail(where + ".clip", "expected a clip name or an inline clip");
        const Json& cj = sj["clip"];
        if (cj.is_string()) {
            s.clip = AnimationClip::Load(cj.get<std::string>());
            // A missing clip is a content error (logged once by the clip cache, naming the file and
            // this controller); the state still exists and plays nothing.
            if (!s.clip) {
                // Logged directly instead of through `err`, because a missing clip must not stop
                // the build.
                Log::Error(c.file + ": " + where + ".clip: clip \"" + cj.get<std::string>() +
                           "\" is missing; state \"" + s.name + "\" plays nothing");
                // The empty clip keeps the pointer non-null, which CollectBones relies on when it
                // walks the tracks.
                s.clip = std::make_shared<AnimationClip>();
            }
        } else if (cj.is_object()) {
            std::string clipError;
            s.clip = AnimationClip::FromJson(cj, c.file + ": " + where + ".clip", clipError);
            if (!s.clip) {
                // Set directly instead of through Fail: FromJson was given the file and field as
                // its context, and Fail would put the file name in front again.
                err.message = clipError;
                return false;
            }
        } else {
            return err.Fail(where + ".clip", "expected a clip name or an inline clip, found " + JsonRead::TypeName(cj));
        }
        c.states.push_back(std::move(s));
    }
    return true;
}

// Resolves state and parameter names to indices, so both lists must be complete before this runs.
// File order is kept because it decides which rule is looked at first.
bool ReadTransitions(const Json& doc, AnimatorController& c, Errors& err) {
    if (!doc.contains("transitions")) return true;
    const Json& list = doc["transitions"];
    if (!list.is_array()) return err.Fail("transitions", "expected an array");
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& tj = list[i];
        std::string where = "transitions[" + std::to_string(i) + "]";
        if (!tj.is_object()) return err.Fail(where, "expected an object");
        if (!KnownKeys(tj, {"from", "to", "when", "blend", "exitTime"}, where, err)) return false;
        AnimatorController::Transition t;
        if (!tj.contains("from") || !tj["from"].is_string())
            return err.Fail(where + ".from", "expected a state name or \"Any\"");
        std::string from = tj["from"].get<std::string>();
        // "Any" leaves `from` at its preset -1. Other names must resolve, so a misspelled one is
        // an error and cannot turn into an any-state transition by way of FindState's -1.
        if (from != "Any") {
            t.from = c.FindState(from);
            if (t.from < 0) return err.Fail(where + ".from", "no state \"" + from + "\"");
        }
        if (!tj.contains("to") || !tj["to"].is_string()) return err.Fail(where + ".to", "expected a state name");
        t.to = c.FindState(tj["to"].get<std::string>());
        if (t.to < 0) return err.Fail(where + ".to", "no state \"" + tj["to"].get<std::string>() + "\"");
        if (tj.contains("when")) {
            const Json& w = tj["when"];
            if (!w.is_object()) return err.Fail(where + ".when", "expected { \"parameter\": value }");
            // Each entry adds one condition. With parameter "state" at index 0, { "state": 20 }
            // becomes {0, 20}. Without "when" the list stays empty and no parameter restricts the
            // transition.
            for (auto it = w.begin(); it != w.end(); ++it) {
                int p = c.FindParameter(it.key());
                if (p < 0) return err.Fail(where + ".when." + it.key(), "no such parameter");
                int value = 0;
                if (std::string why = JsonRead::Integer(it.value(), value); !why.empty())
                    return err.Fail(where + ".when." + it.key(), why);
                t.conditions.push_back({p, value});
            }
        }
        if (tj.contains("blend"))
            if (std::string why = JsonRead::Float(tj["blend"], t.blend, 0.0f); !why.empty())
                return err.Fail(where + ".blend", "seconds, not negative: " + why);
        if (tj.contains("exitTime"))
            if (std::string why = JsonRead::Bool(tj["exitTime"], t.exitTime); !why.empty())
                return err.Fail(where + ".exitTime", why);
        c.transitions.push_back(std::move(t));
    }
    return true;
}

// Builds one bone list shared by all states. If the first clip animates hips and spine and the
// second spine and head, `bones` becomes hips, spine, head and the two trackBone lists are {0, 1}
// and {1, 2}. Runs after the states are read and needs every clip to be non-null.
void CollectBones(AnimatorController& c) {
    for (auto& s : c.states) {
        s.trackBone.clear();
        for (auto& track : s.clip->tracks) {
            int index = -1;
            for (size_t b = 0; b < c.bones.size(); ++b)
                if (c.bones[b] == track.bone) index = static_cast<int>(b);
            if (index < 0) {
                // The new bone takes the next free index. `bones` and `boneHasPosition` must grow
                // together, as both are addressed by it.
                index = static_cast<int>(c.bones.size());
                c.bones.push_back(track.bone);
                c.boneHasPosition.push_back(false);
            }
            // Only ever set, never reset: one clip with position keys is enough to mark the bone
            // for the whole controller.
            if (!track.positions.empty()) c.boneHasPosition[static_cast<size_t>(index)] = true;
            // Pushed once per track, also for a bone already known, so trackBone[i] stays aligned
            // with track i.
            s.trackBone.push_back(index);
        }
    }
}

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const Json& doc, const std::string& file) {
    auto c = std::make_shared<AnimatorController>();
    c->file = file;
    Errors err{file, {}};
    // The lambda lets each check return early while success and failure still meet in one place
    // below, where the error is logged.
    bool ok = [&] {
        if (!doc.is_object()) return err.Fail("(document)", "expected a controller object");
        // "comment" is accepted here and never read. It is allowed at the top level only, not
        // inside states or transitions.
        if (!KnownKeys(doc, {"parameters", "defaultState", "states", "transitions", "comment"}, "(document)", err))
            return false;
        if (doc.contains("parameters")) {
            const Json& pj = doc["parameters"];
            if (!pj.is_object()) return err.Fail("parameters", "expected { \"name\": default }");
            // nlohmann::json iterates an object in sorted key order, so parameter indices follow
            // the alphabet, not the file.
            for (auto it = pj.begin(); it != pj.end(); ++it) {
                int value = 0;
                if (std::string why = JsonRead::Integer(it.value(), value); !why.empty())
                    return err.Fail("parameters." + it.key(), why);
                c->parameters.push_back({it.key(), value});
            }
        }
        if (!ReadStates(doc, *c, err)) return false;
        if (doc.contains("defaultState")) {
            const Json& d = doc["defaultState"];
            // A value that is not a string gives -1 as well, so both mistakes end in the same
            // error.
            c->defaultState = d.is_string() ? c->FindState(d.get<std::string>()) : -1;
            if (c->defaultState < 0) return err.Fail("defaultState", "expected the name of a state");
        }
        return ReadTransitions(doc, *c, err);
    }();
    if (!ok) {
        Log::Error("animator controller " + err.message);
        return nullptr;
    }
    // Done last, on a controller already known to be valid.
    CollectBones(*c);
    return c;
}

// Both outcomes are cached: after a failure, later calls return nullptr without reading the file
// or logging again until ClearCache.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view name) {
    auto it = g_controllers.find(name);
    if (it != g_controllers.end()) return it->second;
    std::string path = SceneFiles::ContentPath("anim/" + std::string(name) + ".controller.json");
    Json doc;
    std::string error;
    std::shared_ptr<const AnimatorController> c;
    // FromJson logs its own errors, so only a failed read is reported here.
    if (SceneFiles::ReadJsonFile(path, doc, error)) c = FromJson(doc, path);
    else Log::Error("animator controller \"" + std::string(name) + "\": " + error);
    g_controllers.emplace(std::string(name), c);
    return c;
}

// Controllers still held through a shared_ptr stay alive with their clips; only the next Load
// reads from disk again. Clips are dropped too, otherwise a reloaded controller could get old
// ones.
void AnimatorController::ClearCache() {
    g_controllers.clear();
    AnimationClip::ClearCache();
}

// Strips the layer prefix only if something follows the dot: "Base Layer.Idle" has 15 characters,
// more than 11, so "Idle" is searched. "Base Layer." alone is compared as it stands.
int AnimatorController::FindState(std::string_view name) const {
    std::string_view base = BASE_LAYER;
    if (name.size() > base.size() + 1 && name.substr(0, base.size()) == base && name[base.size()] == '.')
        name = name.substr(base.size() + 1);
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
