// DebugPrint: an on-screen debug label. Text printed during a frame shows on the label from its
// next update and is replaced on the one after, so per-frame prints read as a live panel.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Text.h"

class DebugPrint : public engine::Component {
public:
    engine::Ref<engine::Text> m_text;  ///< scene setting: the label written every frame

    static void Reflect(engine::TypeBuilder<DebugPrint>& t);

    /// Appends `str` and a line feed to the text shown at the next update.
    static void Print(std::string_view str);
    static const std::string& printStr() { return sm_printStr; }

    void OnUpdate() override;

private:
    static inline std::string sm_printStr;
};
