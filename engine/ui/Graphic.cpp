/*
 * Looks up the rectangle and canvas of a graphic through its object on each call, caching nothing,
 * and hit-tests against that rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return sceneObject() ? sceneObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    if (!sceneObject()) return nullptr;
    // Climbs to the top without stopping at the first match, so with nested canvases the outermost
    // is returned.
    for (const Transform* t = sceneObject()->transform(); t; t = t->parent())
        if (Canvas* c = t->sceneObject()->GetComponent<Canvas>()) found = c;
    return found;
}

bool Graphic::Raycast(Vector2 p) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(p);
}

}  // namespace engine
