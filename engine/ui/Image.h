// Image: a rectangle filled with its colour, or with a texture tinted by its colour.
//
// m_texture is a PNG path below the content root ("textures/ball.png"); empty draws a plain
// rectangle. The texture is loaded on first use; a missing file logs one error naming the file
// and the object, and the image then draws plain.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Texture2D;

class Image : public Graphic {
public:
    std::string m_texture;          ///< PNG below the content root; empty: plain colour
    bool m_preserveAspect = false;  ///< fit the texture inside the rectangle, keeping its shape

    static void Reflect(TypeBuilder<Image>& t);

    /// The texture drawn, or nullptr for a plain image (loads on first call).
    Texture2D* texture();
    void SetTexture(const std::string& path);
    /// A texture made by code; the caller keeps it alive while the image uses it.
    void SetTexture(Texture2D* texture);

    /// The local rectangle actually covered (smaller than rect() with m_preserveAspect).
    Rect drawRect();
    void Populate(UiDrawList& list, float alpha) override;

private:
    Texture2D* m_loaded = nullptr;
    std::string m_loadedPath;
    bool m_loadTried = false;
    bool m_byCode = false;
};

}  // namespace engine
