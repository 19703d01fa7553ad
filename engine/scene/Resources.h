// Text resources by path among the application's resources ("content/resources/<path>" with
// ".txt", ".csv" or ".bytes"), loaded at once or in the background.
//
// A background request completes at the asynchronous-operations point of a later frame (the read
// itself happens there, on the frame thread); its result is then in `text`.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/AsyncOperation.h"

namespace engine::Resources {

/// Reads a text resource now; false when it is missing.
bool LoadText(std::string_view path, std::string& out);

struct TextResult {
    bool found = false;
    std::string text;
};
struct TextRequest {
    AsyncOperation operation;
    std::shared_ptr<TextResult> result;  ///< filled when the operation is done
};
/// Starts a background read; the request is done after the frame's asynchronous-operations point.
TextRequest LoadTextAsync(std::string_view path);
/// Completes pending background requests; the scene manager calls it once per frame.
void AdvancePending();

}  // namespace engine::Resources
