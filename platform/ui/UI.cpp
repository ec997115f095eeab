/*
 * Lays out, paints and routes pointer input for a canvas-based interface. A canvas supplies the
 * root scale and rectangle, and RectTransforms below it derive their matrix and local rectangle,
 * either in one walk down from the root canvases or by climbing from a single object. The walk
 * yields a draw list that is painted first to last and searched last to first for hits, so what is
 * drawn on top is hit first. OnInput keeps a state per pointer and turns changes into hover,
 * press, drag and click calls, which widgets answer with tints and anchors. Scratch buffers are
 * reused, so nested use would overwrite data still being read.
 */
#include "platform/ui/UI.h"

#include <algorithm>
#include <cmath>

namespace Platform {

// ---- Matrix ----

UiMatrix UiMatrix::operator*(const UiMatrix& o) const {
    // The product applies `o` first and this matrix second. With a scale of 2 and tx 10 on the
    // left and a plain shift of 3 on the right, tx becomes 2 * 3 + 10 = 16.
    UiMatrix r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

// Returns false and leaves `out` untouched when the map flattens the plane. The determinant goes
// with the square of a uniform scale, so scales below about one millionth count as flat.
bool UiMatrix::Invert(UiMatrix& out) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    // Built in a local and stored at the end, so `out` may be the matrix being inverted.
    UiMatrix r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The translation uses the inverted linear part, so that must be filled in first. For scale 2
    // and tx 10 it gives -5, and pixel 16 maps back to 8 - 5 = 3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    out = r;
    return true;
}

namespace {

// ---- Layout ----

struct UiSpace {
    // Maps local units to screen pixels, with the scales, rotations and offsets of the ancestors
    // already multiplied in.
    UiMatrix toScreen;
    // In the same local units that toScreen takes. For a RectTransform the origin is its pivot;
    // for a canvas it is the lower left corner.
    Rect rect;
};

// The root space of a layout. A 1920 x 1080 screen at scale factor 2 becomes a 960 x 540 rectangle
// whose units are 2 pixels wide; a null canvas gives the screen in raw pixels.
UiSpace CanvasSpace(const Canvas* canvas) {
    UiSpace s;
    float k = canvas ? canvas->ScaleFactor() : 1.0f;
    Vector2 size = canvas ? canvas->Size() : Canvas::ScreenSize();
    s.toScreen = UiMatrix{k, 0, 0, k, 0, 0};
    s.rect = Rect{0, 0, size.x, size.y};
    return s;
}

// The child's space inside its parent's. Objects without a RectTransform pass their parent's space on.
UiSpace ChildSpace(const UiSpace& parent, const SceneObject& object) {
    // Passing the parent's space on means that a plain object's own position, rotation and scale
    // do not affect the elements below it.
    const RectTransform* rt = object.GetComponent<RectTransform>();
    if (!rt) return parent;
    const Rect& pr = parent.rect;
    // Anchors are fractions of the parent's rectangle, whose corner is usually not at 0. In a
    // parent 200 wide with a centred pivot, x starts at -100, so anchors 0.25 and 0.75 land at -50
    // and 50.
    Vector2 amin{pr.x + rt->anchorMin.x * pr.width, pr.y + rt->anchorMin.y * pr.height};
    Vector2 amax{pr.x + rt->anchorMax.x * pr.width, pr.y + rt->anchorMax.y * pr.height};
    // sizeDelta is added to the span between the anchors: a span of 100 with -20 gives 80, and
    // where the anchors coincide sizeDelta is the whole size.
    Vector2 size = amax - amin + rt->sizeDelta;
    const Transform& t = object.GetTransform();
    // The pivot starts at its own fraction of the anchor box, then moves by anchoredPosition and
    // by the transform's local x and y; local z plays no part.
    Vector2 pivotPos = amin + (amax - amin) * rt->pivot + rt->anchoredPosition +
                       Vector2{t.LocalPosition().x, t.LocalPosition().y};
    // Rotation and scale from the transform, projected onto the screen plane.
    Vector3 ex = t.LocalRotation() * Vector3{t.LocalScale().x, 0, 0};
    Vector3 ey = t.LocalRotation() * Vector3{0, t.LocalScale().y, 0};
    // Dropping z from the turned axes foreshortens the element: turned 60 degrees about y, it
    // appears half as wide.
    UiMatrix local{ex.x, ex.y, ey.x, ey.y, pivotPos.x, pivotPos.y};
    UiSpace s;
    // The parent's matrix stands on the left because a point goes to parent units first and to
    // pixels after that.
    s.toScreen = parent.toScreen * local;
    // Shifted so that the pivot sits at the local origin: a width of 80 with pivot 0.25 runs from
    // -20 to 60. Rotation and scale therefore act about the pivot.
    s.rect = Rect{-size.x * rt->pivot.x, -size.y * rt->pivot.y, size.x, size.y};
    return s;
}

// UiSpace of `object`, walking up to the nearest canvas.
UiSpace SpaceOf(const SceneObject& object) {
    // An object's own canvas ends the climb; with no canvas up to the top, the raw screen is the
    // root. Nothing is cached, so a query sees changed anchors at once but costs a full climb.
    if (const Canvas* canvas = object.GetComponent<Canvas>()) return CanvasSpace(canvas);
    const Transform* parent = object.GetTransform().Parent();
    UiSpace ps = parent ? SpaceOf(*parent->GetSceneObject()) : CanvasSpace(nullptr);
    return ChildSpace(ps, object);
}

// Accepts null, so it can be asked of a handle whose component has gone.
bool IsLive(const Component* c) { return c && !c->IsDestroyed() && c->IsActiveAndEnabled(); }

// Appends in paint order: an object's own graphics, then its children in sibling order, so
// children cover their parent and later siblings cover earlier ones. `root` says that `space` is
// already the object's own and must not have its RectTransform applied again.
void Collect(const SceneObject& object, const UiSpace& space, std::vector<UiSystem::DrawItem>& out, bool root) {
    // Leaving here drops the whole subtree, whereas a graphic that is merely disabled is skipped
    // below and its children are still visited.
    if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
    UiSpace s = root ? space : ChildSpace(space, object);
    // Without a RectTransform the object carries its parent's rectangle, so a graphic on it would
    // fill the parent; such graphics are left out.
    for (const auto& c : object.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && IsLive(g) && object.GetComponent<RectTransform>())
            out.push_back({g, s.toScreen, s.rect});
    for (const Transform* child : object.GetTransform().Children()) Collect(*child->GetSceneObject(), s, out, false);
}

// ---- Shapes ----

void AppendArc(std::vector<Vector2>& out, Vector2 center, float radius, float fromDeg, float toDeg) {
    // A zero radius yields the single corner point, which is how square corners come out of the
    // same code.
    if (radius <= 0) {
        out.push_back(center);
        return;
    }
    // Finer for larger corners, so big pills stay round and small corners stay cheap.
    const int segments = std::clamp(static_cast<int>(std::ceil(radius / 2.5f)), 4, 32);
    // Both ends are included, giving segments + 1 points. Radius 20 uses 8 segments and 9 points;
    // radius 4 is raised to 4 segments and radius 100 held at 32.
    for (int i = 0; i <= segments; ++i) {
        float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(segments)) * Mathf::Deg2Rad;
        out.push_back(center + Vector2{std::cos(a), std::sin(a)} * radius);
    }
}

// Corner radii limited to half the shorter side: top-left, top-right, bottom-right, bottom-left.
Vector4 LimitedRadii(const Rect& r, const Vector4& radii) {
    // A 100 x 40 rectangle with radius 50 is limited to 20, which makes a pill. The lower bound of
    // 0 keeps the clamp range in order for a negative size.
    float limit = std::max(0.0f, std::min(r.width, r.height) * 0.5f);
    auto lim = [&](float v) { return Mathf::Clamp(v, 0.0f, limit); };
    return {lim(radii.x), lim(radii.y), lim(radii.z), lim(radii.w)};
}

// Replaces the contents of `pts` but keeps its storage. The four arcs are joined by straight edges
// simply by following one another in the list.
void RoundedRectInto(const Rect& r, const Vector4& radii, std::vector<Vector2>& pts) {
    const Vector4 l = LimitedRadii(r, radii);
    float tl = l.x, tr = l.y, br = l.z, bl = l.w;
    pts.clear();
    Vector2 mn = r.Min(), mx = r.Max();
    // Counter-clockwise from the bottom-right corner.
    AppendArc(pts, {mx.x - br, mn.y + br}, br, -90, 0);
    AppendArc(pts, {mx.x - tr, mx.y - tr}, tr, 0, 90);
    AppendArc(pts, {mn.x + tl, mx.y - tl}, tl, 90, 180);
    AppendArc(pts, {mn.x + bl, mn.y + bl}, bl, 180, 270);
}

// Keeps the part of a convex polygon where dot(n, p) >= k; `out` must not be `poly`.
void ClipHalfPlaneInto(const std::vector<Vector2>& poly, Vector2 n, float k, std::vector<Vector2>& out) {
    // Cleared before `poly` is read, which is why the two lists must differ.
    out.clear();
    if (poly.empty()) return;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        Vector2 p = poly[i], q = poly[(i + 1) % poly.size()];
        // Signed distances from the cutting line, scaled by the length of n. That scale cancels in
        // the ratio below, so n need not be a unit vector.
        float dp = glm::dot(n, p) - k, dq = glm::dot(n, q) - k;
        if (dp >= 0) out.push_back(p);
        // Adds the point where the edge crosses the line: with dp 3 and dq -1 it lies 3/4 of the
        // way from p to q. The signs differ here, so the divisor cannot be zero.
        if ((dp >= 0) != (dq >= 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
    }
    // Fewer than three corners enclose no area; callers take an empty list as nothing to draw.
    if (out.size() < 3) out.clear();
}

// Whether a point lies in the rectangle with its corners rounded (edges included).
bool InsideRoundedRect(Vector2 p, const Rect& r, const Vector4& radii) {
    if (!r.Contains(p)) return false;
    // Uses the same limited radii as the drawn outline, so hits follow the visible corners.
    const Vector4 l = LimitedRadii(r, radii);
    const Vector2 mn = r.Min(), mx = r.Max();
    auto outsideCorner = [&p](Vector2 centre, float radius, bool right, bool top) {
        if (radius <= 0) return false;
        // The arc matters just in the corner square beyond its centre. With radius 20, an offset
        // of (15, 15) gives 450 > 400 and is outside, while (14, 14) gives 392 and is inside.
        const bool inSquare = (right ? p.x > centre.x : p.x < centre.x) && (top ? p.y > centre.y : p.y < centre.y);
        const Vector2 d = p - centre;
        return inSquare && d.x * d.x + d.y * d.y > radius * radius;
    };
    return !outsideCorner({mn.x + l.x, mx.y - l.x}, l.x, false, true) && !outsideCorner({mx.x - l.y, mx.y - l.y}, l.y, true, true) &&
           !outsideCorner({mx.x - l.z, mn.y + l.z}, l.z, true, false) && !outsideCorner({mn.x + l.w, mn.y + l.w}, l.w, false, false);
}

// Scratch polygons of Image shapes, kept between calls so painting allocates nothing.
struct ShapeScratch {
    // `shape` holds the whole outline, `a` the result of one cut and `b` that of a second; they
    // are separate because a cut cannot write into its own input.
    std::vector<Vector2> shape, a, b;
};
// One instance serves all images, so a polygon handed out from it is valid just until the next
// shape is built, and the shape code is not reentrant.
ShapeScratch& Scratch() {
    static ShapeScratch scratch;
    return scratch;
}

}  // namespace

// ---- Canvas and RectTransform ----

Vector2 Canvas::ScreenSize() {
    // Taken from the input state, so layout and pointer positions share one pixel space. An engine
    // must be current.
    const InputState& in = Engine::Current()->GetInput();
    return {static_cast<float>(in.ScreenWidth()), static_cast<float>(in.ScreenHeight())};
}

// Pixels per canvas unit. For a 1920 x 1080 reference on a 3840 x 1080 screen, match 0 follows the
// width and gives 2, match 1 follows the height and gives 1, and 0.5 gives about 1.41.
float Canvas::ScaleFactor() const {
    Vector2 screen = ScreenSize();
    // Zero sizes would break the divisions and logarithms below, so an unset reference or unknown
    // screen means no scaling.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    // Blend in log space so halving one side and doubling the other cancel out at 0.5.
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    return std::exp2(Mathf::LerpUnclamped(lw, lh, Mathf::Clamp01(matchWidthOrHeight)));
}

// Dividing by the factor gives the size in canvas units: at match 0, the 3840 pixel screen with
// factor 2 is 1920 units wide, as the reference asks.
Vector2 Canvas::Size() const { return ScreenSize() / ScaleFactor(); }

// Offsets and sizeDelta stay as they are, so the element moves or stretches with its new anchors.
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
}

