/*
 * Keeps a list of living canvases and, from the screen size and an optional CanvasScaler, gives
 * each root canvas its rectangle, position and scale. ForceUpdateCanvases compares the current
 * layout inputs with those stored by the last UpdateLayout and skips canvases where they match.
 * GetCanvasesSorted picks the canvases to draw from the same list. A canvas joins the list on
 * construction, before it must have a scene object, so code that walks the list checks for null.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

namespace {
// Every canvas alive, in creation order; filtered by engine and state when asked.
std::vector<Canvas*>& AllCanvases() {
    static std::vector<Canvas*> all;
    return all;
}
}  // namespace

Canvas::Canvas() { AllCanvases().push_back(this); }

Canvas::~Canvas() {
    auto& all = AllCanvases();
    // std::remove keeps the order of the rest, which equal sort orders rely on.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("m_renderMode", &Canvas::m_renderMode).Field("m_sortOrder", &Canvas::m_sortOrder);
}

void Canvas::OnCreate() {
    // Without a RectTransform, UpdateLayout returns early and nothing is laid out.
    if (!sceneObject()->GetComponent<RectTransform>()) sceneObject()->AddComponent<RectTransform>();
    if (isRootCanvas()) UpdateLayout(ScreenSize());
}

float Canvas::scaleFactor() const {
    const CanvasScaler* s = sceneObject() ? sceneObject()->GetComponent<CanvasScaler>() : nullptr;
    return (s && s->enabled()) ? s->scaleFactor() : 1.0f;
}

bool Canvas::isRootCanvas() const {
    if (!sceneObject()) return false;
    // The walk starts at the parent, so the canvas does not find itself. A disabled canvas above
    // still makes this one nested.
    for (const Transform* t = sceneObject()->transform()->parent(); t; t = t->parent())
        if (t->sceneObject()->GetComponent<Canvas>()) return false;
    return true;
}

RectTransform* Canvas::rectTransform() const {
    return sceneObject() ? sceneObject()->GetComponent<RectTransform>() : nullptr;
}

Rect Canvas::AreaFor(Vector2 screen) const {
    const CanvasScaler* scaler = sceneObject()->GetComponent<CanvasScaler>();
    return (scaler && scaler->enabled()) ? scaler->LayoutArea(screen) : Rect{0, 0, screen.x, screen.y};
}

float Canvas::ScaleFor(Rect area) const {
    const CanvasScaler* scaler = sceneObject()->GetComponent<CanvasScaler>();
    float k = (scaler && scaler->enabled()) ? scaler->ScaleFactorFor({area.width, area.height}) : 1.0f;
    // UpdateLayout divides by this factor, so zero, negative and NaN results become 1.
    return k > 0.0f ? k : 1.0f;
}

Canvas::LayoutInputs Canvas::InputsFor(Vector2 screen) const {
    const Rect area = AreaFor(screen);
    // The two version counters stand in for comparing every rectangle and parent link.
    return {RectTransform::LayoutVersion(), sceneObject()->engine().hierarchyVersion(), screen, area, ScaleFor(area)};
}

void Canvas::UpdateLayout(Vector2 screen) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    // Stored before the layout writes anything, so a version that rises during the layout makes
    // the next pass lay out again.
    m_laidOutWith = InputsFor(screen);
    ++m_layoutCount;
    const float k = m_laidOutWith.scale;
    rt->m_anchorMin = {0, 0};
    rt->m_anchorMax = {0, 0};
    rt->m_pivot = {0.5f, 0.5f};
    rt->m_anchoredPosition = {0, 0};
    const Rect area = m_laidOutWith.area;
    // With both anchors at one point, sizeDelta is the full size. A 720 × 1280 area with k = 2
    // gives 360 × 640 units, centred at (360, 640), and the scale of 2 below brings it back to 720
    // × 1280 pixels.
    rt->m_sizeDelta = {area.width / k, area.height / k};
    Transform* t = transform();
    // The canvas object may sit under a plain group object; its world pose is what counts.
    Vector3 centre{area.x + area.width * 0.5f, area.y + area.height * 0.5f, 0.0f};
    if (!(t->position() == centre)) t->SetPosition(centre);
    if (!(t->rotation() == Quaternion::Identity())) t->SetRotation(Quaternion::Identity());
    Vector3 scale{k, k, k};
    if (!(t->localScale() == scale)) t->SetLocalScale(scale);
    // Comes last because it works from the rectangle and pose set above.
    rt->ApplyLayout();
}

void Canvas::GetCanvasesSorted(std::vector<Canvas*>& out) {
    out.clear();
    if (!Engine::HasCurrent()) return;
    Engine* engine = &Engine::Current();
    for (Canvas* c : AllCanvases()) {
        SceneObject* o = c->sceneObject();
        if (!o || &o->engine() != engine || o->isDestroyed() || !c->isAlive()) continue;
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        out.push_back(c);
    }
    // Insertion sort: a handful of canvases, already in creation order, and no scratch memory
    // (std::stable_sort may allocate) in a per-frame path.
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        // The strict comparison keeps equal orders in creation order: A(5), B(0), C(5) becomes B,
        // A, C, since C stops behind A.
        for (; j > 0 && out[j - 1]->m_sortOrder > c->m_sortOrder; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

void Canvas::ForceUpdateCanvases() {
    if (!Engine::HasCurrent()) return;
    Vector2 screen = ScreenSize();
    Engine* engine = &Engine::Current();
    for (Canvas* c : AllCanvases()) {
        SceneObject* o = c->sceneObject();
        // This tests the object's active state and not the component's enabled flag, so a disabled
        // root canvas is laid out although GetCanvasesSorted leaves it out.
        if (!o || &o->engine() != engine || !c->isAlive() || !o->activeInHierarchy()) continue;
        if (c->isRootCanvas() && !(c->InputsFor(screen) == c->m_laidOutWith)) c->UpdateLayout(screen);
    }
}

Rect Canvas::SafeArea() {
    if (Engine::HasCurrent())
        if (Device* d = Engine::Current().FindSubsystem<Device>()) return d->state().safeArea;
    const Vector2 s = ScreenSize();
    return {0, 0, s.x, s.y};
}

Vector2 Canvas::ScreenSize() {
    if (Engine::HasCurrent())
        if (Device* d = Engine::Current().FindSubsystem<Device>()) {
            Vector2 s = d->state().screenSize;
            // A device that reports a zero or negative side falls through to the default size, so
            // layouts start from a positive screen size.
            if (s.x > 0 && s.y > 0) return s;
        }
    return {720, 1280};
}

}  // namespace engine
