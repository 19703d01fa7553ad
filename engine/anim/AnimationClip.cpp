/*
 * Turns clip JSON into key lists and samples them at a given time. Load answers from a cache by
 * name, and otherwise reads the file, hands it to FromJson and stores the outcome. FromJson checks
 * keys as it reads them, so the samplers can count on ascending times and usable quaternions. The
 * samplers find the two keys around a time with one binary search and blend them; they neither
 * wrap the time nor look at the clip's length, so looping is up to the caller.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// A null entry marks a name that failed to load, so finding a name here does not mean there is a
// clip.
std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> g_clips;

/// Reads a key array [t, v0, v1, ...] of `count` finite values after the time. False with an error.
bool ReadKey(const Json& key, size_t minValues, size_t maxValues, float* out, size_t& got, std::string& error,
             const std::string& where) {
    // For a rotation key this reads "[time, 3 or 4 numbers]"; it only serves the error message.
    std::string what = "[time, " + std::to_string(minValues) +
                       (minValues == maxValues ? "" : " or " + std::to_string(maxValues)) + " numbers]";
    // The time is read along with the values, hence the + 1 on both bounds; out must have room for
    // maxValues + 1 floats.
    std::string why = JsonRead::Floats(key, out, minValues + 1, maxValues + 1, what.c_str());
    if (!why.empty()) {
        error = where + ": " + why;
        return false;
    }
    // Leaves out the time, so the caller can tell the two rotation forms apart: [0.4, 30, 0, 0]
    // gives 3, a quaternion key gives 4.
    got = key.size() - 1;
    return true;
}

/// A rotation key [t, x, y, z, w] whose quaternion has a usable length (squares stay finite).
bool CheckQuaternion(const float* v, std::string& error, const std::string& where) {
    // Four squares of at most 1e36 sum to 4e36, well below the float maximum of about 3.4e38.
    constexpr float LIMIT = 1e18f;
    float lengthSquared = 0.0f;
    // Starts at 1 because v[0] is the key's time.
    for (int i = 1; i <= 4; ++i) {
        if (std::fabs(v[i]) > LIMIT) {
            error = where + ": quaternion components must lie within -1e18 to 1e18";
            return false;
        }
        lengthSquared += v[i] * v[i];
    }
    // Requires a length above about 1e-6, since normalizing divides by it. Written as a negated
    // comparison so that a NaN sum is refused too.
    if (!(lengthSquared > 1e-12f)) {
        error = where + ": a quaternion key of zero length has no rotation";
        return false;
    }
    return true;
}

// Equal times pass on purpose: two keys at 1.0 make a jump, the first ending the blend before it
// and the second holding from 1.0 on.
bool CheckAscending(float previous, float time, std::string& error, const std::string& where) {
    if (time < 0.0f || time < previous) {
        error = where + ": key times must be ascending and not negative";
        return false;
    }
    return true;
}

// Gives the index i for which keys[i - 1] and keys[i] surround t; 0 means t lies before the first
// key, keys.size() at or after the last. With times 0, 0.4 and 0.8, t = 0.4 gives 2. The binary
// search needs ascending times.
template <class Key>
size_t KeyAfter(const std::vector<Key>& keys, float t) {
    // First key whose time is greater than t.
    return static_cast<size_t>(std::upper_bound(keys.begin(), keys.end(), t,
                                                [](float v, const Key& k) { return v < k.time; }) -
                               keys.begin());
}

}  // namespace

// Stops at the first fault and drops the half-built clip, so a returned clip has passed every
// check. Tracks, root and length are each optional; an empty object gives a clip of length 0. The
// clip's name stays empty here.
std::shared_ptr<const AnimationClip> AnimationClip::FromJson(const Json& doc, const std::string& file,
                                                             std::string& error) {
    auto clip = std::make_shared<AnimationClip>();
    if (!doc.is_object()) {
        error = file + ": expected a clip object { \"tracks\": [...] }";
        return nullptr;
    }
    // Latest time over all rotation, position and root keys, used as the default length.
    float lastTime = 0.0f;
    // The contains test has to come first: operator[] on a const Json requires the key to exist.
    if (doc.contains("tracks")) {
        const Json& tracks = doc["tracks"];
        if (!tracks.is_array()) {
            error = file + ": \"tracks\" must be an array";
            return nullptr;
        }
        for (size_t i = 0; i < tracks.size(); ++i) {
            const Json& tj = tracks[i];
            std::string where = file + ": tracks[" + std::to_string(i) + "]";
            if (!tj.is_object()) {
                error = where + ": expected a track object, found " + JsonRead::TypeName(tj);
                return nullptr;
            }
            Track track;
            std::string why = tj.contains("bone") ? JsonRead::Name(tj["bone"], track.bone) : "expected a bone name";
            if (!why.empty()) {
                error = where + ".bone: " + why;
                return nullptr;
            }
            // A misspelt field fails the load instead of silently losing its keys.
            for (auto& [key, value] : tj.items())
                if (key != "bone" && key != "rotation" && key != "position") {
                    error = where + "." + key + ": unknown field";
                    return nullptr;
                }
            if (tj.contains("rotation")) {
                const Json& keys = tj["rotation"];
                if (!keys.is_array()) {
                    error = where + ".rotation: expected an array of keys";
                    return nullptr;
                }
                // Each key list starts again from 0, so a track's rotation and position times are
                // independent of each other.
                float prev = 0.0f;
                for (size_t k = 0; k < keys.size(); ++k) {
                    std::string kw = where + ".rotation[" + std::to_string(k) + "]";
                    float v[5];
                    size_t got = 0;
                    // The order matters: ReadKey fills v and got, which the later checks read, and
                    // the quaternion check must pass before the value is normalized below.
                    if (!ReadKey(keys[k], 3, 4, v, got, error, kw) || !CheckAscending(prev, v[0], error, kw) ||
                        (got == 4 && !CheckQuaternion(v, error, kw)))
                        return nullptr;
                    prev = v[0];
                    // Quaternion keys may have any usable length: (0, 0, 0, 2) is stored as (0, 0,
                    // 0, 1).
                    Quaternion q = got == 3 ? Quaternion::Euler(v[1], v[2], v[3])
                                            : Quaternion(v[1], v[2], v[3], v[4]).Normalized();
                    track.rotations.push_back({v[0], q});
                    lastTime = std::max(lastTime, v[0]);
                }
            }
            if (tj.contains("position")) {
                const Json& keys = tj["position"];
                if (!keys.is_array()) {
                    error = where + ".position: expected an array of keys";
                    return nullptr;
                }
                float prev = 0.0f;
                for (size_t k = 0; k < keys.size(); ++k) {
                    std::string kw = where + ".position[" + std::to_string(k) + "]";
                    float v[4];
                    size_t got = 0;
                    if (!ReadKey(keys[k], 3, 3, v, got, error, kw) || !CheckAscending(prev, v[0], error, kw))
                        return nullptr;
                    prev = v[0];
                    track.positions.push_back({v[0], Vector3(v[1], v[2], v[3])});
                    lastTime = std::max(lastTime, v[0]);
                }
            }
            clip->tracks.push_back(std::move(track));
        }
    }
    if (doc.contains("root")) {
        const Json& keys = doc["root"];
        if (!keys.is_array()) {
            error = file + ": root: expected an array of [time, x, y, z, yaw] keys";
            return nullptr;
        }
        float prev = 0.0f;
        for (size_t k = 0; k < keys.size(); ++k) {
            std::string kw = file + ": root[" + std::to_string(k) + "]";
            float v[5];
            size_t got = 0;
            if (!ReadKey(keys[k], 4, 4, v, got, error, kw) || !CheckAscending(prev, v[0], error, kw)) return nullptr;
            prev = v[0];
            clip->root.push_back({v[0], Vector3(v[1], v[2], v[3]), v[4]});
            lastTime = std::max(lastTime, v[0]);
        }
    }
    clip->length = lastTime;
    // A given length replaces the last key time and may be shorter or longer than it; with the
    // last key at 0.8 and a length of 1.0, sampling holds that key for the final 0.2 seconds.
    if (doc.contains("length")) {
        std::string why = JsonRead::Float(doc["length"], clip->length, 0.0f);
        if (!why.empty()) {
            error = file + ": length: seconds, not negative: " + why;
            return nullptr;
        }
    }
    for (auto& [key, value] : doc.items())
        if (key != "tracks" && key != "root" && key != "length" && key != "comment") {
            error = file + ": " + key + ": unknown field";
            return nullptr;
        }
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(const std::string& name) {
    auto it = g_clips.find(name);
    if (it != g_clips.end()) return it->second;
    std::string path = SceneFiles::ContentPath("anim/clips/" + name + ".json");
    Json doc;
    std::string error;
    std::shared_ptr<const AnimationClip> clip;
    if (SceneFiles::ReadJsonFile(path, doc, error)) clip = FromJson(doc, path, error);
    if (clip) {
        // The parsed clip is const, so the name is set on a copy, which then takes its place.
        auto named = std::make_shared<AnimationClip>(*clip);
        named->name = name;
        clip = named;
    } else {
        Log::Error("animation clip \"" + name + "\": " + error);
    }
    g_clips.emplace(name, clip);  // failures are cached too, so the error is logged once
    return clip;
}

// Clips still held elsewhere stay alive through their shared pointers; the next Load of a name
// reads its file again, including names that failed before.
void AnimationClip::ClearCache() { g_clips.clear(); }

// Without keys, out is left untouched, so the caller's own value stands.
bool AnimationClip::SampleRotation(const Track& track, float t, Quaternion& out) {
    const auto& keys = track.rotations;
    if (keys.empty()) return false;
    size_t i = KeyAfter(keys, t);
    if (i == 0) out = keys.front().value;
    else if (i == keys.size()) out = keys.back().value;
    else {
        const RotationKey& a = keys[i - 1];
        const RotationKey& b = keys[i];
        float span = b.time - a.time;
        // With ascending keys a.time <= t < b.time holds here, so the fraction stays below 1: keys
        // at 0.0 and 0.4 with t = 0.1 give 0.25. The span test guards the division.
        out = Quaternion::Slerp(a.value, b.value, span > 0.0f ? (t - a.time) / span : 1.0f);
    }
    return true;
}

// Follows the same search and clamping as SampleRotation, with a straight-line blend.
bool AnimationClip::SamplePosition(const Track& track, float t, Vector3& out) {
    const auto& keys = track.positions;
    if (keys.empty()) return false;
    size_t i = KeyAfter(keys, t);
    if (i == 0) out = keys.front().value;
    else if (i == keys.size()) out = keys.back().value;
    else {
        const PositionKey& a = keys[i - 1];
        const PositionKey& b = keys[i];
        float span = b.time - a.time;
        out = Vector3::Lerp(a.value, b.value, span > 0.0f ? (t - a.time) / span : 1.0f);
    }
    return true;
}

// Gives the offset since the clip's start, not a step per frame; a caller that moves an object by
// it needs the difference between two samples.
void AnimationClip::SampleRoot(float t, Vector3& position, float& yaw) const {
    position = Vector3::Zero();
    yaw = 0.0f;
    if (root.empty()) return;
    size_t i = KeyAfter(root, t);
    if (i == 0) {
        position = root.front().position;
        yaw = root.front().yaw;
    } else if (i == root.size()) {
        position = root.back().position;
        yaw = root.back().yaw;
    } else {
        const RootKey& a = root[i - 1];
        const RootKey& b = root[i];
        float span = b.time - a.time;
        float f = span > 0.0f ? (t - a.time) / span : 1.0f;
        position = Vector3::Lerp(a.position, b.position, f);
        // Yaw is blended as a plain number, not along the shorter arc: 0 to 360 passes 180 halfway
        // and makes a full turn, while 350 to 10 turns back through 180.
        yaw = LerpUnclamped(a.yaw, b.yaw, Clamp01(f));
    }
}

}  // namespace engine
