// World-space labels: placement through the camera's matrices (no graphics API), drawing through the
// ImGui frame the renderer opens, with the UI's fonts.
#include "platform/render/WorldText.h"

#include <imgui.h>  // Required for: the background draw list and the UI fonts

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenOverlays.h"

namespace Platform {

namespace {
// Enabled labels in enable order. Handles, so a label freed without OnDisable reads absent.
std::vector<Ref<WorldText>>& Registry() {
    static std::vector<Ref<WorldText>> labels;
    return labels;
}

ImU32 ToImColor(Color c) {
    auto ch = [](float v) { return static_cast<unsigned>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

// Labels under this many pixels tall are unreadable specks: not drawn.
constexpr float kMinPixelSize = 1.0f;
}  // namespace

void WorldText::OnEnable() {
    std::erase_if(Registry(), [](const Ref<WorldText>& t) { return !t; });
    Registry().emplace_back(this);
}

void WorldText::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<WorldText>& t) { return !t || t.Get() == this; });
}

void WorldText::ActiveLabels(std::vector<WorldText*>& out) {
    for (const Ref<WorldText>& ref : Registry())
        if (WorldText* t = ref.Get(); t != nullptr && t->IsActiveAndEnabled()) out.push_back(t);
}

Vector3 WorldText::WorldPoint() const { return GetTransform()->Position() + offset; }

bool WorldText::Place(const Camera& camera, Vector2 screenSize, WorldTextPlacement& out) const {
    if (text.empty() || color.a <= 0.0f || !(size > 0.0f)) return false;
    const Vector3 point = WorldPoint();
    const Vector3 screen = camera.WorldToScreenPoint(point, screenSize);
    if (!(screen.z > camera.nearClipPlane) || screen.z > camera.farClipPlane) return false;
    float pixels = size;
    if (sizing == WorldTextSizing::WorldUnits) {
        // The projected height of a camera-facing segment `size` long at the label's depth.
        const Vector3 up = camera.GetTransform()->Up();
        const Vector3 top = camera.WorldToScreenPoint(point + up * size, screenSize);
        pixels = std::hypot(top.x - screen.x, top.y - screen.y);
    }
    if (!(pixels >= kMinPixelSize)) return false;
    out.center = {screen.x, screen.y};
    out.pixelSize = pixels;
    out.depth = screen.z;
    return true;
}

void DrawWorldTexts(const Camera& camera, Vector2 screenSize) {
    if (!ImGui::GetCurrentContext()) return;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (atlas->Fonts.empty()) return;
    // Kept between frames so a steady frame does not allocate.
    static std::vector<WorldText*> labels;
    static std::vector<std::pair<WorldTextPlacement, const WorldText*>> placed;
    labels.clear();
    placed.clear();
    WorldText::ActiveLabels(labels);
    for (const WorldText* t : labels) {
        WorldTextPlacement p;
        if ((camera.cullingMask & (1 << (t->GetSceneObject()->layer & 31))) == 0) continue;
        if (t->Place(camera, screenSize, p)) placed.emplace_back(p, t);
    }
    // Farthest first, so nearer labels cover farther ones.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first.depth > b.first.depth; });

    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const float height = screenSize.y;
    for (const auto& [p, t] : placed) {
        ImFont* font = atlas->Fonts[t->bold && atlas->Fonts.Size > 1 ? 1 : 0];
        const std::string_view text = t->text;
        // Lines centred on the point, the block centred vertically around it.
        int lineCount = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        const float lineH = p.pixelSize;
        float y = (height - p.center.y) - lineH * static_cast<float>(lineCount) * 0.5f;
        const float outline = t->outlineWidth > 0 && t->outlineColor.a > 0 ? std::max(1.0f, t->outlineWidth * lineH) : 0.0f;
        const ImU32 fill = ToImColor(t->color);
        Color edgeColor = t->outlineColor;
        edgeColor.a *= t->color.a;  // a fading label fades its outline with it
        const ImU32 edge = ToImColor(edgeColor);
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t nl = text.find('\n', start);
            std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
            if (!line.empty()) {
                const char* b = line.data();
                const char* e = line.data() + line.size();
                ImVec2 sz = font->CalcTextSizeA(lineH, 1e9f, 0.0f, b, e);
                ImVec2 at(p.center.x - sz.x * 0.5f, y);
                if (outline > 0) {
                    static constexpr float kRing[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-0.7f, -0.7f}, {0.7f, -0.7f}, {-0.7f, 0.7f}, {0.7f, 0.7f}};
                    for (const auto& d : kRing) list->AddText(font, lineH, ImVec2(at.x + d[0] * outline, at.y + d[1] * outline), edge, b, e);
                }
                list->AddText(font, lineH, at, fill, b, e);
            }
            y += lineH;
            if (nl == std::string_view::npos) break;
            start = nl + 1;
        }
    }
}

}  // namespace Platform
