// Typed reads of JSON content, shared by every loader (scenes, templates, project settings,
// animator controllers, clips, materials, input scripts, save records).
//
// Parsing never throws: syntax errors and numbers too large for any type ("1e400") come back as a
// message with line and column. Each value read checks the JSON type and the range of the C++
// type it fills (an integer of 4294967297 is not an int, 1e300 is not a float, a float is finite)
// and, on failure, says what was expected and what was found; the caller adds the file and the
// place in it. A read that fails leaves its output unchanged.
//
//   JsonErrors errors("anim/Player.controller.json");
//   JsonFields state(json, "states[0]", errors);
//   state.Optional("speed", speed, 0.0f, 100.0f);   // "file: states[0].speed: expected ..."
//   state.OnlyKeys({"name", "speed"});
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::json;

namespace JsonRead {

/// Arrays and objects nest at most this deep in any file read: the walks over a document (and
/// the destruction of one) are recursive, and a file must not be able to drive them past the stack.
inline constexpr int MAX_NESTING = 256;

/// How deep the arrays and objects of a JSON text nest, and the byte at which they first nest
/// deeper than `limit` (npos if never); brackets inside strings do not count. One pass, no
/// recursion, no parse.
struct Nesting {
    size_t deepest = 0;
    size_t firstPastLimit = std::string_view::npos;
};
Nesting MeasureNesting(std::string_view text, size_t limit);

/// Parses text; on failure returns false with "source:line:column: ..." in error and `out` untouched.
/// Text whose arrays and objects nest deeper than MAX_NESTING is refused before it is parsed.
bool Parse(std::string_view text, const std::string& source, Json& out, std::string& error);

/// "an integer", "a string", "an array", ... for messages.
std::string TypeName(const Json& j);

// Each returns the empty string on success (out set) or why the value does not fit (out unchanged).
std::string Bool(const Json& j, bool& out);
std::string String(const Json& j, std::string& out);
/// A string with at least one character.
std::string Name(const Json& j, std::string& out);
/// A whole number within [min, max] (limits of the 64-bit integer types at most).
std::string Int64(const Json& j, int64_t& out, int64_t min, int64_t max);
/// A finite number within [min, max] that a float can hold.
std::string Float(const Json& j, float& out, float min = -std::numeric_limits<float>::max(),
                  float max = std::numeric_limits<float>::max());
/// A finite number within [min, max].
std::string Double(const Json& j, double& out, double min = -std::numeric_limits<double>::max(),
                   double max = std::numeric_limits<double>::max());

/// A whole number that fits I (and [min, max]).
template <class I>
std::string Integer(const Json& j, I& out, I min = std::numeric_limits<I>::min(), I max = std::numeric_limits<I>::max()) {
    static_assert((std::is_integral_v<I> && !std::is_same_v<I, bool> && sizeof(I) <= 4) || std::is_same_v<I, int64_t>,
                  "integers of at most 32 bits, or int64_t");
    int64_t wide = 0;
    std::string why = Int64(j, wide, static_cast<int64_t>(min), static_cast<int64_t>(max));
    if (why.empty()) out = static_cast<I>(wide);
    return why;
}

/// [v0, v1, ...] of `minCount` to `maxCount` finite floats into out[0..]; `what` describes the
/// whole value ("[x, y, z]") for messages.
std::string Floats(const Json& j, float* out, size_t minCount, size_t maxCount, const char* what);

}  // namespace JsonRead

/// The errors of one file being read: each names the file, then the place, then the reason.
class JsonErrors {
public:
    explicit JsonErrors(std::string file) : m_file(std::move(file)) {}
    const std::string& file() const { return m_file; }
    /// Records "file: where: message" (where may be empty); returns false for `return Fail(...)`.
    bool Fail(std::string_view where, std::string_view message);
    bool ok() const { return m_messages.empty(); }
    const std::vector<std::string>& messages() const { return m_messages; }
    /// The first message, or "" when there is none.
    const std::string& first() const;

private:
    std::string m_file;
    std::vector<std::string> m_messages;
};

/// The fields of one JSON object at a place of a file. A value that is not an object is reported
/// once, and every read from it then fails.
class JsonFields {
public:
    JsonFields(const Json& j, std::string where, JsonErrors& errors);

    bool valid() const { return m_object != nullptr; }
    bool Has(std::string_view key) const;
    /// The value of a key, or nullptr when absent.
    const Json* Find(std::string_view key) const;
    /// "where.key" for messages of nested values.
    std::string Where(std::string_view key) const;
    /// Reports every key not in the list (a misspelt setting is an error, not ignored).
    bool OnlyKeys(std::initializer_list<std::string_view> keys);

    // Absent keys leave `out` unchanged and succeed; present ones must fit.
    bool Optional(std::string_view key, bool& out);
    bool Optional(std::string_view key, std::string& out);
    bool Optional(std::string_view key, float& out, float min = -std::numeric_limits<float>::max(),
                  float max = std::numeric_limits<float>::max());
    template <class I>
    bool Optional(std::string_view key, I& out, I min = std::numeric_limits<I>::min(), I max = std::numeric_limits<I>::max())
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
    {
        const Json* v = Find(key);
        return !v || Check(key, JsonRead::Integer(*v, out, min, max));
    }
    /// Absent is an error too.
    template <class T, class... Range>
    bool Required(std::string_view key, T& out, Range... range) {
        if (!valid()) return false;
        if (!Has(key)) return m_errors.Fail(Where(key), "missing");
        return Optional(key, out, range...);
    }
    /// A non-empty string; absent is an error.
    bool RequiredName(std::string_view key, std::string& out);

private:
    bool Check(std::string_view key, const std::string& why);

    const Json* m_object = nullptr;
    std::string m_where;
    JsonErrors& m_errors;
};

}  // namespace engine
