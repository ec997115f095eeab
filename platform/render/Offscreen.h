#pragma once
// Off-screen rendering without a display: an EGL context on Mesa (surfaceless, else a pbuffer) drawing
// into a framebuffer object, and PNG output for screenshots.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class OffscreenContext {
public:
    // A current GL 3.3 core context with a width x height colour + depth framebuffer bound; nullptr
    // and a one-line `error` when the machine has no usable EGL/GL driver.
    static std::unique_ptr<OffscreenContext> Create(int width, int height, std::string& error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    void MakeCurrent();
    int Width() const { return width_; }
    int Height() const { return height_; }

    // EGL and framebuffer handles; defined where the EGL code lives.
    struct State;

private:
    OffscreenContext() = default;
    std::unique_ptr<State> state_;
    int width_ = 0, height_ = 0;
};

// Writes RGBA rows (top row first) as a PNG; false with a message naming the file on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace Platform
