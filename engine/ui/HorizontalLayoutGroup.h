// HorizontalLayoutGroup: places the active children of its object side by side, left to right.
//
// Children keep their own sizes; they are placed from the left padding, m_spacing apart, and
// the row as a whole (and each child vertically, between the top and bottom padding) follows
// m_childAlignment. The group sets each child's anchors to its own rectangle's upper-left
// corner and its anchored position; it runs in every layout pass before the children lay out.
#pragma once

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class HorizontalLayoutGroup : public Component {
public:
    RectOffset m_padding;     ///< canvas units
    float m_spacing = 0.0f;   ///< canvas units between neighbours
    TextAnchor m_childAlignment = TextAnchor::UpperLeft;
    bool m_reverseArrangement = false;  ///< place the last child leftmost

    static void Reflect(TypeBuilder<HorizontalLayoutGroup>& t);

    RectOffset padding() const { return m_padding; }
    void SetPadding(RectOffset p);
    float spacing() const { return m_spacing; }
    void SetSpacing(float s);
    /// Width the children need: padding + sizes + spacing, canvas units.
    float PreferredWidth() const;
    /// Arranges the children now (the layout pass calls it).
    void Arrange();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
