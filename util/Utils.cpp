/*
 * Collects stateless helpers whose results depend only on their arguments, apart from the layer
 * setter, which changes the objects it walks. The number parsers share one path: trim, drop a
 * single plus, then accept the text only if all of it is a number, falling back to the caller's
 * default otherwise. The UTF-8 edit distance first converts to UTF-16 and then runs the code-unit
 * version. The hierarchy helpers recurse through child transforms and treat a null root as nothing
 * to do.
 */
#include "util/Utils.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace KestrelLib {
namespace {

// A fixed ASCII set, independent of the locale; unlike std::isspace it is also well defined for
// negative char values, which UTF-8 bytes can be.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Only narrows the view, so the result points into the caller's text and must not outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// from_chars takes a "-" but no "+"; a single "+" before the number is allowed here.
std::string_view StripPlus(std::string_view s) {
    // The test of the second character keeps "+-5" whole so that the parsers reject it; without
    // it, the text would read as -5.
    if (s.size() > 1 && s[0] == '+' && s[1] != '+' && s[1] != '-') s.remove_prefix(1);
    return s;
}

// [-]digits[.digits] or [-].digits, then an optional exponent e[+|-]digits: nothing else (no
// hexadecimal, no "inf" or "nan", no spaces inside).
bool IsDecimalNumber(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and "-"
    // fail.
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponentDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exponentDigits;
        // An exponent sign needs digits after it: "1e" and "1e+" are rejected.
        if (exponentDigits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

int Utils::ParseInt(std::optional<std::string_view> word, int defaultValue) {
    if (!word) return defaultValue;
    std::string_view s = StripPlus(Trim(*word));
    if (s.empty()) return defaultValue;
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops at the first character it cannot use, so the end test is what rejects
    // "12abc" and "12.5". A value outside the range of int arrives as an error code.
    if (ec != std::errc() || end != s.data() + s.size()) return defaultValue;
    return value;
}

float Utils::ParseFloat(std::optional<std::string_view> word, float defaultValue) {
    if (!word) return defaultValue;
    std::string_view s = StripPlus(Trim(*word));
    // Also covers empty text, which has no digits.
    if (!IsDecimalNumber(s)) return defaultValue;
    // strtod (the "C" number conventions: a point as decimal separator) reads a checked decimal
    // text; too small for a float rounds to a subnormal or to zero, too large is not a float.
    char buffer[128];
    // strtod needs a terminator that a view does not guarantee, hence the copy. Up to 127
    // characters fit beside it; longer texts give the default.
    if (s.size() >= sizeof buffer) return defaultValue;
    s.copy(buffer, s.size());
    buffer[s.size()] = '\0';
    double wide = std::strtod(buffer, nullptr);
    // "1e39" is finite as a double but above FLT_MAX, and converting it to float would be
    // undefined, so the range is tested before the cast.
    if (!std::isfinite(wide) || std::fabs(wide) > static_cast<double>(FLT_MAX)) return defaultValue;
    return static_cast<float>(wide);
}

engine::Vector3 Utils::CatmullRom(float t, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                  engine::Vector3 p3) {
    // At t = 0 only p1 * 2 remains, and the final half gives p1. At t = 1 the weights of p0, p1
    // and p3 cancel and p2 keeps 1 + 4 - 3 = 2, which gives p2.
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (-p0 + p1 * 3.0f - p2 * 3.0f + p3) * t3) *
           0.5f;
}

engine::Transform* Utils::SearchNodeByName(const engine::Transform* root, std::string_view targetName) {
    if (!root) return nullptr;
    // The direct lookup comes before the recursion, so a match right under a node beats deeper
    // ones below it. Between siblings order decides: a deep match under the first child beats a
    // shallower one under the second.
    if (engine::Transform* hit = root->Find(targetName)) return hit;
    for (engine::Transform* child : root->children())
        if (engine::Transform* hit = SearchNodeByName(child, targetName)) return hit;
    return nullptr;
}

void Utils::SetSceneObjectLayerChildren(engine::Transform* root, int layerNo) {
    if (!root) return;
    root->sceneObject()->SetLayer(layerNo);
    for (engine::Transform* child : root->children()) SetSceneObjectLayerChildren(child, layerNo);
}

std::string Utils::HanToZenNum(std::string_view s) {
    // U+FF10 + d is EF BC (90 + d) in UTF-8. ASCII bytes never occur inside a multi-byte sequence,
    // so a byte-wise pass leaves every other character intact.
    std::string out;
    // A lower bound only, as each digit grows from one byte to three.
    out.reserve(s.size());
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            out += '\xEF';
            out += '\xBC';
            // For '7' the last byte is 0x90 + 7 = 0x97, giving EF BC 97, which is U+FF17.
            out += static_cast<char>(0x90 + (c - '0'));
        } else {
            out += c;
        }
    }
    return out;
}

// Decodes one sequence per round: the lead byte sets the number of continuation bytes and the
// smallest code point that length may carry.
std::u16string Utils::ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1, cp = b0 & 0x1F, minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0F, minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07, minimum = 0x10000;
        } else {
            out += u'\xFFFD';
            ++i;
            continue;
        }
        // The last continuation byte must lie inside the text; this also guards the reads in the
        // loop below.
        bool valid = i + static_cast<size_t>(extra) < utf8.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80) valid = false;
            else cp = (cp << 6) | (b & 0x3F);
        }
        // Rejects overlong forms, values beyond Unicode and encoded surrogates. C0 80, for
        // example, decodes to 0, below the minimum of 0x80.
        if (valid && extra > 0 && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
        if (!valid) {
            out += u'\xFFFD';
            // Steps over one byte only, so decoding resumes at the next one. A cut-off E2 82 at
            // the end therefore yields two U+FFFD.
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // Builds a surrogate pair: U+1F600 becomes 0xF600 after the subtraction, whose upper
            // part 0x3D gives D83D and lower part 0x200 gives DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

int Utils::LevenshteinDistance(std::string_view str1, std::string_view str2) {
    // Converting first makes a kana or kanji in the basic plane count as one edit instead of up to
    // three bytes; characters beyond that plane count as two units.
    return LevenshteinDistance(ToUtf16(str1), ToUtf16(str2));
}

int Utils::LevenshteinDistance(std::u16string_view str1, std::u16string_view str2) {
    // Two rows of the (len1 + 1) x (len2 + 1) table are enough: row i only reads row i - 1.
    const size_t n = str2.size();
    std::vector<int> previous(n + 1), current(n + 1);
    // Row 0: turning an empty text into the first j units takes j insertions.
    for (size_t j = 0; j <= n; ++j) previous[j] = static_cast<int>(j);
    for (size_t i = 1; i <= str1.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (size_t j = 1; j <= n; ++j) {
            const int cost = str1[i - 1] == str2[j - 1] ? 0 : 1;
            // The three candidates are deleting from str1, inserting from str2, and replacing or
            // keeping the unit. "cat" to "cut" keeps two units and replaces one, so the result is
            // 1.
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
        }
        std::swap(previous, current);
    }
    // After the swap the finished row is in previous. With an empty str1 the loop never runs and
    // row 0 gives the length of str2.
    return previous[n];
}

int Utils::GetDaysInMonth(int year, int month) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
    static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years need divisibility by 400: 2000 has 29 days in February, 1900 has 28.
    if (month == 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) return 29;
    return DAYS[month - 1];
}

}  // namespace KestrelLib
