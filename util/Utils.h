// Utils: small stateless helpers of the utility library: tolerant number parsing, a Catmull-Rom
// spline point, hierarchy search and layer assignment, full-width digits, edit distance and the
// length of a month.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace KestrelLib {

class Utils {
public:
    Utils() = delete;

    /// The integer in `word` (optional sign, surrounding white space allowed); `defaultValue` when
    /// the text is missing, empty, not an integer or out of the 32-bit range.
    static int ParseInt(std::optional<std::string_view> word, int defaultValue);
    /// The same for a decimal number with optional fraction and exponent ("." separator, any
    /// locale); non-finite and out-of-range texts give `defaultValue`.
    static float ParseFloat(std::optional<std::string_view> word, float defaultValue);

    /// Point of the uniform Catmull-Rom segment from p1 (t = 0) to p2 (t = 1); t is not clamped.
    static engine::Vector3 CatmullRom(float t, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                      engine::Vector3 p3);

    /// Below `root` (never `root` itself): the direct lookup of `targetName` (a child name or a
    /// "/"-path), else each child searched the same way, depth first, in order; nullptr if none.
    static engine::Transform* SearchNodeByName(const engine::Transform* root, std::string_view targetName);
    /// Sets the layer of `root`'s object and of all its descendants.
    static void SetSceneObjectLayerChildren(engine::Transform* root, int layerNo);

    /// UTF-8 text with every ASCII digit replaced by its full-width form (U+FF10..U+FF19).
    static std::string HanToZenNum(std::string_view s);

    /// Edit distance (insert, delete, replace: cost 1 each) over UTF-16 code units, case-sensitive.
    /// The UTF-8 form converts both texts first (invalid bytes count as U+FFFD).
    static int LevenshteinDistance(std::string_view str1, std::string_view str2);
    static int LevenshteinDistance(std::u16string_view str1, std::u16string_view str2);

    /// Days of `month` (1..12) in `year` (1..9999) of the Gregorian calendar; 0 outside those ranges.
    static int GetDaysInMonth(int year, int month);

    /// UTF-8 to UTF-16; each invalid byte becomes U+FFFD.
    static std::u16string ToUtf16(std::string_view utf8);
};

}  // namespace KestrelLib
