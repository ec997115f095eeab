#pragma once
// A 540 x 960 screen (the input layer's default) under a 1080 x 1920 canvas, so one canvas unit is half
// a pixel, with the UI system routing the pointer.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/UI.h"
#include "tests/host/TestHost.h"

namespace UiKitTests {

class UiKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.GetEngine().AddSystem<Platform::UiSystem>();
        canvasObject = host.CreateObject("Canvas");
        canvasObject->AddComponent<Platform::Canvas>();
    }

    // An element centred on `center` (canvas units from the lower-left corner).
    Platform::SceneObject* Element(const std::string& name, Platform::Vector2 center, Platform::Vector2 size,
                                   Platform::Transform* parent = nullptr) {
        Platform::SceneObject* o = host.CreateObject(name, parent ? parent : &canvasObject->GetTransform());
        auto* rt = o->AddComponent<Platform::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = center;
        rt->sizeDelta = size;
        return o;
    }
    // Canvas units to pixels on this screen.
    static Platform::Vector2 Px(Platform::Vector2 canvasUnits) { return canvasUnits * 0.5f; }
    void MovePointer(Platform::Vector2 pixels) {
        host.GetEngine().GetInput().QueuePointerMove(pixels);
        host.Step();
    }

    Platform::Testing::TestHost host;
    Platform::SceneObject* canvasObject = nullptr;
};

}  // namespace UiKitTests
