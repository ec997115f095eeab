// Drawing of canvases through the current Dear ImGui frame's background draw list.
#include <imgui.h>  // Required for: the draw list and fonts

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/UI.h"

namespace Platform {
namespace {

ImU32 ToImColor(Color c) {
    auto ch = [](float v) { return static_cast<unsigned>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

class ImGuiPainter final : public UiPainter {
public:
    ImGuiPainter(ImDrawList* list, float displayHeight, ImVector<ImVec2>& points)
        : list_(list), height_(displayHeight), points_(points) {}

    void FillConvex(const std::vector<Vector2>& pixels, Color color) override {
        if (pixels.size() < 3) return;
        points_.clear();
        // Bottom-left pixels to ImGui's top-left ones; the flip turns counter-clockwise into the
        // clockwise order ImGui's anti-aliasing expects.
        for (const Vector2& p : pixels) points_.push_back(ImVec2(p.x, height_ - p.y));
        list_->AddConvexPolyFilled(points_.Data, static_cast<int>(points_.size()), ToImColor(color));
    }

    void DrawText(const UiMatrix& toScreen, const Rect& rect, std::string_view text, float size, Color color,
                  TextAnchor alignment, bool bold) override {
        ImFontAtlas* atlas = ImGui::GetIO().Fonts;
        if (atlas->Fonts.empty()) return;
        ImFont* font = atlas->Fonts[bold && atlas->Fonts.Size > 1 ? 1 : 0];
        float scale = std::sqrt(toScreen.a * toScreen.a + toScreen.b * toScreen.b);
        if (scale <= 0) return;
        float px = size * scale;
        float boxW = rect.width * scale, boxH = rect.height * scale;
        // Lay the text out axis-aligned in a pixel frame of the box (y down), then map each new vertex
        // through the element's matrix, which also turns and mirrors it with the element.
        const std::size_t lineCount = 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        float lineH = px;
        float blockH = lineH * static_cast<float>(lineCount);
        int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
        float y0 = row == 0 ? 0 : (row == 1 ? (boxH - blockH) * 0.5f : boxH - blockH);
        int firstVertex = list_->VtxBuffer.Size;
        list_->PushClipRect(ImVec2(-1e6f, -1e6f), ImVec2(1e6f, 1e6f), false);
        std::size_t start = 0;
        for (std::size_t i = 0; i < lineCount; ++i) {
            std::size_t nl = text.find('\n', start);
            std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
            start = nl == std::string_view::npos ? text.size() : nl + 1;
            ImVec2 sz = font->CalcTextSizeA(px, 1e9f, 0.0f, line.data(), line.data() + line.size());
            float x0 = column == 0 ? 0 : (column == 1 ? (boxW - sz.x) * 0.5f : boxW - sz.x);
            list_->AddText(font, px, ImVec2(x0, y0 + lineH * static_cast<float>(i)), ToImColor(color), line.data(),
                           line.data() + line.size());
        }
        list_->PopClipRect();
        for (int v = firstVertex; v < list_->VtxBuffer.Size; ++v) {
            ImVec2& pos = list_->VtxBuffer[v].pos;
            Vector2 local{rect.x + pos.x / scale, rect.y + rect.height - pos.y / scale};
            Vector2 screen = toScreen.Apply(local);
            pos = ImVec2(screen.x, height_ - screen.y);
        }
    }

private:
    ImDrawList* list_;
    float height_;
    ImVector<ImVec2>& points_;  // kept between frames, so painting allocates nothing
};

}  // namespace

void UiSystem::DrawToImGui() const {
    if (!ImGui::GetCurrentContext()) return;
    static ImVector<ImVec2> points;
    ImGuiPainter painter(ImGui::GetBackgroundDrawList(), ImGui::GetIO().DisplaySize.y, points);
    Paint(painter);
}

}  // namespace Platform
