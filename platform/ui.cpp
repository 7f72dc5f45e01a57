/*
 * Works out where UI objects sit on the screen, lists the graphics to draw, tests points against
 * that list and runs the controls. Frames are not stored: a query walks from the topmost canvas
 * down the parent chain, so a changed anchor, pivot or scale counts from the next query on. A
 * frame pairs a screen rectangle with the screen size of one local unit, and y grows downwards.
 * Drawing reads the list front to back of the vector, hit testing the other way. Value controls
 * clamp and store first, refresh their visuals next and call their listeners last.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/world.h"

namespace plat {

namespace {

// Not-a-number becomes 0 here, since std::clamp would hand it back unchanged.
float clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// An object scaled to zero has a unit of 0. Returning 0 then means "no offset" to the callers
// instead of spreading infinities into positions.
float safeDiv(float a, float b) {
    return b == 0 ? 0.0f : a / b;
}

// Rectangles that do not meet give an empty size, not a negative one: spans 0..10 and 20..30 give
// x0 = 20, x1 = 10 and width 0.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

RectFrame screenFrame(const World& w) {
    return {Rect{0, 0, static_cast<float>(w.screen.width), static_cast<float>(w.screen.height)}, {1, 1}};
}

bool hasCanvasAbove(const SceneObject& o) {
    for (const SceneObject* p = o.parent(); p; p = p->parent()) {
        if (p->getComponent<Canvas>()) return true;
    }
    return false;
}

// Offsets and sizes are in the parent's units. With a parent 800 wide at x = 0, unit 2, anchors
// and pivot at 0.5, sizeDelta.x = 100 and anchoredPosition.x = 10, the width is 200, the pivot
// lands at 400 + 20 = 420 and the left edge at 320.
RectFrame childFrame(const RectFrame& parent, const RectTransform& rt) {
    const Rect& p = parent.rect;
    const Vec2 u = parent.unit;
    float minX = p.x + p.w * rt.anchorMin.x, maxX = p.x + p.w * rt.anchorMax.x;
    float minY = p.y + p.h * rt.anchorMin.y, maxY = p.y + p.h * rt.anchorMax.y;
    float w = (maxX - minX) + rt.sizeDelta.x * u.x;
    float h = (maxY - minY) + rt.sizeDelta.y * u.y;
    float px = minX + (maxX - minX) * rt.pivot.x + rt.anchoredPosition.x * u.x;
    float py = minY + (maxY - minY) * rt.pivot.y + rt.anchoredPosition.y * u.y;
    // The scale comes after the pivot point is fixed, so the object grows around its pivot. It
    // also goes into the unit, which is how descendants inherit it.
    const Vec3 s = rt.gameObject().transform.localScale;
    w *= s.x;
    h *= s.y;
    return {Rect{px - w * rt.pivot.x, py - h * rt.pivot.y, w, h}, {u.x * s.x, u.y * s.y}};
}

// The frame of `o` with the chain above it applied from `top` down: `top` stands for the screen at
// the canvas scale (its own rect is the screen's); without a canvas (`top` null) the chain is
// applied from the root down, on the screen at scale 1.
RectFrame frameBelow(const SceneObject& o, const SceneObject* top, float scale) {
    if (&o == top) {
        RectFrame f = screenFrame(o.world());
        f.unit = {scale, scale};
        return f;
    }
    RectFrame f = o.parent() ? frameBelow(*o.parent(), top, scale) : screenFrame(o.world());
    // An object without a RectTransform hands its parent's frame on unchanged.
    if (const auto* rt = o.getComponent<RectTransform>()) f = childFrame(f, *rt);
    return f;
}

// The frame of an object: from the screen (or the topmost canvas above it) down its chain.
RectFrame frameOf(const SceneObject& o) {
    const Canvas* topCanvas = nullptr;
    // The loop runs on to the root and keeps the last canvas found, so the outermost one sets the
    // scale and a nested canvas's own factor plays no part.
    for (const SceneObject* p = &o; p; p = p->parent()) {
        if (const Canvas* c = p->getComponent<Canvas>()) topCanvas = c;
    }
    if (!topCanvas) return frameBelow(o, nullptr, 1);
    return frameBelow(o, &topCanvas->gameObject(), topCanvas->scaleFactor());
}

// Appends a subtree with parents before children and siblings in order, so later items lie on top.
// Frame, clip, alpha and blocking are passed by value: what one branch changes does not reach its
// siblings. For the root the caller has already prepared the frame and checked the canvas.
void collect(const SceneObject& o, RectFrame f, Rect clip, float alpha, bool blocks, bool root,
             std::vector<UIDrawItem>& out) {
    if (!root) {
        if (!o.activeSelf() || o.pendingDestroy()) return;
        if (const auto* c = o.getComponent<Canvas>(); c && !c->enabled) return;
        if (const auto* rt = o.getComponent<RectTransform>()) f = childFrame(f, *rt);
    }
    // Groups combine down the chain: two at alpha 0.5 give 0.25. Blocking can only be switched
    // off, so a group further down cannot restore it.
    for (const CanvasGroup* g : o.getComponents<CanvasGroup>()) {
        if (!g->enabled) continue;
        alpha *= clamp01(g->alpha);
        if (!g->blocksRaycasts) blocks = false;
    }
    // The clip narrows before the graphics are added, so a mask also cuts the graphics on its own
    // object.
    if (const auto* m = o.getComponent<RectMask2D>(); m && m->enabled) clip = intersect(clip, f.rect);
    for (Graphic* g : o.getComponents<Graphic>()) {
        if (g->enabled) out.push_back({g, f.rect, clip, alpha, blocks});
    }
    for (const SceneObject* c : o.children()) collect(*c, f, clip, alpha, blocks, false, out);
}

// Cuts UTF-8 text after `count` code points.
std::string utf8Prefix(const std::string& text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a code point and are not counted. The cut falls on
        // the first byte of the next code point, so no sequence is split: "héy" cut after 2 keeps
        // 3 bytes.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count) return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

}  // namespace

// Counts the bytes that begin a code point, so "é" stored in two bytes counts once, while a
// combining mark counts separately.
std::size_t utf8Length(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// ---------------------------------------------------------------- RectTransform

Rect RectTransform::screenRect() const {
    return frameOf(gameObject()).rect;
}

RectFrame RectTransform::frame() const {
    return frameOf(gameObject());
}

RectFrame RectTransform::parentFrame() const {
    const SceneObject* p = gameObject().parent();
    return p ? frameOf(*p) : screenFrame(world());
}

// The size is in local units, before the object's own scale.
Vec2 RectTransform::size() const {
    // Anchors in one point span nothing of the parent: the size is sizeDelta, no frame needed.
    if (anchorMin == anchorMax) return sizeDelta;
    // For stretched anchors the parent's span is turned back into units first: a parent 800 wide
    // at unit 2, anchors 0 to 1 and sizeDelta.x = -20 give 400 - 20 = 380.
    RectFrame pf = parentFrame();
    return {safeDiv(pf.rect.w * (anchorMax.x - anchorMin.x), pf.unit.x) + sizeDelta.x,
            safeDiv(pf.rect.h * (anchorMax.y - anchorMin.y), pf.unit.y) + sizeDelta.y};
}

Vec2 RectTransform::screenPivot() const {
    Rect r = screenRect();
    return {r.x + r.w * pivot.x, r.y + r.h * pivot.y};
}

// Shifts the pivot onto the point by adding the missing distance to anchoredPosition. That field
// is in the parent's units, hence the parent's frame; anchors and size stay as they are.
void RectTransform::setScreenPosition(Vec2 screenPoint) {
    RectFrame pf = parentFrame();
    Vec2 d = screenPoint - screenPivot();
    anchoredPosition = anchoredPosition + Vec2{safeDiv(d.x, pf.unit.x), safeDiv(d.y, pf.unit.y)};
}

// The result is measured from the pivot in the object's own units, its own scale included.
Vec2 RectTransform::localPointFromScreen(Vec2 screenPoint) const {
    RectFrame f = frame();
    Vec2 d = screenPoint - Vec2{f.rect.x + f.rect.w * pivot.x, f.rect.y + f.rect.h * pivot.y};
    return {safeDiv(d.x, f.unit.x), safeDiv(d.y, f.unit.y)};
}

// Both anchors move to the parent's top left corner, so anchoredPosition is then simply where the
// pivot lies: position (10, 20), size 100 by 40 and pivot (0.5, 0.5) give (60, 40). The corner
// lands on the given position when the local scale is 1.
void RectTransform::setTopLeft(Vec2 position, Vec2 sz) {
    anchorMin = anchorMax = {0, 0};
    anchoredPosition = {position.x + sz.x * pivot.x, position.y + sz.y * pivot.y};
    sizeDelta = sz;
}

Canvas* RectTransform::canvas() const {
    return gameObject().getComponentInParent<Canvas>();
}

// ---------------------------------------------------------------- Canvas

float Canvas::scaleFactor() const {
    const ScreenSettings& s = world().screen;
    // A size of zero or less has no usable logarithm, so such a canvas is left at scale 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || s.width <= 0 || s.height <= 0) return 1;
    // Blending the ratios in log space keeps a 2x wider and 2x taller screen symmetric.
    double lw = std::log2(s.width / static_cast<double>(referenceResolution.x));
    double lh = std::log2(s.height / static_cast<double>(referenceResolution.y));
    // A match of 0 follows the width and 1 the height. For a 1920x1080 reference on a 3840x1080
    // screen, lw = 1 and lh = 0, so a match of 0.5 gives 2^0.5, about 1.41.
    return static_cast<float>(std::exp2(lw + (lh - lw) * clamp01(matchWidthOrHeight)));
}

// Canvas points count from the top left corner of the canvas, not from its pivot;
// screenPointFromCanvas is the inverse.
Vec2 Canvas::canvasPointFromScreen(Vec2 p) const {
    RectFrame f = frameOf(gameObject());
    return {safeDiv(p.x - f.rect.x, f.unit.x), safeDiv(p.y - f.rect.y, f.unit.y)};
}

Vec2 Canvas::screenPointFromCanvas(Vec2 p) const {
    RectFrame f = frameOf(gameObject());
    return {f.rect.x + p.x * f.unit.x, f.rect.y + p.y * f.unit.y};
}

bool Canvas::isRootCanvas() const {
    return !hasCanvasAbove(gameObject());
}

// ---------------------------------------------------------------- LayoutGroup

LayoutGroup::Settings LayoutGroup::settings() const {
    return {layout, spacing, cellSize, padding, controlChildSize, constraintCount, fitContent};
}

// A child whose reference now gives null counts as changed. Exact float comparison works because
// the values were copied from the child just after it was placed.
bool LayoutGroup::Placed::matches() const {
    const RectTransform* r = rect.get();
    return r && r->anchorMin == anchorMin && r->anchorMax == anchorMax && r->pivot == pivot &&
           r->anchoredPosition == anchoredPosition && r->sizeDelta == sizeDelta;
}

bool LayoutGroup::readsOwnSize() const {
    return (layout == LayoutType::Grid && constraintCount <= 0) || fitContent;
}

// Without a RectTransform the group uses the frame it inherits, converted back to local units.
Vec2 LayoutGroup::ownSize() const {
    if (const auto* own = gameObject().getComponent<RectTransform>()) return own->size();
    RectFrame f = frameOf(gameObject());
    return {safeDiv(f.rect.w, f.unit.x), safeDiv(f.rect.h, f.unit.y)};
}

// The cheap comparisons come first; the size is worked out only when nothing else has changed and
// the layout depends on it.
bool LayoutGroup::isDirty() const {
    if (dirty_ || !(settings() == built_) || gameObject().childrenVersion() != builtChildren_) return true;
    // Only a grid that fits its columns to the width, or a group that fits itself to its
    // children, reads its own size; rows and columns are placed from its corner whatever it is.
    if (readsOwnSize() && !(ownSize() == builtSize_)) return true;
    for (const Placed& p : placed_) {
        if (!p.matches()) return true;
    }
    return false;
}

// Places the children in one pass and then records what isDirty compares against. A new input to
// the layout must therefore go into settings() too, or changing it will not cause a rebuild.
void LayoutGroup::rebuildLayout() {
    std::vector<RectTransform*> kids;
    for (SceneObject* c : gameObject().children()) {
        // Hidden or dying children take no space, so the others close up.
        if (!c->activeSelf() || c->pendingDestroy()) continue;
        if (auto* rt = c->getComponent<RectTransform>()) kids.push_back(rt);
    }
    int cols = 1;
    if (layout == LayoutType::Grid) {
        if (constraintCount > 0) {
            cols = constraintCount;
        } else {
            RectFrame f = frameOf(gameObject());
            float width = safeDiv(f.rect.w, f.unit.x);
            float per = cellSize.x + spacing.x;
            // One spacing is added because the last column has no gap after it: width 320, padding
            // 10, cells of 90 and spacing 10 give (320 - 20 + 10) / 100 = 3.1, so 3 columns. The
            // minimum of 1 keeps the division by cols below valid.
            cols = per > 0
                       ? std::max(1, static_cast<int>(std::floor((width - 2 * padding.x + spacing.x) / per)))
                       : 1;
        }
    }
    Vec2 cursor = padding;
    Vec2 end = padding;
    placed_.clear();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        RectTransform& k = *kids[i];
        bool cell = layout == LayoutType::Grid || controlChildSize;
        // The size has to be read before setTopLeft collapses the anchors. A stretched child thus
        // keeps the size it had at that moment as its sizeDelta.
        Vec2 sz = cell ? cellSize : k.size();
        Vec2 pos;
        switch (layout) {
            case LayoutType::Horizontal:
                pos = {cursor.x, padding.y};
                cursor.x += sz.x + spacing.x;
                break;
            case LayoutType::Vertical:
                pos = {padding.x, cursor.y};
                cursor.y += sz.y + spacing.y;
                break;
            case LayoutType::Grid: {
                int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
                pos = {padding.x + c * (cellSize.x + spacing.x), padding.y + r * (cellSize.y + spacing.y)};
                break;
            }
        }
        k.setTopLeft(pos, sz);
        placed_.push_back({&k, k.anchorMin, k.anchorMax, k.pivot, k.anchoredPosition, k.sizeDelta});
        // The furthest edge is tracked apart from the cursor, which already includes the spacing
        // after the last child.
        end = {std::max(end.x, pos.x + sz.x), std::max(end.y, pos.y + sz.y)};
    }
    if (fitContent) {
        if (auto* own = gameObject().getComponent<RectTransform>()) {
            // Only the difference is added, so this also works when the group's own anchors
            // stretch. Two children 100 wide with spacing 10 and padding 5 end at 215 and need
            // 220; a group now 200 wide gets 20 more. A row fits its width, a column or grid its
            // height.
            Vec2 cur = own->size();
            if (layout == LayoutType::Horizontal)
                own->sizeDelta.x += end.x + padding.x - cur.x;
            else
                own->sizeDelta.y += end.y + padding.y - cur.y;
        }
    }
    // The snapshot comes last: taken before the fitting above, builtSize_ would differ from the
    // new size and isDirty would ask for another rebuild.
    dirty_ = false;
    built_ = settings();
    builtSize_ = ownSize();
    builtChildren_ = gameObject().childrenVersion();
}

// ---------------------------------------------------------------- graphics

float Image::fillAmount() const {
    return clamp01(fillAmount_);
}
void Image::setFillAmount(float amount) {
    fillAmount_ = clamp01(amount);
}

// ---------------------------------------------------------------- controls

bool Selectable::isInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // One enabled group that forbids interaction, on this object or anywhere above, is enough; a
    // nearer group cannot lift it.
    for (const SceneObject* o = &gameObject(); o; o = o->parent()) {
        for (const CanvasGroup* g : o->getComponents<CanvasGroup>()) {
            if (g->enabled && !g->interactable) return false;
        }
    }
    return true;
}

namespace {

// Searches from the button's own object upwards and passes over inactive or disabled observers, so
// one further up can still answer.
ButtonPressObserver* nearestPressObserver(SceneObject& from) {
    for (SceneObject* o = &from; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            auto* observer = componentAs<ButtonPressObserver>(c.get());
            if (observer && c->isActiveAndEnabled()) return observer;
        }
    }
    return nullptr;
}

}  // namespace

void Button::onPointerClick(PointerEvent&) {
    if (!isInteractable()) return;
    // The observer first, while the screen stands as it was pressed: a listener may hide the
    // button's panel or leave the screen.
    if (ButtonPressObserver* observer = nearestPressObserver(gameObject())) observer->onButtonPressed(*this);
    onClick.invoke();
}

// Membership is read from each toggle's own group reference by searching the world on every call,
// so there is no list to keep in step.
std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : world().findObjectsOfType<Toggle>()) {
        if (t->group.get() == this) out.push_back(t);
    }
    return out;
}

Toggle* ToggleGroup::activeToggle() const {
    for (Toggle* t : toggles()) {
        if (t->isOn()) return t;
    }
    return nullptr;
}

// The caller must already be on. Each setIsOn(false) here asks the group for an active toggle and,
// finding none, would switch itself back on when allowSwitchOff is false.
void ToggleGroup::toggleTurnedOn(Toggle& on) {
    for (Toggle* t : toggles()) {
        if (t != &on && t->isOn()) t->setIsOn(false);
    }
}

void Toggle::setIsOn(bool on) {
    bool was = isOn_;
    setIsOnWithoutNotify(on);
    // The group may have refused the change, so the stored state is compared and not the argument.
    // Toggles switched off on the way have told their listeners before this one does.
    if (isOn_ != was) onValueChanged.invoke(isOn_);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    ToggleGroup* g = group.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // A group that may not be empty keeps its last toggle on.
        if (isOn_ || (!g->activeToggle() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->toggleTurnedOn(*this);
        }
    }
    refreshGraphic();
}

void Toggle::refreshGraphic() {
    if (Graphic* g = graphic.get()) g->enabled = isOn_;
}

void Toggle::start() {
    refreshGraphic();
}

void Toggle::onPointerClick(PointerEvent&) {
    if (isInteractable()) setIsOn(!isOn_);
}

// The limits may come in either order. Rounding can step outside them, hence the second clamp:
// with limits 0 and 2.7, the value 2.7 rounds to 3 and comes back to 2.7.
float Slider::clampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::clamp(std::nearbyint(v), lo, hi);
    return v;
}

float Slider::value() const {
    // Clamped on reading as well, so limits changed after the value was stored still hold.
    return clampValue(value_);
}

void Slider::setValue(float v) {
    float old = value();
    setValueWithoutNotify(v);
    if (value_ != old) onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    refreshVisuals();
}

float Slider::normalizedValue() const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // An empty range has no position to report and would divide by zero, so it reads as 0.
    return hi == lo ? 0.0f : (value() - lo) / (hi - lo);
}

void Slider::setNormalizedValue(float t) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    setValue(lo + (hi - lo) * clamp01(t));
}

// Uses the slider's whole rectangle. For BottomToTop at y = 100 and height 200, a pointer at 150
// gives 1 - 0.25 = 0.75. Points beyond the ends are clamped by setNormalizedValue.
void Slider::setFromPointer(Vec2 p) {
    Rect r = frameOf(gameObject()).rect;
    float t = 0;
    switch (direction) {
        case SliderDirection::LeftToRight:
            t = safeDiv(p.x - r.x, r.w);
            break;
        case SliderDirection::RightToLeft:
            t = 1 - safeDiv(p.x - r.x, r.w);
            break;
        case SliderDirection::TopToBottom:
            t = safeDiv(p.y - r.y, r.h);
            break;
        case SliderDirection::BottomToTop:
            t = 1 - safeDiv(p.y - r.y, r.h);
            break;
    }
    setNormalizedValue(t);
}

// Only anchors along the slider's axis follow the value; across it they span the full parent. At
// 0.25 from right to left, the fill covers 0.75 to 1 and the handle sits at 0.75.
void Slider::refreshVisuals() {
    float t = normalizedValue();
    bool alongX = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::BottomToTop;
    float at = reversed ? 1 - t : t;
    if (RectTransform* fill = fillRect.get()) {
        float a = reversed ? at : 0, b = reversed ? 1 : at;
        fill->anchorMin = alongX ? Vec2{a, 0} : Vec2{0, a};
        fill->anchorMax = alongX ? Vec2{b, 1} : Vec2{1, b};
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin = alongX ? Vec2{at, 0} : Vec2{0, at};
        handle->anchorMax = alongX ? Vec2{at, 1} : Vec2{1, at};
    }
}

void Slider::start() {
    refreshVisuals();
}

void Slider::onPointerDown(PointerEvent& e) {
    if (isInteractable()) setFromPointer(e.position);
}

void Slider::onDrag(PointerEvent& e) {
    if (isInteractable()) setFromPointer(e.position);
}

Rect ScrollView::viewportRect() const {
    if (const RectTransform* v = viewport.get()) return v->screenRect();
    return frameOf(gameObject()).rect;
}

Vec2 ScrollView::scrollPosition() const {
    return {clamp01(position_.x), clamp01(position_.y)};
}

void ScrollView::setScrollPosition(Vec2 p) {
    Vec2 old = scrollPosition();
    position_ = {clamp01(p.x), clamp01(p.y)};
    // Must follow the assignment, since applyPosition reads position_. It runs even when the
    // position is unchanged, which realigns content whose size has changed.
    applyPosition();
    if (!(position_ == old)) onValueChanged.invoke(position_);
}

// Finds where the content's top left corner belongs and moves it by the difference. With a
// viewport at y = 100 and height 300, content 500 high and position 0.5, the target is 100 - 200 *
// 0.5 = 0. Content smaller than the viewport stays at its start.
void ScrollView::applyPosition() {
    RectTransform* c = content.get();
    if (!c) return;
    Rect vp = viewportRect(), ct = c->screenRect();
    RectFrame pf = c->parentFrame();
    Vec2 pos = scrollPosition();
    float dx = horizontal ? vp.x - std::max(0.0f, ct.w - vp.w) * pos.x - ct.x : 0.0f;
    float dy = vertical ? vp.y - std::max(0.0f, ct.h - vp.h) * pos.y - ct.y : 0.0f;
    c->anchoredPosition = c->anchoredPosition + Vec2{safeDiv(dx, pf.unit.x), safeDiv(dy, pf.unit.y)};
}

void ScrollView::onDrag(PointerEvent& e) {
    RectTransform* c = content.get();
    if (!c) return;
    Rect vp = viewportRect(), ct = c->screenRect();
    Vec2 pos = scrollPosition();
    // Content follows the pointer: dragging up moves towards the end.
    if (horizontal) pos.x -= safeDiv(e.delta.x, std::max(0.0f, ct.w - vp.w));
    if (vertical) pos.y -= safeDiv(e.delta.y, std::max(0.0f, ct.h - vp.h));
    setScrollPosition(pos);
}

void ScrollView::onScroll(PointerEvent& e) {
    RectTransform* c = content.get();
    if (!c) return;
    Rect vp = viewportRect(), ct = c->screenRect();
    Vec2 pos = scrollPosition();
    // A notch away from the player goes back towards the start.
    const float across = horizontal && !vertical && e.scrollDelta.x == 0 ? -e.scrollDelta.y : e.scrollDelta.x;
    if (horizontal) pos.x += safeDiv(across * scrollSensitivity, std::max(0.0f, ct.w - vp.w));
    if (vertical) pos.y -= safeDiv(e.scrollDelta.y * scrollSensitivity, std::max(0.0f, ct.h - vp.h));
    setScrollPosition(pos);
}

std::string InputField::limited(std::string t) const {
    // A limit of zero or less means none. The limit counts code points, so accented letters cost
    // no more than plain ones.
    if (characterLimit > 0 && utf8Length(t) > static_cast<std::size_t>(characterLimit))
        return utf8Prefix(t, static_cast<std::size_t>(characterLimit));
    return t;
}

void InputField::setText(std::string t) {
    std::string old = text_;
    setTextWithoutNotify(std::move(t));
    // Compared after the limit is applied, so typing into a full field reports nothing.
    if (text_ != old) onValueChanged.invoke(text_);
}

void InputField::setTextWithoutNotify(std::string t) {
    text_ = limited(std::move(t));
    refreshDisplay();
}

std::string InputField::displayText() const {
    if (contentType == ContentType::Password) return std::string(utf8Length(text_), '*');
    return text_;
}

void InputField::refreshDisplay() {
    if (Text* t = textComponent.get()) t->text = displayText();
    if (Graphic* p = placeholder.get()) p->enabled = text_.empty();
}

// Selection goes through the event system when the world has one; without it the handler is called
// directly, so the field can still take focus.
void InputField::activateInputField() {
    if (EventSystem* es = EventSystem::of(world()))
        es->setSelected(&gameObject());
    else
        onSelect();
}

void InputField::deactivateInputField() {
    EventSystem* es = EventSystem::of(world());
    if (es && es->selected() == &gameObject())
        es->setSelected(nullptr);
    else
        onDeselect();
}

void InputField::onDisable() {
    if (focused_) deactivateInputField();
}

void InputField::onSelect() {
    // A field that cannot be used may be selected but gets no focus, and typing and edit keys are
    // then ignored.
    focused_ = isInteractable();
}

void InputField::onDeselect() {
    if (!focused_) return;
    // Cleared before the listeners run, so one that deactivates the field again does not set off a
    // second onEndEdit.
    focused_ = false;
    onEndEdit.invoke(text_);
}

void InputField::onTextInput(const std::string& typed) {
    if (!focused_) return;
    std::string clean;
    for (char c : typed) {
        // The unsigned cast lets the bytes of multi-byte characters through; as negative chars
        // they would fail the comparison.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;  // single line: no controls
    }
    if (!clean.empty()) setText(text_ + clean);
}

void InputField::onEditKey(Key key) {
    if (!focused_) return;
    if (key == Key::Backspace) {
        std::size_t n = utf8Length(text_);
        // Removes a whole code point, however many bytes it takes.
        if (n > 0) setText(utf8Prefix(text_, n - 1));
    } else if (key == Key::Return || key == Key::Escape) {
        // Both keys end the edit with the text as it stands.
        deactivateInputField();
    }
}

float ProgressBar::fill() const {
    return clamp01(fill_);
}

void ProgressBar::setFill(float f) {
    fill_ = clamp01(f);
    if (Image* img = fillImage.get()) img->setFillAmount(fill_);
}

// ---------------------------------------------------------------- drawing and hits

std::vector<UIDrawItem> uiDrawList(World& world) {
    std::vector<Canvas*> roots;
    for (Canvas* c : world.findObjectsOfType<Canvas>()) {
        if (c->enabled && c->isRootCanvas()) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UIDrawItem> out;
    RectFrame screen = screenFrame(world);
    for (Canvas* c : roots) {
        float s = c->scaleFactor();
        // This starting frame must match the one frameBelow gives for the top canvas, or graphics
        // would be drawn away from their screenRect.
        collect(c->gameObject(), {screen.rect, {s, s}}, screen.rect, 1, true, true, out);
    }
    return out;
}

SceneObject* raycastUI(World& world, Vec2 p) {
    const std::vector<SceneObject*> hits = raycastAllUI(world, p);
    return hits.empty() ? nullptr : hits.front();
}

// Null when the path or the component is missing; setTextAt then does nothing, and setChildActive
// likewise ignores an unknown path.
Text* textAt(const SceneObject& root, std::string_view path) {
    SceneObject* o = root.findChild(path);
    return o ? o->getComponent<Text>() : nullptr;
}

Image* imageAt(const SceneObject& root, std::string_view path) {
    SceneObject* o = root.findChild(path);
    return o ? o->getComponent<Image>() : nullptr;
}

void setChildActive(const SceneObject& root, std::string_view path, bool active) {
    if (SceneObject* o = root.findChild(path)) o->setActive(active);
}

void setTextAt(const SceneObject& root, std::string_view path, std::string text) {
    if (Text* t = textAt(root, path)) t->text = std::move(text);
}

// Walks the draw list backwards, so the topmost hit comes first. The point must lie in both the
// rectangle and the clip, which keeps masked-off parts from being hit. Alpha is not consulted: a
// fully transparent graphic still counts. An object with several graphics can appear more than
// once.
std::vector<SceneObject*> raycastAllUI(World& world, Vec2 p) {
    std::vector<UIDrawItem> items = uiDrawList(world);
    std::vector<SceneObject*> hits;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->blocksRaycasts || !it->rect.contains(p) ||
            !it->clip.contains(p))
            continue;
        SceneObject& o = it->graphic->gameObject();
        const auto* filter = o.getComponent<RaycastFilter>();
        if (filter && !filter->raycastLocationValid(p)) continue;
        hits.push_back(&o);
    }
    return hits;
}

}  // namespace plat
