/*
 * Builds the text of debug messages and passes it to the engine log. ToText in the header uses
 * Join for vectors and colours, and DetailsLog sends what FormatDetails returns.
 */
#include "frame/GameDebug.h"

#if defined(GAME_DEBUG) && GAME_DEBUG

#include <cstdio>

#include "engine/core/Log.h"

namespace BaseSystem {

std::string GameDebug::FormatDetails(std::string_view message, std::string_view filePath, std::string_view methodName,
                                     int line) {
    std::string text;
    // The fixed labels take 23 characters, so 32 leaves 9 for the digits of the line number before
    // the string has to grow.
    text.reserve(filePath.size() + methodName.size() + message.size() + 32);
    text.append(filePath).append("\nMethod:").append(methodName).append("|Line:").append(std::to_string(line));
    text.append("|Message:").append(message);
    return text;
}

void GameDebug::DetailsLog(std::string_view message, std::string_view filePath, std::string_view methodName, int line) {
    engine::Log::Info(FormatDetails(message, filePath, methodName, line));
}

// Reads the first count floats, so count must not exceed 4: {1, 2.5} with count 2 gives "(1.00,
// 2.50)".
std::string GameDebug::Join(Four values, int count) {
    std::string text = "(";
    char buffer[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(values.v[i]));
        if (i) text += ", ";
        text += buffer;
    }
    return text + ")";
}

void GameDebug::Info(const std::string& text) { engine::Log::Info(text); }
void GameDebug::Warning(const std::string& text) { engine::Log::Warning(text); }
void GameDebug::Error(const std::string& text) { engine::Log::Error(text); }

}  // namespace BaseSystem

#endif
