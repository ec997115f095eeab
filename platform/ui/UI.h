#pragma once
// Retained-mode UI: canvases scaled from a reference resolution, rect transforms, images and text,
// buttons and sliders, and pointer events routed to the top-most element under the pointer.
//
// Layout and event routing need no graphics context (tests and autoplay click buttons headless); only
// UiSystem::DrawToImGui needs the render layer's frame.
//
// Units: layout is in canvas units (the reference resolution, 1080 x 1920 by default); screen positions
// are pixels with the origin at the bottom-left, as the input layer reports them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"  // Required for: Component, EngineSystem, Event, Ref
#include "platform/ui/Gradient.h"    // Required for: the colour gradient of UI users

namespace Platform {

class Canvas;
class Graphic;
class RectTransform;
class TypeRegistry;

// Registers the UI's components, enums and plain records with the type registry (data files name them).
void RegisterUiTypes(TypeRegistry& registry);

// Axis-aligned rectangle; (x, y) is the lower-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 Size() const { return {width, height}; }
    // Edges included.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

// 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty. Maps an element's local space to screen pixels.
struct UiMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    UiMatrix operator*(const UiMatrix& o) const;
    // False (and `out` untouched) when the map is degenerate, e.g. a zero scale.
    bool Invert(UiMatrix& out) const;
};

// ---- Pointer events ----

// One pointer's state as an event handler sees it. The event data is transient: do not keep a reference.
struct PointerEventData {
    int pointerId = -1;             // -1 for the mouse, otherwise the touch's finger id
    Vector2 position{0, 0};         // pixels, origin bottom-left
    Vector2 pressPosition{0, 0};    // where the current press began
    Vector2 delta{0, 0};            // movement since the last frame
    SceneObject* pointerEnter = nullptr;   // object of the top-most raycast target under the pointer
    SceneObject* pointerPress = nullptr;   // object that received the press (or would be clicked)
};

// Interfaces a component implements to receive pointer events. They are delivered, through
// Engine::SafeCall, to every active and enabled component implementing them on the first object at
// or above the hit element (self first, then parents) that has such a component.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
// Sent to the object that received the press, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
// Press and release over the same element.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// Sent to the element under the pointer and to each of its parents the pointer was not already over.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
// Each frame the pointer moves while held; sent to the object that took the press.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

// ---- Layout ----

// Root of a UI tree. Its children lay out inside the screen measured in canvas units.
class Canvas : public Component {
public:
    static constexpr std::uint32_t kEngineLists = EngineListBit(EngineList::Canvases);

    Vector2 referenceResolution{1080, 1920};  // canvas units, portrait phone
    float matchWidthOrHeight = 0;             // 0 scales by width, 1 by height, blends in between
    int sortingOrder = 0;                     // higher draws later and is hit first

    // Screen pixels per canvas unit for the current screen (540-wide screen and 1080 reference: 0.5).
    float ScaleFactor() const;
    // The canvas in canvas units (the screen divided by the scale factor).
    Vector2 Size() const;
    // Screen size in pixels as the host reported it to the input layer.
    static Vector2 ScreenSize();
};

// Position and size of a UI element relative to its parent's rectangle. Lives on a scene object under a
// Canvas. The object's Transform adds to it: its local x/y position is an extra offset in canvas units,
// its local rotation and scale turn and scale the element around its pivot (needles, punches).
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};       // fraction of the parent rect, (0,0) lower-left
    Vector2 anchorMax{0.5f, 0.5f};       // equal to anchorMin: fixed size; apart: stretches with the parent
    Vector2 anchoredPosition{0, 0};      // pivot offset from the anchor reference point, canvas units
    Vector2 sizeDelta{100, 100};         // size minus the anchors' span, canvas units
    Vector2 pivot{0.5f, 0.5f};           // fraction of own rect that sits at the anchored position

    // Anchors and pivot in one call; (0,0)-(1,1) with sizeDelta 0 fills the parent.
    void SetAnchors(Vector2 min, Vector2 max);
    // Own rectangle in local space (canvas units, origin at the pivot).
    Rect GetRect() const;
    // Local space to screen pixels, through every parent up to the canvas.
    UiMatrix LocalToScreen() const;
    // Corners in pixels: bottom-left, top-left, top-right, bottom-right.
    void GetScreenCorners(Vector2 (&corners)[4]) const;
    // Axis-aligned bounds of the corners in pixels.
    Rect ScreenRect() const;
    // The pivot in pixels.
    Vector2 ScreenPivot() const;
    // Moves the element so its pivot lands on `pixels` (changes anchoredPosition).
    void SetScreenPivot(Vector2 pixels);
    // Pixels to local space; false when the element is degenerate (zero scale).
    bool ScreenToLocalPoint(Vector2 pixels, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 pixels) const;
    // The nearest Canvas on this object or a parent, or nullptr.
    Canvas* GetCanvas() const;
};

