// Debug lines drawn over the 3D scene through the ImGui frame, clipped at the camera's near plane.
#include <imgui.h>  // Required for: the background draw list

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenOverlays.h"

namespace Platform {

void DrawDebugLines(const Camera& camera, Vector2 screenSize) {
    const std::vector<DebugLine>& lines = Debug::Lines();
    if (lines.empty() || !ImGui::GetCurrentContext()) return;
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const Matrix4x4 vp = camera.ViewProjectionMatrix(screenSize.x / std::max(screenSize.y, 1.0f));
    const float nearW = std::max(camera.nearClipPlane, 1e-4f);
    auto toPixels = [&](const Vector4& c) {
        return ImVec2((c.x / c.w * 0.5f + 0.5f) * screenSize.x, (0.5f - c.y / c.w * 0.5f) * screenSize.y);
    };
    for (const DebugLine& l : lines) {
        Vector4 a = vp * Vector4(l.from, 1.0f);
        Vector4 b = vp * Vector4(l.to, 1.0f);
        // w is the depth in front of the camera: cut the part behind the near plane.
        if (a.w < nearW && b.w < nearW) continue;
        if (a.w < nearW) a = b + (a - b) * ((b.w - nearW) / (b.w - a.w));
        else if (b.w < nearW) b = a + (b - a) * ((a.w - nearW) / (a.w - b.w));
        auto ch = [](float v) { return static_cast<unsigned>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
        list->AddLine(toPixels(a), toPixels(b), IM_COL32(ch(l.color.r), ch(l.color.g), ch(l.color.b), ch(l.color.a)), 2.0f);
    }
}

}  // namespace Platform
