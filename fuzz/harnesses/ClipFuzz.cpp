// Animation clips: any input either builds a clip whose samples are finite numbers, or is refused
// with a message naming the file.
#include <cmath>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/SceneFile.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/JsonMutator.h"

STRIKE_FUZZ_JSON_MUTATOR()

namespace {

bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

STRIKE_FUZZ_INIT_CONTENT()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace strike::fuzz;
    engine::Json doc;
    // Input that gives no document ends the run with 0, which libFuzzer counts as a normal run.
    if (!ReadInputJson(data, size, "FuzzClip.json", doc)) return 0;
    std::string error;
    const auto clip = engine::AnimationClip::FromJson(doc, "anim/clips/FuzzClip.json", error);
    if (!clip) {
        Require(error.find("anim/clips/FuzzClip.json") != std::string::npos, "the message names the file", error);
        return 0;
    }
    // The length is checked before the sample times are derived from it. An infinite length would
    // pass the >= 0 test alone and make the last three times infinite.
    Require(std::isfinite(clip->length) && clip->length >= 0.0f, "a clip's length is a finite number of seconds",
            std::to_string(clip->length));
    // The times lie before the start, at both ends, inside and past the end. A length of 2 gives
    // -1, 0, 0.74, 2 and 7; a length of 0 makes the middle three all 0.
    const float times[] = {-1.0f, 0.0f, clip->length * 0.37f, clip->length, clip->length + 5.0f};
    for (const auto& track : clip->tracks)
        for (float t : times) {
            engine::Quaternion q;
            // The result is checked only on true, so a track that gives no rotation at t passes.
            if (engine::AnimationClip::SampleRotation(track, t, q))
                Require(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w),
                        "sampled rotations are finite", track.bone);
            engine::Vector3 p;
            if (engine::AnimationClip::SamplePosition(track, t, p)) Require(Finite(p), "sampled positions are finite", track.bone);
        }
    for (float t : times) {
        engine::Vector3 p;
        float yaw = 0.0f;
        clip->SampleRoot(t, p, yaw);
        Require(Finite(p) && std::isfinite(yaw), "sampled root motion is finite");
    }
    return 0;
}