// This and LocalToScreen each make their own climb; code that needs both results is cheaper taking
// one UiSpace, as GetScreenCorners does.
Rect RectTransform::GetRect() const { return SpaceOf(*GetSceneObject()).rect; }
UiMatrix RectTransform::LocalToScreen() const { return SpaceOf(*GetSceneObject()).toScreen; }

void RectTransform::GetScreenCorners(Vector2 (&corners)[4]) const {
    // Corner order is lower left, upper left, upper right, lower right in local space; a rotated
    // or mirrored element keeps this order but not those places on screen.
    UiSpace s = SpaceOf(*GetSceneObject());
    Vector2 mn = s.rect.Min(), mx = s.rect.Max();
    corners[0] = s.toScreen.Apply({mn.x, mn.y});
    corners[1] = s.toScreen.Apply({mn.x, mx.y});
    corners[2] = s.toScreen.Apply({mx.x, mx.y});
    corners[3] = s.toScreen.Apply({mx.x, mn.y});
}

// The upright box around the four corners, so it grows with rotation: a 100 pixel square turned 45
// degrees gives about 141 x 141.
Rect RectTransform::ScreenRect() const {
    Vector2 c[4];
    GetScreenCorners(c);
    Vector2 mn = c[0], mx = c[0];
    for (const Vector2& p : c) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

// Local rectangles are laid out around the pivot, so the pivot is the local origin.
Vector2 RectTransform::ScreenPivot() const { return LocalToScreen().Apply({0, 0}); }

void RectTransform::SetScreenPivot(Vector2 pixels) {
    // The parent's map turns the pixel offset into parent units; anchoredPosition lives there.
    const Transform* parent = GetSceneObject()->GetTransform().Parent();
    // The parent's space is needed rather than the object's own, because the object's matrix also
    // holds its own rotation and scale.
    UiSpace ps = parent ? SpaceOf(*parent->GetSceneObject()) : CanvasSpace(nullptr);
    UiMatrix inv;
    // A parent flattened to nothing has no inverse, and the position is left alone.
    if (!ps.toScreen.Invert(inv)) return;
    // Subtracting two mapped points cancels the translation, leaving scale and rotation: with a
    // parent scale of 2, moving 20 pixels right adds 10 units.
    Vector2 delta = inv.Apply(pixels) - inv.Apply(ScreenPivot());
    anchoredPosition += delta;
}

// On false, `local` keeps its old value, so callers must check the result first.
bool RectTransform::ScreenToLocalPoint(Vector2 pixels, Vector2& local) const {
    UiMatrix inv;
    if (!LocalToScreen().Invert(inv)) return false;
    local = inv.Apply(pixels);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 pixels) const {
    Vector2 local;
    // Tests the plain rectangle; rounded corners and partial fills are left to Image::HitTest.
    return ScreenToLocalPoint(pixels, local) && GetRect().Contains(local);
}

Canvas* RectTransform::GetCanvas() const { return GetComponentInParent<Canvas>(true); }

// ---- Graphics ----

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

// Stored clamped, so the checks for full and empty below cover both ends of the range.
void Image::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

// Hands `piece` one or more convex, counter-clockwise polygons in local units, or none when there
// is nothing to show. `piece` may change a polygon in place, since it is not read again
// afterwards.
template <class F>
void Image::ForEachPiece(const Rect& rect, F&& piece) const {
    if (rect.width <= 0 || rect.height <= 0) return;
    ShapeScratch& s = Scratch();
    std::vector<Vector2>& shape = s.shape;
    RoundedRectInto(rect, cornerRadii, shape);
    // Types other than Filled ignore the fill amount.
    if (type != ImageType::Filled || fillAmount_ >= 1.0f) {
        piece(shape);
        return;
    }
    if (fillAmount_ <= 0.0f) return;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            // For x 0, width 200 and amount 0.25, cut is 50: origin 1 keeps x >= 150, other
            // origins keep x <= 50. The second case negates both sides because the clipper keeps
            // the greater side.
            float cut = rect.width * fillAmount_;
            if (fillOrigin == 1) ClipHalfPlaneInto(shape, {1, 0}, rect.x + rect.width - cut, s.a);
            else ClipHalfPlaneInto(shape, {-1, 0}, -(rect.x + cut), s.a);
            if (!s.a.empty()) piece(s.a);
            break;
        }
        case FillMethod::Vertical: {
            // The same cut along y: origin 1 fills from the top down, other values from the bottom
            // up.
            float cut = rect.height * fillAmount_;
            if (fillOrigin == 1) ClipHalfPlaneInto(shape, {0, 1}, rect.y + rect.height - cut, s.a);
            else ClipHalfPlaneInto(shape, {0, -1}, -(rect.y + cut), s.a);
            if (!s.a.empty()) piece(s.a);
            break;
        }
        case FillMethod::Radial360: {
            // Degrees counter-clockwise from the right: origins 0 to 3 are bottom, right, top and
            // left, and other values take the nearest of these. HitTest has the same table, and
            // the two must agree.
            static constexpr float kOriginAngle[4] = {-90, 0, 90, 180};
            float start = kOriginAngle[static_cast<std::size_t>(std::clamp(fillOrigin, 0, 3))];
            // The sign carries the direction: 0.75 clockwise is -270, cut below into steps of -180
            // and -90.
            float sweep = 360.0f * fillAmount_ * (fillClockwise ? -1.0f : 1.0f);
            Vector2 c = rect.Center();
            // Wedges of at most 180 degrees are convex, so each one clips the convex shape to a convex piece.
            float done = 0;
            // The small tolerance stops a rounding remainder from producing one more, nearly empty
            // wedge.
            while (std::fabs(done) < std::fabs(sweep) - 1e-4f) {
                float step = std::clamp(sweep - done, -180.0f, 180.0f);
                float a0 = start + done, a1 = start + done + step;
                if (step < 0) std::swap(a0, a1);  // counter-clockwise from a0 to a1
                Vector2 d0{std::cos(a0 * Mathf::Deg2Rad), std::sin(a0 * Mathf::Deg2Rad)};
                Vector2 d1{std::cos(a1 * Mathf::Deg2Rad), std::sin(a1 * Mathf::Deg2Rad)};
                // Left of d0 and right of d1, both through the centre.
                Vector2 n0{-d0.y, d0.x}, n1{d1.y, -d1.x};
                // Two cuts through the centre leave the wedge. At exactly 180 degrees both normals
                // are equal, and the wedge is a half plane.
                ClipHalfPlaneInto(shape, n0, glm::dot(n0, c), s.a);
                ClipHalfPlaneInto(s.a, n1, glm::dot(n1, c), s.b);
                // `shape` itself is not handed out here, because `piece` may overwrite what it
                // gets and the next wedge needs the outline intact.
                if (!s.b.empty()) piece(s.b);
                done += step;
            }
            break;
        }
    }
}

