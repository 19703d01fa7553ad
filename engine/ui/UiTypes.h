// Small value types shared by the UI components: text and child alignment, padding offsets.
#pragma once

#include "engine/scene/Reflect.h"

namespace engine {

/// Where text or children sit inside a rectangle, upper-left (0) to lower-right (8), row by row.
enum class TextAnchor : int {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
    Count = 9
};

/// Horizontal share of an anchor: 0 left, 0.5 centre, 1 right.
inline float AnchorX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
/// Vertical share of an anchor: 1 upper, 0.5 middle, 0 lower (y up).
inline float AnchorY(TextAnchor a) { return 1.0f - static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

/// Insets of a rectangle's four sides, in canvas units. Scene files: {"left": 5, "right": 5, ...}.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
    static void Reflect(StructBuilder<RectOffset>& b);
};

/// Registers every UI component type (RectTransform, Canvas, CanvasScaler, UiHitTest, Image, Text,
/// RectMask2D, CanvasGroup, ScrollRect, HorizontalLayoutGroup, Toggle) with the type registry.
void RegisterUiTypes();

}  // namespace engine
