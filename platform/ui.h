// Screen UI: the rectangle layout and the controls, all components on scene objects.
//
// Coordinates. Screen space has its origin at the top-left, y grows downwards, in pixels. UI
// layout uses the same orientation everywhere: an anchor or pivot of (0, 0) is the top-left
// corner of the parent's rectangle, (1, 1) the bottom-right, and a positive anchoredPosition.y
// moves an element down. Offsets and sizes (anchoredPosition, sizeDelta, LayoutGroup values)
// are canvas units: the Canvas scales its reference resolution (1280x720) to the real screen.
//
//     rect of a child = the anchors' span inside the parent's rect, plus sizeDelta;
//     its pivot sits at the anchors' point under the pivot, moved by anchoredPosition;
//     the object's transform.localScale then scales the rect (and its children) about the pivot.
//
// A root Canvas (one with no Canvas above it) fills the screen. An object with no RectTransform
// fills its parent's rect. The controls react to pointer events routed by the EventSystem
// (input.h); the renderer draws uiDrawList() back to front, and hit tests walk the same list
// front to back, so what is drawn on top is what a press reaches.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/asset.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"

namespace plat {

class Canvas;
class World;

// Runtime listeners of a control's event (a button's click, a toggle's new value). Listeners
// added while the event runs wait for the next invoke; removing them all inside a listener is
// safe. They belong to the live object and are not copied by instantiate.
template <class... Args>
class Listeners {
  public:
    using Listener = std::function<void(Args...)>;
    void addListener(Listener l) { list_.push_back(std::make_shared<Listener>(std::move(l))); }
    void removeAllListeners() { list_.clear(); }
    void invoke(Args... args) {
        auto copy = list_;
        for (const auto& l : copy) (*l)(args...);
    }
    std::size_t listenerCount() const { return list_.size(); }

  private:
    std::vector<std::shared_ptr<Listener>> list_;
};

enum class LayoutType { Horizontal, Vertical, Grid };
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class SliderDirection { LeftToRight, RightToLeft, TopToBottom, BottomToTop };
enum class ContentType { Standard, Password };

}  // namespace plat

// Content names these values ("Grid", "MiddleCenter") as well as numbering them.
#define GW_UI_ENUM_NAMES_(E, ...)                                                          \
    template <>                                                                            \
    struct plat::EnumNames<plat::E> {                                                      \
        static constexpr bool defined = true;                                              \
        static const std::vector<std::pair<std::string_view, plat::E>>& names() {          \
            using enum plat::E;                                                            \
            static const std::vector<std::pair<std::string_view, plat::E>> n{__VA_ARGS__}; \
            return n;                                                                      \
        }                                                                                  \
    };
GW_UI_ENUM_NAMES_(LayoutType, {"Horizontal", Horizontal}, {"Vertical", Vertical}, {"Grid", Grid})
GW_UI_ENUM_NAMES_(TextAnchor, {"UpperLeft", UpperLeft}, {"UpperCenter", UpperCenter},
                  {"UpperRight", UpperRight}, {"MiddleLeft", MiddleLeft}, {"MiddleCenter", MiddleCenter},
                  {"MiddleRight", MiddleRight}, {"LowerLeft", LowerLeft}, {"LowerCenter", LowerCenter},
                  {"LowerRight", LowerRight})
GW_UI_ENUM_NAMES_(ImageType, {"Simple", Simple}, {"Filled", Filled})
GW_UI_ENUM_NAMES_(FillMethod, {"Horizontal", Horizontal}, {"Vertical", Vertical}, {"Radial360", Radial360})
GW_UI_ENUM_NAMES_(SliderDirection, {"LeftToRight", LeftToRight}, {"RightToLeft", RightToLeft},
                  {"TopToBottom", TopToBottom}, {"BottomToTop", BottomToTop})
GW_UI_ENUM_NAMES_(ContentType, {"Standard", Standard}, {"Password", Password})
#undef GW_UI_ENUM_NAMES_