namespace {
// A map with a negative scale turns the winding of what it maps.
bool Mirrors(const UiMatrix& m) { return m.a * m.d - m.b * m.c < 0; }

// Maps a convex piece built in local units to the screen, in place, and fills it; the winding is kept
// counter-clockwise for the painter.
void FillOnScreen(UiPainter& painter, const UiMatrix& toScreen, bool mirrored, std::vector<Vector2>& piece, Color c) {
    // Overwrites the local coordinates, so the caller must rebuild the piece before using it
    // again.
    for (Vector2& p : piece) p = toScreen.Apply(p);
    // Mirroring turns a counter-clockwise outline clockwise; reversing the points turns it back.
    if (mirrored) std::reverse(piece.begin(), piece.end());
    painter.FillConvex(piece, c);
}
}  // namespace

std::vector<std::vector<Vector2>> Image::BuildShape(const Rect& rect) const {
    std::vector<std::vector<Vector2>> pieces;
    // Copies each piece, since the buffer behind it is reused for the next one.
    ForEachPiece(rect, [&pieces](const std::vector<Vector2>& p) { pieces.push_back(p); });
    return pieces;
}

void Image::Paint(UiPainter& painter, const UiMatrix& toScreen, const Rect& rect) const {
    Color c = DrawColor();
    // Skips the geometry when nothing would show. HitTest does not look at colour, so an invisible
    // image can still receive the pointer.
    if (c.a <= 0) return;
    const bool mirrored = Mirrors(toScreen);
    ForEachPiece(rect, [&](std::vector<Vector2>& piece) { FillOnScreen(painter, toScreen, mirrored, piece, c); });
}