// ---- Graphics ----

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// Where graphics go: the ImGui draw list when drawing, a recorder in tests. Positions in screen pixels.
class UiPainter {
public:
    virtual ~UiPainter() = default;
    // A convex polygon, counter-clockwise.
    virtual void FillConvex(const std::vector<Vector2>& pixels, Color color) = 0;
    // Text inside `rect` of the local space mapped by `toScreen`; `size` is the font size in local units.
    virtual void DrawText(const UiMatrix& toScreen, const Rect& rect, std::string_view text, float size, Color color,
                          TextAnchor alignment, bool bold) = 0;
};

// Base of everything visible on a canvas. Needs a RectTransform on the same object to be drawn or hit.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // false: the pointer passes through to what is below
    // Multiplied into `color` when drawn; buttons use it for their pressed/disabled look, so tweens of
    // `color` and the button's state do not overwrite each other.
    Color tint{1, 1, 1, 1};

    Color DrawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
    // The setter colour tweens use (Platform::DOColor / DOFade take any Graphic).
    void SetColor(const Color& c) { color = c; }
    RectTransform* GetRectTransform() const;
    // Emits the graphic; `toScreen` maps the local space, `rect` is the element's rect in it.
    virtual void Paint(UiPainter& painter, const UiMatrix& toScreen, const Rect& rect) const = 0;
    // Whether a local point hits this graphic; the rect by default.
    virtual bool HitTest(Vector2 local, const Rect& rect) const { return rect.Contains(local); }
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// fillOrigin values: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom, 1 right, 2 top, 3 left.

// A solid, optionally rounded rectangle, optionally shown only in part (a bar or a dial filling up).
class Image : public Graphic {
public:
    ImageType type = ImageType::Simple;  // Filled applies the fill amount
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;  // radial only
    // Corner radii in canvas units, in the order top-left, top-right, bottom-right, bottom-left; each is
    // limited to half the shorter side.
    Vector4 cornerRadii{0, 0, 0, 0};

    // Fraction shown when type is Filled, in [0, 1].
    float FillAmount() const { return fillAmount_; }
    // Clamped to [0, 1].
    void SetFillAmount(float amount);
    void SetCornerRadius(float radius) { cornerRadii = {radius, radius, radius, radius}; }

    // The visible shape as convex polygons (counter-clockwise) in local units; empty when nothing shows.
    std::vector<std::vector<Vector2>> BuildShape(const Rect& rect) const;
    void Paint(UiPainter& painter, const UiMatrix& toScreen, const Rect& rect) const override;
    // Only the visible part hits, so an empty bar does not catch taps. Exact rounded corners.
    bool HitTest(Vector2 local, const Rect& rect) const override;

private:
    friend void RegisterUiTypes(TypeRegistry& registry);
    // Calls `piece` with each convex piece of the visible shape, built in scratch buffers.
    template <class F>
    void ForEachPiece(const Rect& rect, F&& piece) const;
    float fillAmount_ = 1;
};

// A text label in DejaVu Sans, optionally with a drop shadow and an outline so it reads on a bright
// sky and a dark road alike. Shadow and outline take the label's alpha (and tint), so fades fade them.
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 48;  // canvas units (on a 540-pixel-wide screen, 24 pixels)
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    Color outlineColor{0, 0, 0, 0};  // alpha 0: no outline
    float outlineWidth = 0;          // canvas units around every glyph
    Color shadowColor{0, 0, 0, 0};   // alpha 0: no shadow
    Vector2 shadowOffset{4, -4};     // canvas units, +y up

    void Paint(UiPainter& painter, const UiMatrix& toScreen, const Rect& rect) const override;
};

// A ring sector: the band between the rect's inscribed circle and a circle `thickness` inside it, from
// `startAngle` to `endAngle` (degrees counter-clockwise from straight up, as a needle turned about z).
// Dials use it for their coloured zones.
class ArcImage : public Graphic {
public:
    float startAngle = 0;
    float endAngle = 90;
    float thickness = 20;  // canvas units; at least the radius gives a pie slice

    // The sector as convex pieces (counter-clockwise) in local units; empty when nothing shows.
    std::vector<std::vector<Vector2>> BuildShape(const Rect& rect) const;
    void Paint(UiPainter& painter, const UiMatrix& toScreen, const Rect& rect) const override;
    bool HitTest(Vector2 local, const Rect& rect) const override;

private:
    // Calls `piece` with each convex piece of the sector, built in the scratch buffer.
    template <class F>
    void ForEachPiece(const Rect& rect, F&& piece) const;
    mutable std::vector<Vector2> scratch_;
};

// One line of a plot: points in data units, joined in order.
struct PlotSeries {
    std::vector<Vector2> points;
    Color color{1, 1, 1, 1};
    float width = 4;  // canvas units
};

enum class PlotMarkerShape { Circle, Square, TriangleUp, TriangleDown, Diamond };

