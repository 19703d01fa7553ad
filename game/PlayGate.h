// PlayGate: whether presses on the pitch count as aiming. A held press on a menu button and an
// open pause menu each close the gate, so such a press never starts (or ends with) a kick; the
// gate is open again once neither holds. Main thread only.
#pragma once

namespace PlayGate {

enum class Reason : int { ButtonHeld = 1, MenuOpen = 2 };

/// True while presses belong to a menu and not to the pitch.
bool IsSuspended();
/// Sets or clears one reason for closing the gate.
void SetSuspended(Reason reason, bool on);
/// Opens the gate whatever closed it (a new game scene starts with it open).
void Clear();

}  // namespace PlayGate