// Takes a point and rectangle in the same local units as ForEachPiece. Its cuts mirror the ones
// there, so a change to fill geometry has to be made in both.
bool Image::HitTest(Vector2 local, const Rect& rect) const {
    // Analytic: the rounded rectangle, then the part the fill shows; no polygon is built.
    if (rect.width <= 0 || rect.height <= 0 || !InsideRoundedRect(local, rect, cornerRadii)) return false;
    if (type != ImageType::Filled || fillAmount_ >= 1.0f) return true;
    if (fillAmount_ <= 0.0f) return false;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            float cut = rect.width * fillAmount_;
            return fillOrigin == 1 ? local.x >= rect.x + rect.width - cut : local.x <= rect.x + cut;
        }
        case FillMethod::Vertical: {
            float cut = rect.height * fillAmount_;
            return fillOrigin == 1 ? local.y >= rect.y + rect.height - cut : local.y <= rect.y + cut;
        }
        case FillMethod::Radial360: {
            static constexpr float kOriginAngle[4] = {-90, 0, 90, 180};
            const float start = kOriginAngle[static_cast<std::size_t>(std::clamp(fillOrigin, 0, 3))];
            const Vector2 d = local - rect.Center();
            // The centre has no angle and is the tip of the filled wedge, so it counts as a hit
            // for a partial fill.
            if (d.x == 0 && d.y == 0) return true;
            const float angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
            // Degrees from the origin in the fill's direction, in [0, 360).
            float along = fillClockwise ? start - angle : angle - start;
            // fmod keeps the sign, hence the correction after it. Clockwise from the top (90), a
            // point on the right (0) is 90 degrees along, while one on the left (180) gives -90
            // and becomes 270.
            along = std::fmod(along, 360.0f);
            if (along < 0) along += 360.0f;
            return along <= 360.0f * fillAmount_;
        }
    }
    // Reached just when fillMethod holds a value outside the enum.
    return false;
}

