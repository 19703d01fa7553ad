/*
 * Keeps the closing reasons as bits of one integer: with both set it is 3, and clearing ButtonHeld
 * leaves 2, still suspended.
 */
#include "game/PlayGate.h"

namespace PlayGate {
namespace {
int g_reasons = 0;
}  // namespace

bool IsSuspended() { return g_reasons != 0; }

void SetSuspended(Reason reason, bool on) {
    const int bit = static_cast<int>(reason);
    g_reasons = on ? (g_reasons | bit) : (g_reasons & ~bit);
}

void Clear() { g_reasons = 0; }

}  // namespace PlayGate
