// The strtof / snprintf forms that the browser build uses must read and write floats exactly as
// std::from_chars and std::to_chars do here.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <string>

#include "engine/core/FloatChars.h"

namespace {

TEST(FloatChars, TheCFormsReadAsFromCharsDoes) {
    const char* inputs[] = {"0",    "-0",     "1.5",     "-2.25e3", "3e38",  "1e39",   "-1e39", "1e-50",
                            "1e-40", "12abc", "0x1p3",   " 1",      "+1",    "",       "-",     ".5",
                            "5.",    "1e",    "1e+",     "inf",     "-nan",  "0.1f",   "7E2",   "123456789012345678901234567890"};
    for (const char* in : inputs) {
        const char* last = in + std::strlen(in);
        // Both start from the same value, and the results are compared only after a successful
        // read. For failures such as "1e39" only the error code and the stopping point count.
        float expected = 42.0f, got = 42.0f;
        auto want = std::from_chars(in, last, expected, std::chars_format::general);
        auto have = engine::FloatFromCharsC(in, last, got);
        EXPECT_EQ(have.ec, want.ec) << '"' << in << '"';
        // The offset tells how much was consumed: 2 for "12abc", 1 for "0x1p3", and 0 for " 1" and
        // "+1", which strtof alone would accept.
        EXPECT_EQ(have.ptr - in, want.ptr - in) << '"' << in << '"';
        // A NaN differs from itself, so "-nan" skips the value check.
        if (want.ec == std::errc() && expected == expected) {
            EXPECT_EQ(got, expected) << '"' << in << '"';
        }
    }
}

TEST(FloatChars, TheCFormsWriteAsToCharsDoes) {
    const float values[] = {0.0f, -0.0f, 1.0f, 0.1f, 1.0f / 3.0f, 123456.7f, 1234567.0f, 12345678.0f, 1e-7f, 3.4e38f, -2.5e-12f};
    // Precision counts significant digits: 123456.7f gives "1e+05" at 1 and "123457" at 6. Nine
    // digits are enough to tell any two floats apart.
    for (int precision : {1, 6, 7, 9}) {
        for (float v : values) {
            char want[64], have[64];
            auto w = std::to_chars(want, want + sizeof want, v, std::chars_format::general, precision);
            auto h = engine::FloatToCharsC(have, have + sizeof have, v, precision);
            ASSERT_EQ(h.ec, std::errc());
            // std::to_chars writes no terminating zero, so the strings are cut at the returned
            // pointers.
            EXPECT_EQ(std::string(have, h.ptr), std::string(want, w.ptr)) << v << " at precision " << precision;
        }
    }
}

}  // namespace