void Text::Paint(UiPainter& painter, const UiMatrix& toScreen, const Rect& rect) const {
    Color c = DrawColor();
    if (text.empty() || c.a <= 0 || fontSize <= 0) return;
    // The shift is multiplied on the right, so offsets are in local units and scale and turn with
    // the text.
    auto shifted = [&](Vector2 offset) { return toScreen * UiMatrix{1, 0, 0, 1, offset.x, offset.y}; };
    if (shadowColor.a > 0) {
        Color s = shadowColor;
        // Multiplied by the text's alpha so that both fade together: a shadow at 0.5 under text at
        // 0.4 is drawn at 0.2.
        s.a *= c.a;
        painter.DrawText(shifted(shadowOffset), rect, text, fontSize, s, alignment, bold);
    }
    if (outlineColor.a > 0 && outlineWidth > 0) {
        // Eight copies around the glyphs: a ring as wide as outlineWidth at a few pixels' cost.
        Color o = outlineColor;
        o.a *= c.a;
        static constexpr float kDirections[8][2] = {{1, 0}, {0.7071f, 0.7071f}, {0, 1}, {-0.7071f, 0.7071f},
                                                    {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};
        for (const auto& d : kDirections)
            painter.DrawText(shifted({d[0] * outlineWidth, d[1] * outlineWidth}), rect, text, fontSize, o, alignment, bold);
    }
    // Drawn last so the face covers the shadow and outline copies.
    painter.DrawText(toScreen, rect, text, fontSize, c, alignment, bold);
}

// ---- Arcs and plots ----

template <class F>
void ArcImage::ForEachPiece(const Rect& rect, F&& piece) const {
    // The arc fits the shorter side, so the ring stays circular in an oblong rectangle.
    const float outer = std::min(rect.width, rect.height) * 0.5f;
    if (outer <= 0 || thickness <= 0 || startAngle == endAngle) return;
    // A thickness of at least the radius leaves no hole, and the band becomes a pie slice.
    const float inner = std::max(0.0f, outer - thickness);
    const Vector2 c = rect.Center();
    // Needle angles: 0 is up, positive turns counter-clockwise; the point at angle a is (-sin a, cos a).
    auto at = [&](float deg, float r) {
        const float a = deg * Mathf::Deg2Rad;
        return c + Vector2{-std::sin(a), std::cos(a)} * r;
    };
    float lo = std::min(startAngle, endAngle), hi = std::max(startAngle, endAngle);
    // Beyond one full turn the pieces would overlap, and a translucent colour would be blended
    // twice.
    hi = std::min(hi, lo + 360.0f);
    // Pieces of at most 10 degrees: each is convex and the curve stays smooth at dial sizes.
    const int steps = std::max(1, static_cast<int>(std::ceil((hi - lo) / 10.0f)));
    std::vector<Vector2>& points = scratch_;
    // An arc of 95 degrees makes 10 pieces of 9.5 each. Both angles are computed from the index
    // instead of added up, so neighbouring pieces share exactly the same edge.
    for (int i = 0; i < steps; ++i) {
        const float a0 = lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(steps);
        const float a1 = lo + (hi - lo) * static_cast<float>(i + 1) / static_cast<float>(steps);
        // Counter-clockwise: back along the inner edge, then out and along the outer one with rising angle.
        points.clear();
        // With no hole both inner corners fall on the centre; leaving one out gives a triangle
        // instead of a quad with a doubled point.
        if (inner > 0) points.push_back(at(a1, inner));
        points.push_back(at(a0, inner));
        points.push_back(at(a0, outer));
        points.push_back(at(a1, outer));
        piece(points);
    }
}

std::vector<std::vector<Vector2>> ArcImage::BuildShape(const Rect& rect) const {
    std::vector<std::vector<Vector2>> pieces;
    ForEachPiece(rect, [&pieces](const std::vector<Vector2>& p) { pieces.push_back(p); });
    return pieces;
}

void ArcImage::Paint(UiPainter& painter, const UiMatrix& toScreen, const Rect& rect) const {
    Color c = DrawColor();
    if (c.a <= 0) return;
    const bool mirrored = Mirrors(toScreen);
    // Built in the arc's scratch buffer: a drawn frame allocates nothing.
    ForEachPiece(rect, [&](std::vector<Vector2>& piece) { FillOnScreen(painter, toScreen, mirrored, piece, c); });
}

bool ArcImage::HitTest(Vector2 local, const Rect& rect) const {
    // Analytic: inside the band's radii and between its angles; no polygon is built.
    const float outer = std::min(rect.width, rect.height) * 0.5f;
    // The same conditions under which nothing is drawn.
    if (outer <= 0 || thickness <= 0 || startAngle == endAngle) return false;
    const float inner = std::max(0.0f, outer - thickness);
    const Vector2 d = local - rect.Center();
    const float r2 = d.x * d.x + d.y * d.y;
    // Compares squared distances, which spares a square root.
    if (r2 > outer * outer || r2 < inner * inner) return false;
    const float lo = std::min(startAngle, endAngle), hi = std::max(startAngle, endAngle);
    // A full ring has no gap, so the angle need not be checked.
    if (hi - lo >= 360.0f) return true;
    // The needle angle of the point (0 up, counter-clockwise), brought into [lo, lo + 360).
    float a = std::atan2(-d.x, d.y) * Mathf::Rad2Deg;
    // The inner fmod may be negative; adding 360 and wrapping again fixes that. With lo -90 and hi
    // 90, an angle of -120 becomes -90 + 330 = 240, which is past hi.
    a = lo + std::fmod(std::fmod(a - lo, 360.0f) + 360.0f, 360.0f);
    return a <= hi;
}

// Values outside the range stick to the plot's edge. On a range from 10 to 20, 15 lands halfway; a
// range given as 20 to 10 flips the axis, and one with equal ends puts everything at the lower
// edge.
Vector2 LinePlot::ToLocal(Vector2 value, const Rect& rect) const {
    auto fraction = [](float v, Vector2 range) {
        return range.y == range.x ? 0.0f : Mathf::Clamp01((v - range.x) / (range.y - range.x));
    };
    return {rect.x + rect.width * fraction(value.x, xRange), rect.y + rect.height * fraction(value.y, yRange)};
}

void LinePlot::Paint(UiPainter& painter, const UiMatrix& toScreen, const Rect& rect) const {
    // The own colour is the background; the tint (a button's look, a fade) applies to everything.
    if (tint.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    auto tinted = [&](Color c) { return Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; };
    const bool mirrored = Mirrors(toScreen);
    // Filling maps scratch_ to the screen in place, so the list must be assigned anew before each
    // fill.
    auto fill = [&](Color c) { FillOnScreen(painter, toScreen, mirrored, scratch_, tinted(c)); };
    // A segment as a quad `width` wide, counter-clockwise.
    auto segment = [&](Vector2 a, Vector2 b, float width, Color c) {
        Vector2 d = b - a;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Points that coincide, as clamped values can, have no direction to take a normal from.
        if (len < 1e-4f) return;
        // A normal half the width long: for d (10, 0) and width 2 it is (0, 1), so the quad
        // reaches 1 unit to each side.
        const Vector2 n = Vector2{-d.y, d.x} * (width * 0.5f / len);
        scratch_.assign({a - n, b - n, b + n, a + n});
        fill(c);
    };
    // The background: this graphic's own colour.
    if (color.a > 0) {
        scratch_.assign({rect.Min(), {rect.x + rect.width, rect.y}, rect.Max(), {rect.x, rect.y + rect.height}});
        fill(color);
    }
    // Spaces the lines evenly inside the plot without drawing its borders: 3 lines stand at 1/4,
    // 1/2 and 3/4.
    for (int i = 1; i <= gridLinesX; ++i) {
        const float x = rect.x + rect.width * static_cast<float>(i) / static_cast<float>(gridLinesX + 1);
        segment({x, rect.y}, {x, rect.y + rect.height}, 2, gridColor);
    }
    for (int i = 1; i <= gridLinesY; ++i) {
        const float y = rect.y + rect.height * static_cast<float>(i) / static_cast<float>(gridLinesY + 1);
        segment({rect.x, y}, {rect.x + rect.width, y}, 2, gridColor);
    }
    // Rules get a pass of their own before the series, so curves run over them; the marker shapes
    // follow last and sit on top.
    for (const PlotMarker& m : markers)
        if (m.rule) {
            const float x = ToLocal(m.at, rect).x;
            segment({x, rect.y}, {x, rect.y + rect.height}, 2, m.ruleColor);
        }
    // Starts at the second point, so a series of one point draws no line.
    for (const PlotSeries& s : series)
        for (std::size_t i = 1; i < s.points.size(); ++i)
            segment(ToLocal(s.points[i - 1], rect), ToLocal(s.points[i], rect), s.width, s.color);
    for (const PlotMarker& m : markers) {
        const Vector2 p = ToLocal(m.at, rect);
        const float h = m.size * 0.5f;
        switch (m.shape) {
            // The corners of each shape are listed counter-clockwise, as FillOnScreen expects for
            // an unmirrored map.
            case PlotMarkerShape::Square: scratch_.assign({p + Vector2{-h, -h}, p + Vector2{h, -h}, p + Vector2{h, h}, p + Vector2{-h, h}}); break;
            case PlotMarkerShape::Diamond: scratch_.assign({p + Vector2{0, -h}, p + Vector2{h, 0}, p + Vector2{0, h}, p + Vector2{-h, 0}}); break;
            case PlotMarkerShape::TriangleUp: scratch_.assign({p + Vector2{-h, -h}, p + Vector2{h, -h}, p + Vector2{0, h}}); break;
            case PlotMarkerShape::TriangleDown: scratch_.assign({p + Vector2{-h, h}, p + Vector2{0, -h}, p + Vector2{h, h}}); break;
            case PlotMarkerShape::Circle:
                scratch_.clear();
                for (int k = 0; k < 12; ++k) {
                    const float a = static_cast<float>(k) * (360.0f / 12.0f) * Mathf::Deg2Rad;
                    scratch_.push_back(p + Vector2{std::cos(a), std::sin(a)} * h);
                }
                break;
        }
        fill(m.color);
    }
}

// ---- Selectable, Button, Slider ----

void Selectable::Awake() {
    // A graphic assigned beforehand is kept; otherwise one on the same object is used.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool interactable) {
    interactable_ = interactable;
    // A press is dropped so it cannot reappear when interaction returns. Hover is kept, because
    // the pointer may still be over the element.
    if (!interactable) pressed_ = false;
    ApplyState();
}

// The order of the checks is the priority: disabled beats pressed, and pressed beats hovered.
SelectionState Selectable::CurrentState() const {
    if (!interactable_) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyState() {
    // The graphic may be unset or gone, in which case the state is still tracked but not shown.
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    switch (CurrentState()) {
        case SelectionState::Normal: g->tint = colors.normalColor; break;
        case SelectionState::Highlighted: g->tint = colors.highlightedColor; break;
        case SelectionState::Pressed: g->tint = colors.pressedColor; break;
        case SelectionState::Disabled: g->tint = colors.disabledColor; break;
    }
}

void Selectable::OnEnable() { ApplyState(); }

void Selectable::OnDisable() {
    // Send skips components that are not live, so a disabled one would miss its release and exit
    // calls; both flags are reset here instead.
    pressed_ = false;
    hovered_ = false;
    ApplyState();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!interactable_) return;
    pressed_ = true;
    ApplyState();
}
void Selectable::OnPointerUp(PointerEventData&) {
    // Accepted without the interactable check, unlike the press.
    pressed_ = false;
    ApplyState();
}
void Selectable::OnPointerEnter(PointerEventData&) {
    // Tracked while not interactable too, so the highlight shows as soon as interaction is allowed
    // again.
    hovered_ = true;
    ApplyState();
}
void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    ApplyState();
}

void Button::OnPointerClick(PointerEventData&) {
    // Checked at the click, so a button switched off between press and release does not fire.
    if (Interactable() && IsActiveAndEnabled()) onClick.Invoke();
}

float Slider::NormalizedValue() const {
    // An empty range has no fraction, so it counts as the start.
    if (maxValue == minValue) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify) {
    // Sorted so that a minimum above the maximum still gives a valid clamp range.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float v = Mathf::Clamp(value, lo, hi);
    if (wholeNumbers) v = Mathf::Round(v);
    bool changed = v != value_;
    value_ = v;
    // Runs even when the value is unchanged, since the range, the direction or the linked parts
    // may have changed.
    UpdateVisuals();
    // Comes last, so listeners see the new value and the parts already moved.
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        // At t 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed. The other axis stays
        // fully stretched.
        if (reverse) mn[axis] = 1 - t;
        else mx[axis] = t;
        fill->SetAnchors(mn, mx);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        // Both anchors meet on the sliding axis, so the handle's length there comes from its
        // sizeDelta alone.
        mn[axis] = mx[axis] = reverse ? 1 - t : t;
        handle->SetAnchors(mn, mx);
    }
}

