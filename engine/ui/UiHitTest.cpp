#include "engine/ui/UiHitTest.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTree.h"

namespace engine {

namespace {
// Room for more canvases and hits than a screen has, made when the program starts, so the first
// touches of play neither make nor grow them.
constexpr size_t HIT_ROOM = 64;
struct HitScratch {
    std::vector<Canvas*> canvases;
    std::vector<Graphic*> canvasHits;
    std::vector<Graphic*> topHits;
    HitScratch() {
        canvases.reserve(HIT_ROOM);
        canvasHits.reserve(HIT_ROOM);
        topHits.reserve(HIT_ROOM);
    }
};
HitScratch g_scratch;
HitScratch& Scratch() { return g_scratch; }

bool CanvasTakesTouches(const Canvas* c) {
    const UiHitTest* h = c->sceneObject()->GetComponent<UiHitTest>();
    return h && h->enabled();
}
}  // namespace

void UiHitTest::RaycastAll(Vector2 p, std::vector<Graphic*>& out) {
    out.clear();
    HitScratch& s = Scratch();
    Canvas::GetCanvasesSorted(s.canvases);
    for (auto it = s.canvases.rbegin(); it != s.canvases.rend(); ++it) {
        Canvas* c = *it;
        if (!CanvasTakesTouches(c)) continue;
        s.canvasHits.clear();
        auto visit = [&](Graphic* g, const detail::UiWalkState& st) {
            if (!g->m_raycastTarget || !st.blocksRaycasts) return;
            if (st.clipped && !st.clip.Contains(p)) return;
            if (g->Raycast(p)) s.canvasHits.push_back(g);
        };
        detail::WalkUi(c->sceneObject(), detail::UiWalkState{}, visit);
        // Drawing order is parents first, siblings in order: the last drawn is the topmost.
        out.insert(out.end(), s.canvasHits.rbegin(), s.canvasHits.rend());
    }
}

Graphic* UiHitTest::RaycastTop(Vector2 p) {
    std::vector<Graphic*>& hits = Scratch().topHits;
    RaycastAll(p, hits);
    return hits.empty() ? nullptr : hits.front();
}

bool UiHitTest::IsPointerOverUi(Vector2 p) { return RaycastTop(p) != nullptr; }

}  // namespace engine