namespace plat {

// A rect on screen and how many pixels one canvas unit is along x and y inside it.
struct RectFrame {
    Rect rect;
    Vec2 unit{1, 1};
    friend bool operator==(const RectFrame&, const RectFrame&) = default;
};

// ---------------------------------------------------------------- layout

class RectTransform : public Component {
    GW_COMPONENT(RectTransform, Component)
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    static void describe(ClassBuilder<RectTransform>& b) {
        GW_FIELDS(b, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
    }

    Rect screenRect() const;
    RectFrame frame() const;
    RectFrame parentFrame() const;
    // Size in canvas units, before this object's own scale.
    Vec2 size() const;
    // Where the pivot is on screen, and moving the element so that it is at a screen point.
    Vec2 screenPivot() const;
    void setScreenPosition(Vec2 screenPoint);
    // A screen point relative to this rect's pivot, in this rect's canvas units.
    Vec2 localPointFromScreen(Vec2 screenPoint) const;
    // Anchors in one point (0, 0) = top-left, with this size at that offset.
    void setTopLeft(Vec2 position, Vec2 size);
    Canvas* canvas() const;
};

class Canvas : public Component {
    GW_COMPONENT(Canvas, Component)
  public:
    Vec2 referenceResolution{1280, 720};
    // 0 scales by the width ratio, 1 by the height ratio, between them a blend of the two.
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;  // root canvases draw in this order, higher on top

    static void describe(ClassBuilder<Canvas>& b) {
        GW_FIELDS(b, referenceResolution, matchWidthOrHeight, sortingOrder);
    }

    float scaleFactor() const;
    // Screen point to the canvas's local point: canvas units from its top-left corner.
    Vec2 canvasPointFromScreen(Vec2 screenPoint) const;
    Vec2 screenPointFromCanvas(Vec2 canvasPoint) const;
    bool isRootCanvas() const;
};

// Fades and locks a subtree: alpha multiplies down the tree, interactable false disables the
// controls under it, blocksRaycasts false lets presses pass through to what lies beneath.
class CanvasGroup : public Component {
    GW_COMPONENT(CanvasGroup, Component)
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    static void describe(ClassBuilder<CanvasGroup>& b) { GW_FIELDS(b, alpha, interactable, blocksRaycasts); }
};

// Clips drawing and hits of its subtree to its own rect (scroll view viewports).
class RectMask2D : public Component {
    GW_COMPONENT(RectMask2D, Component)
};

// Places the active children that have a RectTransform, left to right (Horizontal), top to
// bottom (Vertical) or in rows of cells (Grid), at rebuildLayout() and in a late update after
// anything it reads has changed. Children get top-left anchors. Horizontal and vertical keep each
// child's size unless controlChildSize, which gives every child cellSize; a grid always uses
// cellSize, with constraintCount columns (0: as many as fit the width). fitContent resizes this
// rect along the layout direction (the height for a grid) to hold the children, padding included.
//
// What it reads: its settings, its own size (a grid with as many columns as fit, a group that fits
// its content), the list of its children (added, removed, reordered, shown, hidden, given or
// stripped of a component: SceneObject::childrenVersion) and the rects it gave them. A change to
// any of these marks it dirty; markDirty() does the same for anything else.
class LayoutGroup : public Component {
    GW_COMPONENT(LayoutGroup, Component)
  public:
    LayoutType layout = LayoutType::Vertical;
    Vec2 spacing;
    Vec2 cellSize{100, 100};
    Vec2 padding;  // left and right (x), top and bottom (y)
    bool controlChildSize = false;
    int constraintCount = 0;
    bool fitContent = false;

    static void describe(ClassBuilder<LayoutGroup>& b) {
        GW_FIELDS(b, layout, spacing, cellSize, padding, controlChildSize, constraintCount, fitContent);
    }

    void rebuildLayout();
    void markDirty() { dirty_ = true; }
    bool isDirty() const;
    void lateUpdate() override {
        if (isDirty()) rebuildLayout();
    }

  private:
    struct Settings {
        LayoutType layout;
        Vec2 spacing, cellSize, padding;
        bool controlChildSize;
        int constraintCount;
        bool fitContent;
        friend bool operator==(const Settings&, const Settings&) = default;
    };
    // A child's rect as this layout left it.
    struct Placed {
        Ref<RectTransform> rect;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        bool matches() const;
    };
    Settings settings() const;
    bool readsOwnSize() const;
    Vec2 ownSize() const;  // in canvas units, as the layout reads it
    bool dirty_ = true;
    Settings built_{};
    Vec2 builtSize_;
    std::uint64_t builtChildren_ = 0;
    std::vector<Placed> placed_;
};

// ---------------------------------------------------------------- graphics

// Base of what the renderer draws on a canvas; raycastTarget makes it a target of presses.
class Graphic : public Component {
    GW_COMPONENT(Graphic, Component)
  public:
    Color color;
    bool raycastTarget = true;

