// AnimationClip: key frames of bone local rotations (and positions) by bone name, plus a root
// motion track, read from JSON ("anim/clips/<name>.json" or inline in a controller).
//
//   { "length": 0.8,
//     "tracks": [ { "bone": "UpperLeg_L",
//                   "rotation": [ [0.0, -30, 0, 0], [0.4, 30, 0, 0] ],   // [t, x°, y°, z°] Euler
//                   "position": [ [0.0, 0, 0.9, 0] ] } ],                 // [t, x, y, z]
//     "root": [ [0.0, 0, 0, 0, 0], [0.8, -1.2, 0, 0.3, 0] ] }             // [t, x, y, z, yaw°]
//
// A rotation key of five numbers [t, x, y, z, w] is a quaternion. Times are seconds, ascending;
// "length" defaults to the last key time. Between keys rotations are spherically blended and
// positions linearly. Root keys give the root's offset from the clip start, in the frame the
// object had at the clip start (x right, z forward), and its turn about up in degrees.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace engine {

class AnimationClip {
public:
    struct RotationKey {
        float time;
        Quaternion value;
    };
    struct PositionKey {
        float time;
        Vector3 value;
    };
    struct Track {
        std::string bone;
        std::vector<RotationKey> rotations;
        std::vector<PositionKey> positions;
    };
    struct RootKey {
        float time;
        Vector3 position;
        float yaw;
    };

    std::string name;
    float length = 0.0f;
    std::vector<Track> tracks;
    std::vector<RootKey> root;

    /// Reads a clip document; on bad content records one message naming `file` and the field in
    /// `error` and returns nullptr.
    static std::shared_ptr<const AnimationClip> FromJson(const nlohmann::json& doc, const std::string& file,
                                                         std::string& error);
    /// Loads "anim/clips/<name>.json" below the content root (cached by name). A missing or bad file
    /// logs one error naming it (once per name) and gives nullptr.
    static std::shared_ptr<const AnimationClip> Load(const std::string& name);
    /// Forgets cached clips (tests edit files between loads).
    static void ClearCache();

    /// Rotation of a track at time t (seconds, clamped to the keys); false when it has no keys.
    static bool SampleRotation(const Track& track, float t, Quaternion& out);
    static bool SamplePosition(const Track& track, float t, Vector3& out);
    /// Root offset and turn at time t (clamped); zero without root keys.
    void SampleRoot(float t, Vector3& position, float& yaw) const;
    bool hasRootMotion() const { return !root.empty(); }
};

}  // namespace engine
