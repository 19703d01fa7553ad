// Float to and from text with std::from_chars / std::to_chars semantics, on standard libraries
// that lack their floating-point forms (the browser build's libc++): there they go through
// strtof and snprintf in the C locale's form, which give the same results for these uses.
#pragma once

#include <charconv>

namespace engine {

/// As std::from_chars(first, last, value, std::chars_format::general): no leading spaces or "+".
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);
/// As std::to_chars(first, last, value, std::chars_format::general, precision).
std::to_chars_result FloatToChars(char* first, char* last, float value, int precision);

/// The strtof / snprintf forms, compiled everywhere so they can be checked against the standard ones.
std::from_chars_result FloatFromCharsC(const char* first, const char* last, float& value);
std::to_chars_result FloatToCharsC(char* first, char* last, float value, int precision);

}  // namespace engine
