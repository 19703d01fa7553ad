// ShellStart: brings the saved settings into effect once the persistent objects exist, before
// the first scene: the control mode into GameData (unless the command line chose one), the chosen
// language into the text manager, and the sound and haptics switches into ShellFeedback; and puts
// up the (hidden) notice that asks for a phone turned sideways to be turned upright.
#pragma once

namespace ShellStart {

/// `inputModeChosen`: the input mode was set by other means and stays as it is.
void ApplySavedSettings(bool inputModeChosen);

}  // namespace ShellStart
