// ScrollRect: a scroll view whose content rectangle follows drags inside it.
//
// A drag that starts over the view (a graphic of the view or of its content that catches
// touches) moves m_content's anchored position by the pointer's movement in canvas units, along
// the enabled axes, when m_followDrag is on. Drag begin, drag and drag end are passed to the
// listeners in that order (after the content has moved); derived views override OnBeginDrag,
// OnDrag and OnEndDrag and call the base. Presses and clicks pass through to handlers above.
// Movement Clamped keeps the content covering the viewport (or aligned to its lower-left edge
// when smaller) while dragging; Unrestricted leaves it free.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class RectTransform;

enum class MovementType : int { Unrestricted = 0, Clamped = 1 };

class ScrollRect : public Component, public PointerHandler {
public:
    Ref<RectTransform> m_content;   ///< the rectangle that moves
    Ref<RectTransform> m_viewport;  ///< the visible area; none: the view's own rectangle
    bool m_horizontal = true;
    bool m_vertical = true;
    bool m_followDrag = true;       ///< drags move the content (off: notifications only)
    MovementType m_movementType = MovementType::Unrestricted;

    static void Reflect(TypeBuilder<ScrollRect>& t);
    /// Registers the scroll view's fields; views derived from it call this from their Reflect.
    template <class T>
    static void ReflectScrollRect(TypeBuilder<T>& t) {
        t.Field("m_content", &ScrollRect::m_content)
         .Field("m_viewport", &ScrollRect::m_viewport)
         .Field("m_horizontal", &ScrollRect::m_horizontal)
         .Field("m_vertical", &ScrollRect::m_vertical)
         .Field("m_followDrag", &ScrollRect::m_followDrag)
         .Field("m_movementType", &ScrollRect::m_movementType);
    }

    RectTransform* content() const { return m_content.get(); }
    bool isDragging() const { return m_dragging; }

    using DragListener = std::function<void(const PointerEvent&)>;
    void AddBeginDragListener(DragListener fn) { m_onBeginDrag.push_back(std::move(fn)); }
    void AddDragListener(DragListener fn) { m_onDrag.push_back(std::move(fn)); }
    void AddEndDragListener(DragListener fn) { m_onEndDrag.push_back(std::move(fn)); }
    void RemoveAllListeners();

    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    bool HandlesPress() const override { return false; }
    bool HandlesDrag() const override { return true; }

    void OnDisable() override;

private:
    void MoveContent(const PointerEvent& e);
    void ClampContent();

    bool m_dragging = false;
    int m_dragPointer = 0;
    Vector2 m_contentStart;
    std::vector<DragListener> m_onBeginDrag, m_onDrag, m_onEndDrag;
};

}  // namespace engine
