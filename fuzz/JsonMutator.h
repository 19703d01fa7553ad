// JsonMutator: a structure-aware mutation of JSON inputs for the libFuzzer harnesses.
//
// An input that parses as JSON gets one edit of its tree: a value of another type, a dropped or a
// duplicated key (written twice into the text), a deep nesting, a huge or tiny number, a NaN-like
// text, a copy of another subtree, or a text cut short. Anything else (and one input in four)
// gets libFuzzer's own byte mutations, so broken syntax is reached too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace strike::fuzz {

/// Mutates `data` (of `size` bytes, room for `maxSize`) in place; returns the new size.
size_t MutateJson(uint8_t* data, size_t size, size_t maxSize, unsigned int seed);

/// One structural edit of a JSON text, kept to about `maxSize` bytes; empty when `text` does not parse.
std::string MutateJsonText(const std::string& text, unsigned int seed, size_t maxSize);

}  // namespace strike::fuzz

// Every JSON harness uses the mutator through this libFuzzer hook.
#define STRIKE_FUZZ_JSON_MUTATOR()                                                                          \
    extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) { \
        return strike::fuzz::MutateJson(data, size, maxSize, seed);                                          \
    }
