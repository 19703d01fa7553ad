// Compiled as a build without the GAME_DEBUG switch: the macros must expand to nothing.
#undef GAME_DEBUG
#include "frame/GameDebug.h"

#include <string>

int CountArgumentEvaluationsWithoutGameDebug() {
    int n = 0;
    GAME_DEBUG_LOG(++n);
    GAME_DEBUG_LOG_WARNING(++n);
    GAME_DEBUG_LOG_ERROR(++n);
    GAME_DEBUG_DETAILS_LOG(std::to_string(++n));
    return n;
}
