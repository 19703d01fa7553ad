/*
 * Turns immediate GUI calls into ImGui draw lists and draws those with the engine's own shader and
 * GL state record. Each Render opens one borderless window over the whole screen, runs the
 * engine's GUI pass inside it, then sends all draw lists to the GL in a single upload. The Gui
 * functions find their layer through g_gui, which Render points at itself for the length of the
 * pass. Texts go through Want, which notes new sizes and characters; the atlas is rebuilt at the
 * start of the next Render, since ImGui's fonts must not change inside a frame.
 */
#include "engine/render/Gui.h"

#include <imgui.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/render/DrawState.h"
#include "engine/render/Gl.h"
#include "engine/render/GlState.h"
#include "engine/render/GpuMesh.h"
#include "engine/platform/RenderContext.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneFile.h"

namespace engine {

namespace {
// The layer the Gui functions draw into: the one whose Render is running, otherwise the last one
// constructed.
GuiLayer::Impl* g_gui = nullptr;

// Decodes one UTF-8 sequence at s (of at most n bytes); returns bytes used (0 at the end).
size_t DecodeUtf8(const char* s, size_t n, uint32_t& cp) {
    if (n == 0) return 0;
    unsigned char c = static_cast<unsigned char>(s[0]);
    // The high bits of the lead byte give the length: 0xE3 >> 4 is 0xE, so 3 bytes. A stray
    // continuation byte or an invalid lead counts as 1 and becomes U+FFFD.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text uses up just its lead byte, so the caller still
    // advances.
    if (len > n) len = 1;
    if (len == 1) {
        cp = c < 0x80 ? c : 0xFFFD;
        return 1;
    }
    // Keeps the payload bits of the lead byte. For E3 81 82 the mask is 0x0F, and cp goes 0x3,
    // 0xC1, 0x3042.
    cp = c & (0xFF >> (len + 1));
    for (size_t i = 1; i < len; ++i) {
        unsigned char cc = static_cast<unsigned char>(s[i]);
        if ((cc & 0xC0) != 0x80) {
            cp = 0xFFFD;
            // The byte that broke the sequence is not consumed; decoding resumes at it.
            return i;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    return len;
}

// The Japanese-capable face: the content's own fonts first, then the usual system font folders.
std::string FindFontFile() {
    namespace fs = std::filesystem;
    static const char* preferred[] = {"ipag.ttf", "ipagp.ttf", "IPAGothic.ttf", "ipaexg.ttf", "DejaVuSans.ttf"};
    std::vector<fs::path> roots;
    roots.emplace_back(SceneFiles::ContentPath("fonts"));
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) roots.emplace_back(fs::path(xdg) / "fonts");
    if (const char* home = std::getenv("HOME")) {
        roots.emplace_back(fs::path(home) / ".local/share/fonts");
        roots.emplace_back(fs::path(home) / ".fonts");
    }
    roots.emplace_back("/usr/local/share/fonts");
    roots.emplace_back("/usr/share/fonts");
    roots.emplace_back("/system/fonts");  // Android
    // Names are the outer loop, so a face earlier in the list wins from any folder, and folder
    // order decides only between copies of the same name.
    for (const char* want : preferred) {
        for (const fs::path& root : roots) {
            std::error_code ec;
            if (!fs::is_directory(root, ec)) continue;
            // The error_code overloads keep an unreadable folder from throwing; a failed step ends
            // the walk of this root and the search moves on.
            for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                if (it->is_regular_file(ec) && it->path().filename() == want) return it->path().string();
            }
        }
    }
    return {};
}

// Red goes in the lowest byte and alpha in the highest, the order Draw unpacks. Adding 0.5 rounds
// to nearest: 0.5 becomes 128.
ImU32 ToImColor(Color c) {
    auto b = [](float v) { return static_cast<ImU32>(Clamp01(v) * 255.0f + 0.5f); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}
}  // namespace

struct GuiLayer::Impl {
    Engine& engine;
    Device& device;
    ImGuiContext* context = nullptr;
    std::string fontPath;
    // One flag per code point below 0x10000; Want ignores characters above that.
    std::vector<bool> glyphs = std::vector<bool>(0x10000, false);
    // A null font marks a size asked for but not built yet. The fonts belong to ImGui's atlas, so
    // its Clear invalidates these pointers.
    std::map<int, ImFont*> fonts;  // by pixel size
    // A member because ImGui keeps a pointer to the ranges until the atlas is built.
    ImVector<ImWchar> ranges;
    // Starts true so that the first Render builds an atlas before it opens a frame.
    bool dirty = true;
    // ImGui holds this texture only as a raw pointer; this reference keeps it alive.
    std::shared_ptr<Texture2D> atlas;
    bool inPass = false;
    int nextId = 0;
    DynamicGeometry geometry;
    std::vector<GpuVertex> verts;
    std::vector<uint32_t> idx;
    std::vector<size_t> listFirstIndex;  // where each draw list's indices start in idx
    // What g_gui held before this layer was constructed; the destructor puts it back.
    GuiLayer::Impl* previous = nullptr;