void Slider::SetFromPointer(Vector2 pixels) {
    const RectTransform* rt = GetComponent<RectTransform>();
    Vector2 local;
    // Without a rectangle or a usable inverse the value stays as it is.
    if (!rt || !rt->ScreenToLocalPoint(pixels, local)) return;
    Rect r = rt->GetRect();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    // Measured across the slider's own rectangle: with x -100 and width 200, a point at 50 gives
    // 0.75, or 0.25 for RightToLeft.
    float t = horizontal ? Mathf::InverseLerp(r.x, r.x + r.width, local.x)
                         : Mathf::InverseLerp(r.y, r.y + r.height, local.y);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Fits the stored value to the current range and places fill and handle without raising the
    // event.
    Set(value_, false);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    // The base call sets the pressed look first, then the value jumps to the pointer.
    Selectable::OnPointerDown(eventData);
    if (Interactable()) SetFromPointer(eventData.position);
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Drags go to the object found at press time, so the slider keeps following a pointer that has
    // left it.
    if (Interactable()) SetFromPointer(eventData.position);
}

// ---- Routing ----

namespace {

// Climbs from `from` to the nearest object with a live component that implements H, so a press on
// a label inside a button finds the button. Null when no ancestor qualifies.
template <class H>
SceneObject* HandlerObject(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->GetTransform().Parent() ? o->GetTransform().Parent()->GetSceneObject() : nullptr) {
        if (!o->ActiveInHierarchy() || o->IsDestroyed()) continue;
        for (const auto& c : o->Components())
            if (IsLive(c.get()) && dynamic_cast<H*>(c.get())) return o;
    }
    return nullptr;
}