    static void describe(ClassBuilder<Graphic>& b) { GW_FIELDS(b, color, raycastTarget); }
};

class Text : public Graphic {
    GW_COMPONENT(Text, Graphic)
  public:
    std::string text;
    Font font;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // <b>, <i>, <color=...> and <size=...> tags style the text; off, the text is shown exactly as
    // it is (names and words that come from other players). An input field's text never is rich.
    bool richText = true;

    static void describe(ClassBuilder<Text>& b) {
        GW_FIELDS(b, text, font, fontSize, alignment, richText);
        GW_RANGE(b, fontSize, 1, 400);
    }
};

class Image : public Graphic {
    GW_COMPONENT(Image, Graphic)
  public:
    Sprite sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool preserveAspect = false;

    static void describe(ClassBuilder<Image>& b) {
        GW_FIELDS(b, sprite, type, fillMethod, preserveAspect);
        b.field("fillAmount", &Image::fillAmount_);
    }

    // Always within 0..1, whatever was set or loaded.
    float fillAmount() const;
    void setFillAmount(float amount);

  private:
    float fillAmount_ = 1;
};

// ---------------------------------------------------------------- controls

// A control that can be switched off (greyed out); a CanvasGroup above can switch it off too.
class Selectable : public Component {
    GW_COMPONENT(Selectable, Component)
  public:
    bool interactable = true;

    static void describe(ClassBuilder<Selectable>& b) { GW_FIELDS(b, interactable); }

    bool isInteractable() const;
};

class Button;

// Told of every press that reaches a Button on its object or below, just before the button's
// own listeners. The nearest one above the button hears it. A screen that gives all its buttons one
// sound listens here, so a button it makes later (a list row) is heard like the rest.
class ButtonPressObserver {
  public:
    virtual ~ButtonPressObserver() = default;
    virtual void onButtonPressed(Button& button) = 0;
};

class Button : public Selectable, public PointerClickHandler {
    GW_COMPONENT(Button, Selectable)
  public:
    Listeners<> onClick;

    void onPointerClick(PointerEvent& e) override;
};

class Toggle;

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
class ToggleGroup : public Component {
    GW_COMPONENT(ToggleGroup, Component)
  public:
    bool allowSwitchOff = false;

    static void describe(ClassBuilder<ToggleGroup>& b) { GW_FIELDS(b, allowSwitchOff); }

    std::vector<Toggle*> toggles() const;  // live toggles naming this group
    Toggle* activeToggle() const;
    void toggleTurnedOn(Toggle& on);
};

class Toggle : public Selectable, public PointerClickHandler {
    GW_COMPONENT(Toggle, Selectable)
  public:
    Ref<ToggleGroup> group;
    Ref<Graphic> graphic;  // the check mark: enabled while on
    Listeners<bool> onValueChanged;

    static void describe(ClassBuilder<Toggle>& b) {
        GW_FIELDS(b, group, graphic);
        b.field("isOn", &Toggle::isOn_);
    }

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void start() override;
    void onPointerClick(PointerEvent& e) override;

  private:
    void refreshGraphic();
    bool isOn_ = false;
};

// The track is the slider's own rect; a press or drag on it sets the value under the pointer.
class Slider : public Selectable, public PointerDownHandler, public DragHandler {
    GW_COMPONENT(Slider, Selectable)
  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // placed at the value
    Listeners<float> onValueChanged;

    static void describe(ClassBuilder<Slider>& b) {
        GW_FIELDS(b, minValue, maxValue, wholeNumbers, direction, fillRect, handleRect);
        b.field("value", &Slider::value_);
    }

    // Always within [minValue, maxValue], and whole with wholeNumbers.
    float value() const;
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void start() override;
    void onPointerDown(PointerEvent& e) override;
    void onDrag(PointerEvent& e) override;

  private:
    float clampValue(float v) const;
    void setFromPointer(Vec2 screenPoint);
    void refreshVisuals();
    float value_ = 0;
};

// Moves its content inside its viewport. scrollPosition runs 0..1 on each axis: 0 shows the
// start of the content (left, top), 1 its end (right, bottom). A drag scrolls, and so does a
// mouse wheel: scrollSensitivity pixels a notch (a view that only scrolls sideways takes the
// wheel's up and down too).
class ScrollView : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
    GW_COMPONENT(ScrollView, Component)
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: this object's rect
    bool horizontal = false;
    bool vertical = true;
    float scrollSensitivity = 40;
    Listeners<Vec2> onValueChanged;

