/*
 * Converts floats to and from character ranges that need no terminating zero, reporting failure
 * through the returned error code. A library feature test at compile time decides whether the
 * public pair calls the standard functions or the C-based pair.
 */
#include "engine/core/FloatChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {

std::from_chars_result FloatFromCharsC(const char* first, const char* last, float& value) {
    const char* p = first;
    // Stepping over the minus lets the next check also refuse "-+1" and "- 1".
    if (p != last && *p == '-') ++p;
    // strtof would take spaces, a "+" and hexadecimal; from_chars takes none of them.
    if (p == last || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v' || *p == '+')
        return {first, std::errc::invalid_argument};
    // For "0x1F" only the zero is a number: the result is 0 and the returned pointer stops at the
    // x.
    if (*p == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) {
        value = *first == '-' ? -0.0f : 0.0f;
        return {p + 1, std::errc()};
    }
    // strtof needs a terminating zero, which the caller's range may lack, so it parses a copy and
    // the end offset is mapped back.
    std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    float parsed = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // strtof reports a subnormal result as a range error too; from_chars takes it.
    if (errno == ERANGE && (parsed == 0.0f || std::isinf(parsed))) return {stop, std::errc::result_out_of_range};
    // Reached only on success, so every error return leaves the caller's value untouched.
    value = parsed;
    return {stop, std::errc()};
}

std::to_chars_result FloatToCharsC(char* first, char* last, float value, int precision) {
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
    // n excludes snprintf's terminating zero, which is not copied: "0.5" fits a range of exactly
    // 3.
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = buffer[i];
    return {first + n, std::errc()};
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}
std::to_chars_result FloatToChars(char* first, char* last, float value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::general, precision);
}
#else
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return FloatFromCharsC(first, last, value);
}
std::to_chars_result FloatToChars(char* first, char* last, float value, int precision) {
    return FloatToCharsC(first, last, value, precision);
}
#endif

}  // namespace engine
