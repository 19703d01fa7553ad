/*
 * Reads JSON text and single JSON values with error messages made for the person editing the file.
 * Parse turns text into a document; the JsonRead readers each check one value and return an empty
 * string on success or the reason on failure, writing the result only when the check passed.
 * JsonFields looks up the keys of one object, passes the values to those readers and turns a
 * reason into an entry in a shared JsonErrors, prefixed with file and field path. Reading goes on
 * after an error, so one pass can collect several.
 */
#include "engine/core/JsonRead.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {
namespace JsonRead {
namespace {

void LineAndColumn(std::string_view text, size_t byte, size_t& line, size_t& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

std::string Found(const Json& j) { return ", found " + TypeName(j); }

std::string Range(double min, double max) {
    auto text = [](double v) {
        // Whole bounds print without a fraction; the 1e15 limit keeps the cast within long long.
        if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
        // to_string gives six decimals, so 0.25 arrives as "0.250000" and is cut to "0.25". The
        // loop stops at the point, which keeps the zeros of the whole part.
        std::string s = std::to_string(v);
        while (s.size() > 1 && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    };
    return text(min) + " to " + text(max);
}

}  // namespace

// Counts brackets without parsing, so it also works on malformed text; whether the kinds match is
// left to the parser. With limit 2, "[[[" gives deepest 3 and firstPastLimit 2, the offset of the
// third bracket.
Nesting MeasureNesting(std::string_view text, size_t limit) {
    Nesting nesting;
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string and brackets inside
            // strings stay uncounted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            nesting.deepest = std::max(nesting.deepest, ++depth);
            if (depth > limit && nesting.firstPastLimit == std::string_view::npos) nesting.firstPastLimit = i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth test above keeps a stray closing bracket from wrapping the unsigned
            // counter.
            --depth;
        }
    }
    return nesting;
}

bool Parse(std::string_view text, const std::string& source, Json& out, std::string& error) {
    if (const size_t at = MeasureNesting(text, MAX_NESTING).firstPastLimit; at != std::string_view::npos) {
        size_t line, column;
        LineAndColumn(text, at, line, column);
        error = source + ":" + std::to_string(line) + ":" + std::to_string(column) + ": JSON nests deeper than " +
                std::to_string(MAX_NESTING) + " arrays and objects";
        return false;
    }
    // With exceptions off, a failure comes back as a discarded value, and out keeps its old
    // content.
    Json parsed = Json::parse(text, nullptr, false);
    if (!parsed.is_discarded()) {
        out = std::move(parsed);
        return true;
    }
    // Parse again with exceptions to learn where and why (only on failure, so cost does not matter).
    try {
        Json again = Json::parse(text);
        (void)again;
        error = source + ": JSON could not be read";
    } catch (const Json::parse_error& e) {
        size_t line, column;
        // The library counts the error byte from 1, LineAndColumn takes an offset from 0; the test
        // keeps 0 from wrapping.
        LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
        std::string what = e.what();
        // Drops the library's own prefix, whose position is already given in front.
        size_t at = what.find("syntax error");
        error = source + ":" + std::to_string(line) + ":" + std::to_string(column) + ": JSON " +
                (at != std::string::npos ? what.substr(at) : what);
    } catch (const Json::exception& e) {
        // A number too large for any type ("number overflow parsing '1e400'").
        std::string what = e.what();
        size_t at = what.find("number overflow");
        error = source + ": JSON " + (at != std::string::npos ? what.substr(at) + " (too large for any number type)" : what);
    }
    return false;
}

std::string TypeName(const Json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    // Must come before is_number, which is true for integers too.
    if (j.is_number_integer()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    if (j.is_object()) return "an object";
    return "a value";
}

std::string Bool(const Json& j, bool& out) {
    if (!j.is_boolean()) return "expected true or false" + Found(j);
    out = j.get<bool>();
    return {};
}

std::string String(const Json& j, std::string& out) {
    if (!j.is_string()) return "expected a string" + Found(j);
    out = j.get<std::string>();
    return {};
}

std::string Name(const Json& j, std::string& out) {
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) return "expected a non-empty name" + Found(j);
    out = j.get<std::string>();
    return {};
}

std::string Int64(const Json& j, int64_t& out, int64_t min, int64_t max) {
    auto expected = [&] { return "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max); };
    // Non-negative integers are parsed as unsigned and also pass is_number_integer, so they are
    // handled first. The comparison with the int64 maximum precedes the casts: 9223372036854775808
    // is refused instead of turning negative.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) || static_cast<int64_t>(u) > max ||
            static_cast<int64_t>(u) < min)
            return expected() + ", found " + std::to_string(u);
        out = static_cast<int64_t>(u);
        return {};
    }
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        if (v < min || v > max) return expected() + ", found " + std::to_string(v);
        out = v;
        return {};
    }
    // A number written with a fraction or exponent is refused even when whole, such as 3.0.
    if (j.is_number_float()) return expected() + ", found " + j.dump();
    return expected() + Found(j);
}

