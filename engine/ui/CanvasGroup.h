// CanvasGroup: one alpha and one touch switch for everything below an object.
//
// Graphics below multiply their alpha by every group above them (unless a group ignores its
// parent groups); a group with m_blocksRaycasts off makes everything below it transparent to
// touches.
#pragma once

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float m_alpha = 1.0f;
    bool m_blocksRaycasts = true;
    bool m_interactable = true;       ///< toggles below take clicks only when on
    bool m_ignoreParentGroups = false;

    static void Reflect(TypeBuilder<CanvasGroup>& t);

    float alpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = a; }
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { m_blocksRaycasts = on; }
};

}  // namespace engine