    static void describe(ClassBuilder<ScrollView>& b) {
        GW_FIELDS(b, content, viewport, horizontal, vertical, scrollSensitivity);
        b.field("scrollPosition", &ScrollView::position_);
    }

    Vec2 scrollPosition() const;
    void setScrollPosition(Vec2 p);

    void lateUpdate() override { applyPosition(); }
    void onBeginDrag(PointerEvent&) override {}
    void onDrag(PointerEvent& e) override;
    void onEndDrag(PointerEvent&) override {}
    void onScroll(PointerEvent& e) override;

  private:
    Rect viewportRect() const;
    void applyPosition();
    Vec2 position_;
};

// A text box: a click focuses it, typed text then goes into it; Return, Escape or a press
// elsewhere ends the edit (onEndEdit). textComponent shows displayText() (masked for a
// password); placeholder shows while the text is empty.
class InputField : public Selectable, public SelectHandler, public DeselectHandler, public TextInputHandler {
    GW_COMPONENT(InputField, Selectable)
  public:
    int characterLimit = 0;  // in characters; 0 for none
    ContentType contentType = ContentType::Standard;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    Listeners<const std::string&> onValueChanged;
    Listeners<const std::string&> onEndEdit;

    static void describe(ClassBuilder<InputField>& b) {
        GW_FIELDS(b, characterLimit, contentType, textComponent, placeholder);
        b.field("text", &InputField::text_);
    }

    const std::string& text() const { return text_; }
    void setText(std::string t);
    void setTextWithoutNotify(std::string t);
    std::string displayText() const;
    bool isFocused() const { return focused_; }
    // Focus from code, as a click would.
    void activateInputField();
    void deactivateInputField();

    void start() override { refreshDisplay(); }
    void onDisable() override;
    void onSelect() override;
    void onDeselect() override;
    void onTextInput(const std::string& typed) override;
    void onEditKey(Key key) override;

  private:
    std::string limited(std::string t) const;
    void refreshDisplay();
    std::string text_;
    bool focused_ = false;
};

// A fill that stays within 0..1 whatever is set, shown through an Image's fill amount.
class ProgressBar : public Component {
    GW_COMPONENT(ProgressBar, Component)
  public:
    Ref<Image> fillImage;

    static void describe(ClassBuilder<ProgressBar>& b) {
        GW_FIELDS(b, fillImage);
        b.field("fill", &ProgressBar::fill_);
    }

    float fill() const;
    void setFill(float f);
    void start() override { setFill(fill_); }

  private:
    float fill_ = 0;
};

// ---------------------------------------------------------------- drawing and hits

// One graphic to draw, in back-to-front order.
struct UIDrawItem {
    Graphic* graphic = nullptr;
    Rect rect;                   // screen pixels
    Rect clip;                   // the masks above it; the whole screen without one
    float alpha = 1;             // CanvasGroup alphas multiplied
    bool blocksRaycasts = true;  // false under a CanvasGroup that lets presses through
};

// Every enabled graphic of the active root canvases, back to front: canvases by sorting order
// (then creation order), inside a canvas parents before children, earlier siblings first.
std::vector<UIDrawItem> uiDrawList(World& world);

// A component beside a raycast target that narrows where the target is hit within its rect
// (overlapping targets that share out the overlap). Not hit where it answers false: the point
// goes to whatever lies beneath.
struct RaycastFilter {
    virtual ~RaycastFilter() = default;
    virtual bool raycastLocationValid(Vec2 screenPoint) const = 0;
};

// The topmost raycast target under a screen point, or null.
SceneObject* raycastUI(World& world, Vec2 screenPoint);
// Every raycast target under a screen point, topmost first.
std::vector<SceneObject*> raycastAllUI(World& world, Vec2 screenPoint);

// Parts of a screen found by child path ("Mask/Rune") under a root; null when there is none.
Text* textAt(const SceneObject& root, std::string_view path);
Image* imageAt(const SceneObject& root, std::string_view path);
// Shows or hides the child at a path, when it exists.
void setChildActive(const SceneObject& root, std::string_view path, bool active);
// Sets the text at a path, when it exists.
void setTextAt(const SceneObject& root, std::string_view path, std::string text);

// Number of characters (code points) in UTF-8 text, for limits and masks.
std::size_t utf8Length(const std::string& text);

}  // namespace plat