std::string Double(const Json& j, double& out, double min, double max) {
    if (!j.is_number()) return "expected a number" + Found(j);
    double v = j.get<double>();
    // Bounds are inclusive. NaN would pass both comparisons, hence the isfinite test.
    if (!std::isfinite(v) || v < min || v > max) return "expected a number from " + Range(min, max) + ", found " + j.dump();
    out = v;
    return {};
}

std::string Float(const Json& j, float& out, float min, float max) {
    double v = 0.0;
    std::string why = Double(j, v, min, max);
    // The range was checked before narrowing: with max 1, 1.00000001 is refused although it would
    // round to 1.0f.
    if (why.empty()) out = static_cast<float>(v);
    return why;
}

std::string Floats(const Json& j, float* out, size_t minCount, size_t maxCount, const char* what) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
        return std::string("expected ") + what + ", found " +
               (j.is_array() ? "an array of " + std::to_string(j.size()) : TypeName(j));
    // Elements are collected here first, so a bad later element leaves out untouched. The buffer
    // caps arrays at 16 whatever maxCount says; out needs room for maxCount values.
    float values[16];
    if (j.size() > 16) return std::string("expected ") + what;
    for (size_t i = 0; i < j.size(); ++i) {
        std::string why = Float(j[i], values[i]);
        if (!why.empty()) return std::string("expected ") + what + " of finite numbers: [" + std::to_string(i) + "] " + why;
    }
    for (size_t i = 0; i < j.size(); ++i) out[i] = values[i];
    return {};
}

}  // namespace JsonRead

// Returns false so that callers can record an error and fail in one statement.
bool JsonErrors::Fail(std::string_view where, std::string_view message) {
    std::string m = m_file;
    if (!where.empty()) m.append(": ").append(where);
    m.append(": ").append(message);
    m_messages.push_back(std::move(m));
    return false;
}

const std::string& JsonErrors::first() const {
    // Static because the function returns a reference, which must stay valid when there are no
    // messages.
    static const std::string none;
    return m_messages.empty() ? none : m_messages.front();
}

// Keeps a pointer to j, so j must outlive this reader. A non-object is reported once here; later
// lookups then find nothing and add no further messages.
JsonFields::JsonFields(const Json& j, std::string where, JsonErrors& errors) : m_where(std::move(where)), m_errors(errors) {
    if (j.is_object()) m_object = &j;
    else errors.Fail(m_where, "expected an object" + JsonRead::TypeName(j).insert(0, ", found "));
}

bool JsonFields::Has(std::string_view key) const { return Find(key) != nullptr; }

const Json* JsonFields::Find(std::string_view key) const {
    if (!m_object) return nullptr;
    auto it = m_object->find(key);
    return it == m_object->end() ? nullptr : &*it;
}

std::string JsonFields::Where(std::string_view key) const {
    if (m_where.empty()) return std::string(key);
    return m_where + "." + std::string(key);
}

// Goes on after an unknown key, so each one gets its own message.
bool JsonFields::OnlyKeys(std::initializer_list<std::string_view> keys) {
    if (!m_object) return false;
    bool ok = true;
    for (auto it = m_object->begin(); it != m_object->end(); ++it) {
        bool known = false;
        for (std::string_view k : keys) known = known || it.key() == k;
        if (!known) ok = m_errors.Fail(Where(it.key()), "unknown field");
    }
    return ok;
}

bool JsonFields::Check(std::string_view key, const std::string& why) {
    if (why.empty()) return true;
    return m_errors.Fail(Where(key), why);
}

// An absent key succeeds and leaves out at the caller's default. An explicit null counts as
// present and fails the type check.
bool JsonFields::Optional(std::string_view key, bool& out) {
    const Json* v = Find(key);
    return !v || Check(key, JsonRead::Bool(*v, out));
}

bool JsonFields::Optional(std::string_view key, std::string& out) {
    const Json* v = Find(key);
    return !v || Check(key, JsonRead::String(*v, out));
}

bool JsonFields::Optional(std::string_view key, float& out, float min, float max) {
    const Json* v = Find(key);
    return !v || Check(key, JsonRead::Float(*v, out, min, max));
}

bool JsonFields::RequiredName(std::string_view key, std::string& out) {
    // The constructor has already reported a non-object, so no "missing" is added.
    if (!valid()) return false;
    const Json* v = Find(key);
    if (!v) return m_errors.Fail(Where(key), "missing");
    return Check(key, JsonRead::Name(*v, out));
}

}  // namespace engine
