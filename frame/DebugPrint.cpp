/*
 * Print gathers lines in one static string shared by all instances; the first one to update takes
 * the text and empties it, label or not.
 */
#include "frame/DebugPrint.h"
#include "engine/scene/TypeRegistry.h"

void DebugPrint::Print(std::string_view str) {
    sm_printStr.append(str);
    sm_printStr.push_back('\n');
}

void DebugPrint::OnUpdate() {
    if (engine::Text* label = m_text.get()) label->SetText(sm_printStr);
    sm_printStr.clear();  // keeps its capacity: printing every frame allocates nothing
}

void DebugPrint::Reflect(engine::TypeBuilder<DebugPrint>& t) { t.Field("m_text", &DebugPrint::m_text); }
