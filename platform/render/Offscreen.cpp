/*
 * Opens an OpenGL context through EGL without a window, gives it a framebuffer object to draw
 * into, and encodes pixel rows as PNG. Create fills a State step by step; when a step fails, the
 * half-filled State goes to the destructor, which releases just the handles that were set.
 * MakeCurrent has to run again before drawing if another context or framebuffer was bound in
 * between. WritePng shares nothing with the context and takes its pixels from the caller.
 */
#include "platform/render/Offscreen.h"

#include <epoxy/egl.h>  // Required for: the display-less context
#include <epoxy/gl.h>   // Required for: the framebuffer object

// Debian's libstb ships the implementation compiled (-lstb), so only the declarations are included.
#include <stb/stb_image_write.h>  // Required for: PNG encoding

#include <cerrno>
#include <cstring>

namespace Platform {

// The "no handle" defaults matter: the destructor compares with them to learn how far Create got.
struct OffscreenContext::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    GLuint fbo = 0, color = 0, depth = 0;
};

namespace {

// Matches whole names in a space-separated list: looking for "EGL_KHR_image" in
// "EGL_KHR_image_base" finds the text, but the next character is '_', so the search goes on. A
// null list counts as not having the extension.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// Surfaceless Mesa first (no display server at all), then whatever the default display offers.
bool OpenContext(OffscreenContext::State& s, int width, int height, std::string& error) {
    // Asking without a display yields the client extensions. A driver that cannot answer returns
    // null, which HasExtension turns into the default-display path below.
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    bool surfaceless = false;
    if (HasExtension(clientExt, "EGL_MESA_platform_surfaceless") && HasExtension(clientExt, "EGL_EXT_platform_base")) {
        s.display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        surfaceless = s.display != EGL_NO_DISPLAY && eglInitialize(s.display, nullptr, nullptr);
        if (!surfaceless) s.display = EGL_NO_DISPLAY;
    }
    if (!surfaceless) {
        s.display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (s.display == EGL_NO_DISPLAY || !eglInitialize(s.display, nullptr, nullptr)) {
            error = "no EGL display could be opened (install libegl1, libegl-mesa0 and libgl1-mesa-dri)";
            // The destructor takes EGL_NO_DISPLAY as nothing to release, so a display that never
            // initialised is not terminated.
            s.display = EGL_NO_DISPLAY;
            return false;
        }
    }
    // Must come before eglCreateContext, which creates a context for the API bound at that time;
    // EGL's default is OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "the EGL driver does not offer desktop OpenGL";
        return false;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // When nothing matches, count stays 0. The context is then created without a config, and the
    // pbuffer fallback below is skipped because it needs one.
    eglChooseConfig(s.display, configAttribs, &config, 1, &count);
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    s.context = eglCreateContext(s.display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (s.context == EGL_NO_CONTEXT) {
        error = "no OpenGL 3.3 core context could be created through EGL";
        return false;
    }
    bool current = false;
    if (HasExtension(eglQueryString(s.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        current = eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context);
    // Reached when the driver lacks surfaceless contexts or refused to make one current. The
    // pbuffer only satisfies eglMakeCurrent; drawing still goes to the framebuffer object.
    if (!current && count > 0) {
        const EGLint pbufferAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        s.surface = eglCreatePbufferSurface(s.display, config, pbufferAttribs);
        current = s.surface != EGL_NO_SURFACE && eglMakeCurrent(s.display, s.surface, s.surface, s.context);
    }
    if (!current) {
        error = "the off-screen OpenGL context could not be made current";
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, std::string& error) {
    std::unique_ptr<OffscreenContext> ctx(new OffscreenContext());
    ctx->state_ = std::make_unique<State>();
    ctx->width_ = width;
    ctx->height_ = height;
    // Checked before EGL is touched, so the destructor finds no display and returns at once.
    if (width <= 0 || height <= 0) {
        error = "off-screen size must be positive, got " + std::to_string(width) + "x" + std::to_string(height);
        return nullptr;
    }
    if (!OpenContext(*ctx->state_, width, height, error)) return nullptr;
    State& s = *ctx->state_;
    glGenFramebuffers(1, &s.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glGenRenderbuffers(1, &s.color);
    glBindRenderbuffer(GL_RENDERBUFFER, s.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.color);
    glGenRenderbuffers(1, &s.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the off-screen framebuffer is incomplete";
        return nullptr;
    }
    return ctx;
}

OffscreenContext::~OffscreenContext() {
    if (!state_) return;
    State& s = *state_;
    if (s.display == EGL_NO_DISPLAY) return;
    if (s.context != EGL_NO_CONTEXT) {
        // GL deletes act on the current context, so this one is made current first, then released
        // before it is destroyed.
        eglMakeCurrent(s.display, s.surface, s.surface, s.context);
        if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
        if (s.color) glDeleteRenderbuffers(1, &s.color);
        if (s.depth) glDeleteRenderbuffers(1, &s.depth);
        eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(s.display, s.context);
    }
    if (s.surface != EGL_NO_SURFACE) eglDestroySurface(s.display, s.surface);
    eglTerminate(s.display);
}

void OffscreenContext::MakeCurrent() {
    // Without a pbuffer the surface is EGL_NO_SURFACE, which is what a surfaceless context needs
    // here.
    eglMakeCurrent(state_->display, state_->surface, state_->surface, state_->context);
    glBindFramebuffer(GL_FRAMEBUFFER, state_->fbo);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
    // Four bytes a pixel: a 2x2 image needs 16. Multiplying as size_t keeps large sizes from
    // overflowing int.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "screenshot '" + path + "': no image to write";
        return false;
    }
    // The encoder reports failure only as 0, so errno is cleared first; a non-zero value
    // afterwards was set during this write and can be added to the message.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "screenshot '" + path + "' could not be written" + (errno ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    return true;
}

}  // namespace Platform
