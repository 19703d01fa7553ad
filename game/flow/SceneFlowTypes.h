// Registers the components of the logo and boot scenes (LogoScene, BootScene) for scene files.
#pragma once

void RegisterSceneFlowTypes();
