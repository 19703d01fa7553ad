// Registers the frame's component types that scene files may place (SafeAreaPadding,
// DebugPrint, OverrideSprite) with the type registry. Call once before loading scenes.
#pragma once

void RegisterFrameTypes();
