// The immediate-mode GUI over Dear ImGui: buttons, labels, boxes and textures at pixel
// rectangles (origin at the top left, y down, as GUI code lays out), each with its own font size.
//
// GuiLayer is the subsystem that runs the engine's GUI pass: each frame it feeds the device's
// pointer to ImGui, opens a frame, calls Engine::RunGuiPass() (components' OnGui call the Gui
// functions) and draws the result when a GL context is current; headless it does everything but
// the drawing, so tests press buttons through the HeadlessDevice.
//
// Fonts: one face that covers Japanese (IPA Gothic, found among the system's font folders, or
// "fonts/*.ttf" below the content root). The atlas holds only the glyphs of texts drawn so far,
// at the sizes used: a new character or size is added before the next frame (Gui::Preload adds
// them ahead of time, so even the first frame shows them).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class Device;
class Texture2D;

enum class GuiAnchor : int { UpperLeft = 0, UpperCenter = 1, MiddleLeft = 2, MiddleCenter = 3 };

class GuiLayer : public Subsystem {
public:
    /// Adds itself to the engine (after the Renderer) and takes over the GUI pass.
    GuiLayer(Engine& engine, Device& device);
    ~GuiLayer() override;
    GuiLayer(const GuiLayer&) = delete;
    GuiLayer& operator=(const GuiLayer&) = delete;

    static GuiLayer* Current();

    void Render() override;
    /// Adds the characters of text at a pixel size to the font atlas now (outside a GUI pass).
    void Preload(const std::string& utf8Text, float fontPixelSize);
    /// Path of the font face in use ("" when ImGui's built-in font stands in).
    const std::string& fontPath() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

namespace Gui {
/// A push button; true in the frame the pointer is released over it after pressing it.
bool Button(Rect pixelsTopLeft, const std::string& utf8Label, float fontPixelSize);
/// Text in a rectangle (wrapped at its width).
void Label(Rect pixelsTopLeft, const std::string& utf8Text, float fontPixelSize, Color color = Color::White(),
           GuiAnchor anchor = GuiAnchor::UpperLeft);
void DrawTexture(Rect pixelsTopLeft, Texture2D* texture, Color tint = Color::White());
void Box(Rect pixelsTopLeft, Color color);
/// True while a GUI pass runs (the Gui functions do nothing outside one).
bool InPass();
}  // namespace Gui

}  // namespace engine