// A mark at a data point: a shape of its own (so marks differ by more than colour), optionally with a
// thin vertical rule through the whole plot at its x.
struct PlotMarker {
    Vector2 at{0, 0};
    PlotMarkerShape shape = PlotMarkerShape::Circle;
    float size = 16;  // canvas units across
    Color color{1, 1, 1, 1};
    bool rule = false;
    Color ruleColor{1, 1, 1, 0.25f};
};

// A small line chart drawn by the UI: series and marks mapped from xRange x yRange onto the rect, with
// evenly spaced grid lines. Values outside the ranges are clamped to the edges. The graphic's colour
// fills the background; its tint applies to everything drawn.
class LinePlot : public Graphic {
public:
    Vector2 xRange{0, 1};
    Vector2 yRange{0, 1};
    int gridLinesX = 0;  // vertical lines between the edges
    int gridLinesY = 0;  // horizontal lines between the edges
    Color gridColor{1, 1, 1, 0.15f};
    std::vector<PlotSeries> series;
    std::vector<PlotMarker> markers;

    // A data point in the rect's local units.
    Vector2 ToLocal(Vector2 value, const Rect& rect) const;
    void Paint(UiPainter& painter, const UiMatrix& toScreen, const Rect& rect) const override;

private:
    // Quads of one segment, reused between paints.
    mutable std::vector<Vector2> scratch_;
};

// ---- Controls ----

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// Base of controls: interactable flag and a colour tint of its target graphic per state.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // tinted by state; the Graphic on this object when unset

    bool Interactable() const { return interactable_; }
    // A non-interactable control ignores the pointer and shows disabledColor.
    void SetInteractable(bool interactable);
    SelectionState CurrentState() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

protected:
    void ApplyState();
    bool pressed_ = false;
    bool hovered_ = false;

private:
    friend void RegisterUiTypes(TypeRegistry& registry);
    bool interactable_ = true;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    // Raised on press and release over the button while it is interactable.
    Event<> onClick;
    void OnPointerClick(PointerEventData& eventData) override;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue, shown by stretching fillRect; pressing or dragging sets it.
class Slider : public Selectable, public IDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;    // its anchors follow the value
    Ref<RectTransform> handleRect;  // optional, its anchors sit at the value
    Event<float> onValueChanged;    // raised with the new value when it changes

    float Value() const { return value_; }
    // Clamped to [minValue, maxValue] (and rounded when wholeNumbers); raises onValueChanged on change.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t))); }

    void OnEnable() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

private:
    friend void RegisterUiTypes(TypeRegistry& registry);
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 pixels);
    float value_ = 0;
};

// ---- The UI system ----

// Routes pointer input to UI elements each frame (right after the input snapshot) and draws canvases.
// Add it once: engine.AddSystem<UiSystem>().
class UiSystem : public EngineSystem {
public:
    struct DrawItem {
        Graphic* graphic;
        UiMatrix toScreen;
        Rect rect;
    };

    void OnInput() override;
    void OnSceneUnloading(Scene& scene) override;

    // Every active graphic in draw order: canvases by sortingOrder (ties in scene order), then hierarchy order.
    void CollectGraphics(std::vector<DrawItem>& out) const;
    // The top-most active raycast target under a pixel, or nullptr.
    Graphic* Raycast(Vector2 pixels) const;
    // Every raycast target under a pixel, top-most first.
    void RaycastAll(Vector2 pixels, std::vector<Graphic*>& out) const;
    // True while any pointer is over a raycast target.
    bool IsPointerOverUi() const;
    // Emits every canvas through `painter`, in draw order.
    void Paint(UiPainter& painter) const;
    // Draws into the background draw list of the current ImGui frame (the render layer opens it).
    void DrawToImGui() const;

private:
    struct PointerState {
        int id = -1;
        bool active = false;
        bool pressed = false;
        Vector2 position{0, 0};
        Vector2 pressPosition{0, 0};
        std::vector<Ref<SceneObject>> hovered;  // hit object and its parents, innermost first
        Ref<SceneObject> press;
        Ref<SceneObject> clickCandidate;
        Ref<SceneObject> drag;
        long lastFrame = -1;
    };
    void Process(PointerState& p, Vector2 position, bool down, bool up, bool releaseHover);
    void UpdateHover(PointerState& p, SceneObject* hit, PointerEventData& data);
    PointerState& StateFor(int id);
    // Root canvases in draw order (sortingOrder, ties in hierarchy order), into rootsScratch_.
    void CollectRoots() const;

    std::vector<PointerState> pointers_;
    // Kept between frames, so routing and painting allocate nothing once they have grown.
    mutable std::vector<std::pair<int, SceneObject*>> rootsScratch_;
    mutable std::vector<DrawItem> itemsScratch_;
    mutable std::vector<Graphic*> hitsScratch_;
    std::vector<Ref<SceneObject>> chainScratch_;
    std::vector<Ref<SceneObject>> oldChainScratch_;
    bool mouseSeen_ = false;
    Vector2 lastMouse_{0, 0};
};

}  // namespace Platform
