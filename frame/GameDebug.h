// GameDebug: the game's debug logging, present only in builds made with the GAME_DEBUG switch.
//
// Call sites use the macros below. With the switch they write to the engine log at the
// information, warning and error levels; GAME_DEBUG_DETAILS_LOG adds the caller's source file,
// function and line in the form "{file}\nMethod:{function}|Line:{line}|Message:{message}".
// Without the switch every macro expands to nothing: the arguments are not evaluated and the
// GameDebug class does not exist.
#pragma once

#if defined(GAME_DEBUG) && GAME_DEBUG

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Math.h"

namespace BaseSystem {

class GameDebug {
public:
    GameDebug() = delete;

    template <class T>
    static void Log(const T& o) { Info(ToText(o)); }
    template <class T>
    static void LogWarning(const T& o) { Warning(ToText(o)); }
    template <class T>
    static void LogError(const T& o) { Error(ToText(o)); }
    /// Writes "{filePath}\nMethod:{methodName}|Line:{line}|Message:{message}" at information level.
    static void DetailsLog(std::string_view message = "", std::string_view filePath = "",
                           std::string_view methodName = "", int line = 0);
    /// The text DetailsLog writes.
    static std::string FormatDetails(std::string_view message, std::string_view filePath,
                                     std::string_view methodName, int line);

    /// Any value as log text: strings as they are, engine vectors and colours as "(x, y, ...)",
    /// anything with a stream operator through it.
    template <class T>
    static std::string ToText(const T& o) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(o));
        } else if constexpr (std::is_same_v<T, bool>) {
            return o ? "True" : "False";
        } else if constexpr (std::is_same_v<T, engine::Vector2>) {
            return Join({o.x, o.y}, 2);
        } else if constexpr (std::is_same_v<T, engine::Vector3>) {
            return Join({o.x, o.y, o.z}, 3);
        } else if constexpr (std::is_same_v<T, engine::Color>) {
            return Join({o.r, o.g, o.b, o.a}, 4);
        } else {
            std::ostringstream s;
            s << o;
            return s.str();
        }
    }

private:
    struct Four {
        float v[4];
    };
    static std::string Join(Four values, int count);
    static void Info(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);
};

}  // namespace BaseSystem

#define GAME_DEBUG_LOG(o) ::BaseSystem::GameDebug::Log(o)
#define GAME_DEBUG_LOG_WARNING(o) ::BaseSystem::GameDebug::LogWarning(o)
#define GAME_DEBUG_LOG_ERROR(o) ::BaseSystem::GameDebug::LogError(o)
#define GAME_DEBUG_DETAILS_LOG(message) ::BaseSystem::GameDebug::DetailsLog((message), __FILE__, __func__, __LINE__)

#else

#define GAME_DEBUG_LOG(o) ((void)0)
#define GAME_DEBUG_LOG_WARNING(o) ((void)0)
#define GAME_DEBUG_LOG_ERROR(o) ((void)0)
#define GAME_DEBUG_DETAILS_LOG(message) ((void)0)

#endif