// Calls each live component of the target that implements H. Receivers are collected first and
// looked up again one by one, so a handler may destroy or disable those after it.
template <class H, class F>
void Send(SceneObject* target, const char* name, F&& call) {
    if (!IsAlive(target)) return;
    // Handles first: a handler may change the object's components. An object seldom has more than a
    // few handlers, so they fit on the stack.
    constexpr std::size_t kInline = 16;
    Ref<Component> inlineReceivers[kInline];
    std::vector<Ref<Component>> more;
    std::size_t n = 0;
    for (const auto& c : target->Components())
        if (IsLive(c.get()) && dynamic_cast<H*>(c.get())) {
            // `n` counts both stores, so the 17th receiver is the first entry of `more`.
            if (n < kInline) inlineReceivers[n] = c.get();
            else more.emplace_back(c.get());
            ++n;
        }
    Engine* engine = Engine::Current();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = i < kInline ? inlineReceivers[i].Get() : more[i - kInline].Get();
        // Tested again because an earlier handler in this loop may have switched the component
        // off.
        if (!IsLive(c)) continue;
        H* h = dynamic_cast<H*>(c);
        engine->SafeCall(c, name, [&] { call(*h); });
    }
}

}  // namespace

void UiSystem::CollectRoots() const {
    // The engine keeps the live canvases in hierarchy order; a stable sort keeps that within an order.
    const std::vector<Component*>& canvases = Engine::Current()->Kept(EngineList::Canvases);
    auto& roots = rootsScratch_;
    roots.clear();
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        auto* c = static_cast<Canvas*>(canvases[i]);
        if (!IsLive(c)) continue;
        // A canvas inside another draws as part of the outer one.
        const Transform* p = c->GetSceneObject()->GetTransform().Parent();
        // Asked of the parent, so the canvas does not find itself. Listing a nested canvas as a
        // root would draw its graphics twice.
        if (p && p->GetSceneObject()->GetComponentInParent<Canvas>()) continue;
        roots.push_back({c->sortingOrder, c->GetSceneObject()});
    }
    // Insertion sort: stable without a buffer, and the list is short and usually sorted already.
    for (std::size_t i = 1; i < roots.size(); ++i)
        for (std::size_t j = i; j > 0 && roots[j - 1].first > roots[j].first; --j) std::swap(roots[j - 1], roots[j]);
}

// Appends to `out` without clearing it, so callers reusing a list clear it first.
void UiSystem::CollectGraphics(std::vector<DrawItem>& out) const {
    CollectRoots();
    for (const auto& [order, root] : rootsScratch_) Collect(*root, CanvasSpace(root->GetComponent<Canvas>()), out, true);
}

void UiSystem::RaycastAll(Vector2 pixels, std::vector<Graphic*>& out) const {
    std::vector<DrawItem>& items = itemsScratch_;
    items.clear();
    CollectGraphics(items);
    // Backwards through paint order, so hits come out topmost first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // Graphics that are not targets let the pointer through to what lies beneath.
        if (!it->graphic->raycastTarget) continue;
        UiMatrix inv;
        if (!it->toScreen.Invert(inv)) continue;
        if (it->graphic->HitTest(inv.Apply(pixels), it->rect)) out.push_back(it->graphic);
    }
}

Graphic* UiSystem::Raycast(Vector2 pixels) const {
    std::vector<Graphic*>& hits = hitsScratch_;
    hits.clear();
    RaycastAll(pixels, hits);
    return hits.empty() ? nullptr : hits.front();
}

bool UiSystem::IsPointerOverUi() const {
    // The front of the chain is the innermost object; its handle is tested too, since that object
    // may have been destroyed since the last update.
    for (const PointerState& p : pointers_)
        if (p.active && !p.hovered.empty() && p.hovered.front()) return true;
    return false;
}

void UiSystem::Paint(UiPainter& painter) const {
    std::vector<DrawItem>& items = itemsScratch_;
    items.clear();
    CollectGraphics(items);
    for (const DrawItem& item : items) item.graphic->Paint(painter, item.toScreen, item.rect);
}

// Finds or creates the state of a pointer. The mouse uses -1, which keeps it apart from fingers,
// whose ids are taken to be 0 or more.
UiSystem::PointerState& UiSystem::StateFor(int id) {
    for (PointerState& p : pointers_)
        if (p.id == id) return p;
    pointers_.push_back({});
    pointers_.back().id = id;
    return pointers_.back();
}

// Drops presses and hovers without sending release or exit calls.
void UiSystem::OnSceneUnloading(Scene&) { pointers_.clear(); }

