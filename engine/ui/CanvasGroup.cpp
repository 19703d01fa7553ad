/*
 * Registers the alpha and the three switches of a canvas group with the type builder, under the
 * members' own names.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/TypeRegistry.h"

namespace engine {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("m_alpha", &CanvasGroup::m_alpha)
     .Field("m_blocksRaycasts", &CanvasGroup::m_blocksRaycasts)
     .Field("m_interactable", &CanvasGroup::m_interactable)
     .Field("m_ignoreParentGroups", &CanvasGroup::m_ignoreParentGroups);
}

}  // namespace engine
