// RenderContext: which GL context (if any) is current and what its default framebuffer is.
//
// Whoever makes a GL context current (the SDL window, an OffscreenContext) declares it here with
// the framebuffer that stands for "the screen" and its size in pixels. The renderer, the GUI and
// the UI draw only while a context is declared, so headless runs without GL simply skip drawing.
// The state lives with the platform (the SDL device declares its window); binding is done by the
// render module. Each new context bumps the generation: GPU objects made in an older generation died with their
// context and are re-created on next use.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine::RenderContext {

/// Declares the current context: its default framebuffer id and its size in pixels.
void SetCurrent(uint32_t framebuffer, int width, int height);
/// Updates the size after a window resize (same context).
void SetSize(int width, int height);
/// Declares that no context is current any more (it was destroyed or released).
void Clear();
/// Starts a new generation; call when a new context is created.
void NewGeneration();

bool Available();
uint32_t DefaultFramebuffer();
/// Binds the default framebuffer and sets the viewport to the whole of it (render module).
void BindDefaultFramebuffer();
int Width();
int Height();
uint32_t Generation();

}  // namespace engine::RenderContext