void UiSystem::OnInput() {
    Engine& engine = *Engine::Current();
    const InputState& in = engine.GetInput();
    long frame = engine.GetTime().frameCount;

    Vector2 mouse = in.MousePosition();
    // The down and up flags count too, so a click that starts and ends within one frame is not
    // missed.
    bool mouseButton = in.GetMouseButton(0) || in.GetMouseButtonDown(0) || in.GetMouseButtonUp(0);
    // The mouse hovers only once the host has reported it, so a touch-only device has no phantom pointer.
    if (mouseButton || mouse != lastMouse_) mouseSeen_ = true;
    lastMouse_ = mouse;

    const auto& touches = in.Touches();
    // The input layer presents the mouse as finger 0 when no real touch is down; that one is the mouse.
    bool emulated = mouseButton && touches.size() == 1 && touches[0].fingerId == 0 && touches[0].position == mouse;
    if (mouseSeen_) {
        PointerState& p = StateFor(-1);
        p.lastFrame = frame;
        Process(p, mouse, in.GetMouseButtonDown(0), in.GetMouseButtonUp(0), false);
    }
    // Handling the emulated finger as well would deliver each mouse click twice.
    if (!emulated) {
        for (const Touch& t : touches) {
            PointerState& p = StateFor(t.fingerId);
            p.lastFrame = frame;
            bool began = t.phase == TouchPhase::Began;
            bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            // An ended touch also releases its hover, since a lifted finger is over nothing; the
            // mouse passes false and goes on hovering.
            Process(p, t.position, began && !p.pressed, ended, ended);
        }
    }
    // A finger that vanished without an end event lets go of what it held.
    for (PointerState& p : pointers_)
        if (p.id >= 0 && p.lastFrame != frame && p.active) Process(p, p.position, false, p.pressed, true);
    // Forgets pointers with nothing left to track. The mouse stays active once seen, so its state
    // is kept.
    std::erase_if(pointers_, [](const PointerState& p) { return !p.active && !p.pressed && p.hovered.empty(); });
}

// `hovered` lists the hit object and its ancestors, innermost first. Objects in just the old chain
// get an exit and those in just the new one an enter; a null `hit` leaves everything.
void UiSystem::UpdateHover(PointerState& p, SceneObject* hit, PointerEventData& data) {
    auto contains = [](const std::vector<Ref<SceneObject>>& v, SceneObject* o) {
        return std::any_of(v.begin(), v.end(), [o](const Ref<SceneObject>& r) { return r.Get() == o; });
    };
    // Nothing to tell when the pointer is over the same chain as before.
    std::size_t depth = 0;
    bool same = true;
    for (SceneObject* o = hit; o; o = o->GetTransform().Parent() ? o->GetTransform().Parent()->GetSceneObject() : nullptr, ++depth)
        if (depth >= p.hovered.size() || p.hovered[depth].Get() != o) same = false;
    // The length check catches a new chain that matches but is shorter than the old one.
    if (same && depth == p.hovered.size()) return;
    // Both chains in scratch lists that keep their storage, so hovering allocates nothing once grown.
    std::vector<Ref<SceneObject>>& chain = chainScratch_;
    std::vector<Ref<SceneObject>>& old = oldChainScratch_;
    chain.clear();
    for (SceneObject* o = hit; o; o = o->GetTransform().Parent() ? o->GetTransform().Parent()->GetSceneObject() : nullptr)
        chain.emplace_back(o);
    old.clear();
    old.swap(p.hovered);
    // Stored before any handler runs, so a handler that asks about hovering sees the new state.
    p.hovered = chain;
    // Leave what is no longer under the pointer, innermost first; then enter the new, innermost first.
    for (auto& r : old)
        if (SceneObject* o = r.Get(); o && !contains(chain, o))
            Send<IPointerExitHandler>(o, "OnPointerExit", [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    // Moving from a label to an icon in the same button enters the icon alone; the button is in
    // both chains and hears nothing.
    for (auto& r : chain)
        if (SceneObject* o = r.Get(); o && !contains(old, o))
            Send<IPointerEnterHandler>(o, "OnPointerEnter", [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

// Handles one pointer for one frame in a fixed order: hover, then press or drag, then release and
// click, then the end of hovering.
void UiSystem::Process(PointerState& p, Vector2 position, bool down, bool up, bool releaseHover) {
    // A pointer that did not move, go down or up has nothing new to tell: no raycast.
    if (p.active && !down && !up && !releaseHover && position == p.position) return;
    Graphic* hitGraphic = Raycast(position);
    SceneObject* hit = hitGraphic ? hitGraphic->GetSceneObject() : nullptr;
    PointerEventData data;
    data.pointerId = p.id;
    // A pointer that was not active has no earlier position, so its first event reports no
    // movement.
    data.delta = p.active ? position - p.position : Vector2{0, 0};
    data.position = position;
    data.pressPosition = p.pressPosition;
    data.pointerEnter = hit;
    data.pointerPress = p.press.Get();
    // Must be worked out before the stored position and active flag are overwritten.
    bool moved = p.active && position != p.position;
    p.position = position;
    p.active = true;

    UpdateHover(p, hit, data);

    if (down) {
        p.pressed = true;
        p.pressPosition = position;
        data.pressPosition = position;
        SceneObject* downTarget = HandlerObject<IPointerDownHandler>(hit);
        SceneObject* clickTarget = HandlerObject<IPointerClickHandler>(hit);
        // The object that receives the release. It may differ from the click target, as when a
        // part inside a button handles presses itself.
        p.press = downTarget ? downTarget : clickTarget;
        p.clickCandidate = clickTarget;
        // Found separately, so dragging a button inside a draggable panel can move the panel.
        p.drag = HandlerObject<IDragHandler>(hit);
        data.pointerPress = p.press.Get();
        if (downTarget)
            Send<IPointerDownHandler>(downTarget, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    } else if (p.pressed && moved && !up) {
        // Sent to the object recorded at the press, wherever the pointer is now.
        if (SceneObject* d = p.drag.Get()) Send<IDragHandler>(d, "OnDrag", [&](IDragHandler& h) { h.OnDrag(data); });
    }

    // Not an else of the press above, so a tap within one frame still gets press, release and
    // click in turn.
    if (up && p.pressed) {
        p.pressed = false;
        SceneObject* pressed = p.press.Get();
        data.pointerPress = pressed;
        if (pressed) Send<IPointerUpHandler>(pressed, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        SceneObject* candidate = p.clickCandidate.Get();
        // A click needs the release over the element that took the press.
        if (candidate && HandlerObject<IPointerClickHandler>(hit) == candidate)
            Send<IPointerClickHandler>(candidate, "OnPointerClick",
                                       [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        // Cleared so the next press starts with no leftover targets.
        p.press = nullptr;
        p.clickCandidate = nullptr;
        p.drag = nullptr;
    }

    if (releaseHover) {
        // Comes after the release and click, so an element hears of its exit last.
        UpdateHover(p, nullptr, data);
        p.active = false;
    }
}

}  // namespace Platform
