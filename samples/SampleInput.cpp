/*
 * Shows the state of the input manager on screen, rebuilt from scratch on every GUI pass. OnGui
 * draws the touch images first, then has BuildText fill m_text and prints it as one label over
 * them. BuildText also passes a flick on to the line drawer, so that line is updated as a side
 * effect of making the text. Both read the same InputManager instance and cope with there being
 * none.
 */
#include "samples/SampleInput.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "engine/render/Gui.h"
#include "engine/render/Texture2D.h"
#include "frame/InputManager.h"
#include "engine/scene/TypeRegistry.h"

namespace BaseSample {

namespace {
const char* StateName(BaseSystem::TouchState s) {
    switch (s) {
        case BaseSystem::TouchState::Began: return "Began";
        case BaseSystem::TouchState::Ended: return "Ended";
        case BaseSystem::TouchState::Moved: return "Moved";
        case BaseSystem::TouchState::Illegal: return "Illegal";
    }
    // Reached only by a value outside the four named states.
    return "Illegal";
}

// Appends printf-style text without a temporary string (the buffer's capacity is kept).
template <class... Args>
void Append(std::string& out, const char* format, Args... args) {
    char buffer[160];
    int n = std::snprintf(buffer, sizeof buffer, format, args...);
    // snprintf returns the length the full text would have had, so a longer result is cut to the
    // 159 characters that fit; a negative return, an error, appends nothing.
    if (n > 0) out.append(buffer, static_cast<size_t>(n < static_cast<int>(sizeof buffer) ? n : sizeof buffer - 1));
}

// `format` must hold exactly one %s, which receives the finished "(x, y)" text.
void AppendVector(std::string& out, const char* format, engine::Vector2 v) {
    char vec[64];
    std::snprintf(vec, sizeof vec, "(%.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y));
    Append(out, format, vec);
}
}  // namespace

// Reserved up front so that the text can usually be rebuilt without allocating.
SampleInput::SampleInput() { m_text.reserve(2048); }

void SampleInput::BuildText(float screenHeight) {
    m_text.clear();
    const BaseSystem::InputManager* input = BaseSystem::InputManager::instance();
    if (!input) {
        m_text.append("InputManager: none\n");
        return;
    }
    engine::Vector2 start, end;
    const bool isFlick = input->GetFlickPosition(start, end);
    Append(m_text, "IsFlick:%s\n", isFlick ? "True" : "False");
    if (isFlick) {
        // Flick positions count y from the top, the line drawer from the bottom: on a 1280-high
        // screen y = 200 becomes 1080. Nothing clears the line when there is no flick, so the last
        // one stays visible.
        if (GLDrawTest* draw = m_glDrawTest.get())
            draw->SetDrawLine(0, {start.x, screenHeight - start.y}, {end.x, screenHeight - end.y});
    }
    m_text.append("Pinch\n");
    Append(m_text, "\ttouchCount:%d\n", input->touchCount());
    Append(m_text, "\tisPinch:%s\n", input->isPinch() ? "True" : "False");
    Append(m_text, "\tpinchRatio:%g\n", static_cast<double>(input->pinchRatio()));
    Append(m_text, "\tpinchDelta:%g\n", static_cast<double>(input->pinchDelta()));
    Append(m_text, "\tpinchStartLength:%g\n", static_cast<double>(input->pinchStartLength()));
    Append(m_text, "\tpinchCurrentLength:%g\n", static_cast<double>(input->pinchCurrentLength()));
    m_text.append("\n");
    for (int finger = 0; finger < BaseSystem::InputManager::FINGER_COUNT; ++finger) {
        const BaseSystem::TouchInfoRecord* record = input->GetTouchInfoRecord(finger);
        // A finger without a record is left out of the text. One whose newest sample is Illegal is
        // still listed, though OnGui draws no image for it.
        if (!record) continue;
        const BaseSystem::TouchInfo* info = record->FindRecentInfo(0);
        Append(m_text, "Record[%d]\n", finger);
        Append(m_text, "\tid:%d\n", info->id);
        Append(m_text, "\tstate:%s\n", StateName(info->state));
        Append(m_text, "\ttime:%g\n", static_cast<double>(info->time));
        AppendVector(m_text, "\tposition:%s\n", info->position);
        AppendVector(m_text, "\tappPosition:%s\n", info->appPosition);
        AppendVector(m_text, "\tnativePosition:%s\n", info->nativePosition);
    }
}

void SampleInput::OnGui() {
    // Used when there is no Device subsystem to ask for the real size.
    engine::Vector2 screen(720, 1280);
    if (auto* device = engine::Engine::Current().FindSubsystem<engine::Device>()) screen = device->state().screenSize;

    if (const BaseSystem::InputManager* input = BaseSystem::InputManager::instance()) {
        if (!m_imageTried && !m_touchImage.empty()) {
            // Marked before the load, so a missing file costs one attempt and not one per pass.
            m_imageTried = true;
            m_image = engine::Texture2D::Load(m_touchImage);  // a missing file is logged once, here
        }
        engine::Texture2D* image = m_image;
        // Without an image the loop ends at once, and the text below is still drawn.
        for (int finger = 0; image && finger < BaseSystem::InputManager::FINGER_COUNT; ++finger) {
            const BaseSystem::TouchInfoRecord* record = input->GetTouchInfoRecord(finger);
            if (!record) continue;
            const BaseSystem::TouchInfo* info = record->FindRecentInfo(0);
            if (info->IsIllegal()) continue;
            const float w = static_cast<float>(image->width()) * TOUCH_IMAGE_SCALE;
            const float h = static_cast<float>(image->height()) * TOUCH_IMAGE_SCALE;
            // Shifted by half the scaled size to centre the image on the touch: a 16-pixel image
            // is drawn 80 wide, starting 40 to the left.
            engine::Gui::DrawTexture(engine::Rect(info->position.x - w * 0.5f, info->position.y - h * 0.5f, w, h), image);
        }
    }
    // Takes the height found above, so the flipped flick line and the label agree on the screen
    // size.
    BuildText(screen.y);
    engine::Gui::Label(engine::Rect(0, 0, screen.x, screen.y), m_text, TEXT_FONT_SIZE);
}

void SampleInput::Reflect(engine::TypeBuilder<SampleInput>& t) {
    t.Field("m_touchImage", &SampleInput::m_touchImage).Field("m_glDrawTest", &SampleInput::m_glDrawTest);
}

}  // namespace BaseSample