    Impl(Engine& e, Device& d) : engine(e), device(d) {}

    // Notes the rounded size (17.6 becomes 18, with a minimum of 4) and each character. It touches
    // no font, so it may run in the middle of a GUI pass; only something new sets dirty.
    void Want(const std::string& text, float size) {
        int px = static_cast<int>(size + 0.5f);
        if (px < 4) px = 4;
        if (!fonts.count(px)) {
            fonts[px] = nullptr;
            dirty = true;
        }
        const char* s = text.data();
        size_t n = text.size();
        while (n > 0) {
            uint32_t cp = 0;
            size_t used = DecodeUtf8(s, n, cp);
            s += used;
            n -= used;
            if (cp < glyphs.size() && !glyphs[cp]) {
                glyphs[cp] = true;
                dirty = true;
            }
        }
    }

    // Must run between ImGui frames. The ranges are complete before any font is added, and the
    // pixels are fetched after the last one, because that fetch bakes the atlas.
    void RebuildAtlas() {
        dirty = false;
        ImGuiIO& io = ImGui::GetIO();
        io.Fonts->Clear();
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(io.Fonts->GetGlyphRangesDefault());  // Latin for numbers and messages
        // Want also records control characters such as newlines; they have no glyph to bake and
        // are left out here.
        for (uint32_t cp = 0; cp < glyphs.size(); ++cp)
            if (glyphs[cp] && cp >= 0x20) builder.AddChar(static_cast<ImWchar>(cp));
        ranges.clear();
        builder.BuildRanges(&ranges);
        if (fonts.empty()) {
            // No GUI text asked for yet (a frame without GUI calls): the built-in font stands in,
            // and the font file is read once a call asks for text.
            io.Fonts->AddFontDefault();
        }
        for (auto& [px, font] : fonts) {
            ImFontConfig cfg;
            cfg.OversampleH = 1;
            cfg.OversampleV = 1;
            cfg.PixelSnapH = true;
            cfg.SizePixels = static_cast<float>(px);
            // Without a usable file the built-in font takes this size, so the entry does not stay
            // null.
            font = nullptr;
            if (!fontPath.empty()) font = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), static_cast<float>(px), &cfg, ranges.Data);
            if (!font) font = io.Fonts->AddFontDefault(&cfg);
        }
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        // ImGui addresses its atlas from the top row; keep that order (no flip) for this texture.
        atlas = std::make_shared<Texture2D>(w, h);
        // ImGui owns the pixel buffer, so its w * h texels of 4 bytes are copied into the texture.
        std::memcpy(atlas->pixels().data(), pixels, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        atlas->m_wrap = TextureWrap::Clamp;
        atlas->name = "gui-font-atlas";
        // The texture's address serves as its ImGui ID; Draw casts it back.
        io.Fonts->SetTexID(static_cast<ImTextureID>(atlas.get()));
    }

    // Callers run Want first, so a new size already has a null entry here and the loop falls back
    // to the smallest built font. With 16 and 32 built, a first request for 24 uses 16 until the
    // next rebuild, and the caller scales it to 24.
    ImFont* FontFor(float size) {
        int px = static_cast<int>(size + 0.5f);
        auto it = fonts.lower_bound(px);
        if (it != fonts.end() && it->second) return it->second;
        for (auto& [p, f] : fonts)
            if (f) return f;
        return ImGui::GetFont();
    }

    void Draw(ImDrawData* data) {
        GlState::Forget();  // the GUI draws after layers that set the GL directly
        Shader* shader = Shader::Find("Hidden/ScreenQuad");
        if (!shader || !shader->Use()) return;
        const float W = data->DisplaySize.x, H = data->DisplaySize.y;
        const int fbW = RenderContext::Width(), fbH = RenderContext::Height();
        if (W <= 0 || H <= 0 || fbW <= 0 || fbH <= 0) return;
        // Framebuffer pixels per GUI unit; glScissor works in framebuffer pixels, while ImGui's
        // rectangles are in display units.
        const float sx = static_cast<float>(fbW) / W, sy = static_cast<float>(fbH) / H;
        FrameUniforms fu;
        fu.viewProj = Matrix4x4::Orthographic(0, W, H, 0, -1, 1);  // top-left origin, y down
        RenderContext::BindDefaultFramebuffer();
        ApplyRenderState(*shader);
        // These follow ApplyRenderState because it sets culling and depth as the shader asks and
        // would override them.
        GlState::SetCull(false);
        GlState::SetDepthTest(false);
        glEnable(GL_SCISSOR_TEST);
        // Every list's geometry in one upload; each list's indices follow the last one's.
        verts.clear();
        idx.clear();
        listFirstIndex.clear();
        for (int l = 0; l < data->CmdListsCount; ++l) {
            const ImDrawList* list = data->CmdLists[l];
            // Each list numbers its vertices from 0. If the first list has 4 vertices, index 2 of
            // the second becomes 6.
            const auto base = static_cast<uint32_t>(verts.size());
            listFirstIndex.push_back(idx.size());
            for (const ImDrawVert& v : list->VtxBuffer) {
                float r = static_cast<float>(v.col & 0xFF) / 255.0f, g = static_cast<float>((v.col >> 8) & 0xFF) / 255.0f;
                float b = static_cast<float>((v.col >> 16) & 0xFF) / 255.0f, a = static_cast<float>((v.col >> 24) & 0xFF) / 255.0f;
                verts.push_back({{v.pos.x, v.pos.y, 0}, {0, 0, -1}, {v.uv.x, v.uv.y}, {r, g, b, a}});
            }
            for (ImDrawIdx i : list->IdxBuffer) idx.push_back(base + i);
        }
        if (!idx.empty()) geometry.Upload(verts, idx);
        for (int l = 0; l < data->CmdListsCount && !idx.empty(); ++l) {
            const ImDrawList* list = data->CmdLists[l];
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                if (cmd.UserCallback) continue;
                ImVec4 c = cmd.ClipRect;
                // An empty clip rectangle shows nothing, and a negative size would be a GL error
                // in glScissor.
                if (c.z <= c.x || c.w <= c.y) continue;
                // GL measures the scissor box from the bottom. With H 600, a clip bottom of 100
                // and sy 2, the box starts at (600 - 100) * 2 = 1000.
                glScissor(static_cast<GLint>(c.x * sx), static_cast<GLint>((H - c.w) * sy), static_cast<GLsizei>((c.z - c.x) * sx),
                          static_cast<GLsizei>((c.w - c.y) * sy));
                auto* tex = static_cast<Texture2D*>(cmd.TextureId);
                ApplyUniforms(*shader, nullptr, nullptr, Matrix4x4::Identity(), fu, tex ? tex : Texture2D::White());
                // The last argument is a byte offset: a list starting at index 300 with IdxOffset
                // 60 reads from 360 * 4 = 1440.
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>((listFirstIndex[static_cast<size_t>(l)] + cmd.IdxOffset) * sizeof(uint32_t)));
            }
        }
        // GlState does not record the scissor test; left on, it would clip later clears and draws.
        glDisable(GL_SCISSOR_TEST);
        // Unbinding keeps later element buffer binds from changing the ring's vertex array.
        GlState::BindVertexArray(0);
        GlState::SetDepthWrite(true);
    }
};

GuiLayer::GuiLayer(Engine& engine, Device& device) : m_impl(std::make_unique<Impl>(engine, device)) {
    IMGUI_CHECKVERSION();
    ImGuiContext* previousContext = ImGui::GetCurrentContext();
    m_impl->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(m_impl->context);
    ImGuiIO& io = ImGui::GetIO();
    // A null name stops ImGui from saving window settings to a file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGuiStyle& style = ImGui::GetStyle();
    style.FrameRounding = 6.0f;
    style.WindowPadding = ImVec2(0, 0);
    style.WindowBorderSize = 0.0f;
    m_impl->fontPath = FindFontFile();
    if (m_impl->fontPath.empty()) Log::Warning("GUI: no font with Japanese glyphs was found; using the built-in font");
    // Gives back the context that was current before; Render selects its own each time.
    if (previousContext) ImGui::SetCurrentContext(previousContext);
    m_impl->previous = g_gui;
    g_gui = m_impl.get();
    engine.AddSubsystem(this);
}

GuiLayer::~GuiLayer() {
    m_impl->engine.RemoveSubsystem(this);
    // Layers stack through previous, which holds as long as the newest is destroyed first.
    if (g_gui == m_impl.get()) g_gui = m_impl->previous;
    ImGui::DestroyContext(m_impl->context);
}

GuiLayer* GuiLayer::Current() {
    if (!Engine::HasCurrent()) return nullptr;
    return Engine::Current().FindSubsystem<GuiLayer>();
}

const std::string& GuiLayer::fontPath() const { return m_impl->fontPath; }

// Only records the text; the next Render bakes it before opening its frame, so that frame can
// already show it.
void GuiLayer::Preload(const std::string& text, float size) { m_impl->Want(text, size); }

void GuiLayer::Render() {
    Impl& g = *m_impl;
    ImGui::SetCurrentContext(g.context);
    if (g.dirty) g.RebuildAtlas();
    ImGuiIO& io = ImGui::GetIO();
    const DeviceState& s = g.device.state();
    // A size of at least 1 keeps ImGui's display valid while the device reports none.
    io.DisplaySize = ImVec2(s.screenSize.x > 0 ? s.screenSize.x : 1, s.screenSize.y > 0 ? s.screenSize.y : 1);
    float dt = static_cast<float>(g.engine.clock().realFrameTime());
    // ImGui expects a positive time step, even when the clock reports 0.
    io.DeltaTime = dt > 1e-4f ? dt : 1e-4f;
    // Device y grows upward and ImGui's downward: on a 600 pixel high screen, 580 becomes 20.
    io.MousePos = ImVec2(s.pointerPosition.x, s.screenSize.y - s.pointerPosition.y);
    // A press and release inside one frame still counts: held this frame, released the next.
    io.MouseDown[0] = s.pointerHeld || s.pointerDown;
    io.MouseWheel = s.wheel;
    ImGui::NewFrame();
    // With the window at the origin and as large as the display, GUI rectangles are screen
    // coordinates.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##gui", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollWithMouse);
    // Saved so that the Gui functions return to the earlier layer once this pass ends.
    GuiLayer::Impl* outer = g_gui;
    g_gui = &g;
    g.inPass = true;
    g.nextId = 0;
    g.engine.RunGuiPass();
    g.inPass = false;
    g_gui = outer;
    ImGui::End();
    ImGui::Render();
    // The frame is already closed by now, so button state advances without a GL context too.
    if (RenderContext::Available()) {
        g.Draw(ImGui::GetDrawData());
#ifndef NDEBUG
        // The debug layer's own errors are not the frame's: the renderer's check skips them.
        while (glGetError() != GL_NO_ERROR) {
        }
#endif
    }
}

namespace Gui {

bool InPass() { return g_gui && g_gui->inPass; }

bool Button(Rect r, const std::string& label, float size) {
    if (!InPass()) return false;
    GuiLayer::Impl& g = *g_gui;
    g.Want(label, size);
    ImFont* font = g.FontFor(size);
    float oldScale = font->Scale;
    // The scale is set before PushFont, which reads it: size 24 on a 16 pixel font gives 1.5. The
    // font is shared, so the old scale returns after PopFont.
    font->Scale = size / font->FontSize;
    ImGui::PushFont(font);
    // The ID comes from call order, so equal labels stay distinct. A press and its release must
    // meet the same ID, so the number of buttons before this one should not change in between.
    ImGui::PushID(g.nextId++);
    ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
    // ImGui hides text after "##", so an empty label still gets an ID and shows nothing.
    bool pressed = ImGui::Button(label.empty() ? "##button" : label.c_str(), ImVec2(r.width, r.height));
    ImGui::PopID();
    ImGui::PopFont();
    font->Scale = oldScale;
    return pressed;
}

void Label(Rect r, const std::string& text, float size, Color color, GuiAnchor anchor) {
    if (!InPass() || text.empty()) return;
    GuiLayer::Impl& g = *g_gui;
    g.Want(text, size);
    ImFont* font = g.FontFor(size);
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    // A wrap width of 0 turns wrapping off in both ImGui calls below.
    float wrap = r.width > 0 ? r.width : 0.0f;
    ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
    ImVec2 pos(r.x, r.y);
    // An 80 pixel text in a 200 pixel box moves right by 60. A wider text gets a negative shift
    // and is clipped on both sides.
    if (anchor == GuiAnchor::UpperCenter || anchor == GuiAnchor::MiddleCenter) pos.x += (r.width - ts.x) * 0.5f;
    if (anchor == GuiAnchor::MiddleLeft || anchor == GuiAnchor::MiddleCenter) pos.y += (r.height - ts.y) * 0.5f;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->PushClipRect(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()), true);
    dl->AddText(font, size, pos, ToImColor(color), begin, end, wrap);
    dl->PopClipRect();
}

// The draw list keeps only the pointer until Render draws it after the pass, so the texture must
// outlive the pass.
void DrawTexture(Rect r, Texture2D* texture, Color tint) {
    if (!InPass() || !texture) return;
    // Engine textures keep their bottom row first: flip v so the image stands upright.
    ImGui::GetWindowDrawList()->AddImage(static_cast<ImTextureID>(texture), ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()),
                                         ImVec2(0, 1), ImVec2(1, 0), ToImColor(tint));
}

// Shapes join the window's draw list in call order, so a box covers what was drawn before it.
void Box(Rect r, Color color) {
    if (!InPass()) return;
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()), ToImColor(color));
}

}  // namespace Gui
}  // namespace engine
