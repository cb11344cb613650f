#pragma once
/// The game window and its GL context (SDL2 behind this header; nothing else in
/// the engine touches SDL video or the context).
///
/// Typical loop (the app):
///     std::string error;
///     auto window = engine::Window::open({.title = "Quiver", .gameWidth = w, .gameHeight = h}, error);
///     if (!window) { log error; exit 1; }
///     engine::Window& win = engine.installService(std::move(window));
///     engine::FrameClock clock;
///     while (!win.quitRequested() && !engine.quitRequested()) {
///         win.pollEvents(engine.input());
///         engine.frame(clock.tick(engine.time().targetFrameRate()));
///         win.present();
///     }
/// The renderer finds the window as a service and draws into it at the end of
/// each frame; with no Window installed nothing is drawn and no GL is needed.
///
/// Offscreen (`offscreen = true`, for `--screenshot`): SDL's "offscreen" video
/// driver with Mesa, no display needed; the window is never shown and input is
/// not read. Screenshots come from the renderer (Renderer::writeScreenshot).

#include <memory>
#include <string>

#include "engine/core/Service.h"
#include "engine/platform/ScreenFit.h"

namespace engine {

class Input;

struct WindowOptions {
    std::string title = "Quiver";
    /// Game resolution in pixels (the rendering resolution; the window is sized
    /// to the desktop and the image letterboxed into it).
    int gameWidth = 720;
    int gameHeight = 1280;
    /// No visible window: offscreen video driver, rendering into memory.
    bool offscreen = false;
    /// Created hidden (tests that need a context on a desktop).
    bool hidden = false;
    bool vsync = true;
};

class Window : public Service {
  public:
    /// Opens the window and a GL 3.3 core (or GLES 3.0) context and makes it
    /// current. Returns nullptr with `error` set when the video system or the
    /// context cannot be created, or when a shown window is asked for and there
    /// is no display (SDL's fallback drivers would run it unseen).
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const WindowOptions& options() const { return options_; }
    bool offscreen() const { return options_.offscreen; }

    /// Reads pending window events. Mouse and touch become Input::push calls in
    /// game pixels (origin lower left); Esc and a phone's back key become
    /// Input::pushBack; the mouse wheel becomes Input::pushWheel; losing focus, minimising or a phone app
    /// going to the background become Input::pushFocusLost; F11 toggles full screen; closing the window sets
    /// `quitRequested`.
    void pollEvents(Input& input);
    bool quitRequested() const { return quit_; }

    /// Shows the frame the renderer drew (swaps buffers). No-op offscreen.
    void present();
    void toggleFullscreen();

    /// Game resolution the pointer is mapped into (kept in step by Screen).
    void setGameSize(int width, int height);
    int gameWidth() const { return gameW_; }
    int gameHeight() const { return gameH_; }
    /// Size of the window's drawable area in pixels: in the page, the canvas's size on the screen in
    /// device pixels, whatever size its backing store was given (setDrawableSize).
    void drawableSize(int& width, int& height) const;
    /// Where the game image goes in the drawable area (lower-left origin).
    PixelRect gameViewport() const;
    /// True where the platform scales the drawable onto the screen by itself: in the page the
    /// browser shows the canvas at its CSS box, letterboxed (web/shell.html), and the compositor's
    /// scaling costs the page nothing. There the game image is drawn straight into a canvas of the
    /// image's own size, with no copy; in a desktop window it is copied into the window, scaled.
    bool scalesDrawableToScreen() const;
    /// Where scalesDrawableToScreen: gives the canvas a backing store of `width` x `height` pixels
    /// (nothing when it has them already). Its place on the screen and the pointer's mapping stay.
    void setDrawableSize(int width, int height);
    /// Whether the context is OpenGL ES (shaders choose their version line by it).
    bool isGles() const { return gles_; }
    /// Lives exactly as long as the GL context: GPU objects are deleted only while it does.
    std::weak_ptr<const char> contextToken() const { return contextToken_; }

  private:
    struct Impl;
    explicit Window(const WindowOptions& options);
    /// Full screen by hand, for a display with no window manager: the window covers the whole display
    /// (spread) or goes back to where it was.
    void spreadOverDisplay(bool spread);

    WindowOptions options_;
    std::unique_ptr<Impl> impl_;
    int gameW_, gameH_;
    bool quit_ = false;
    bool gles_ = false;
    std::shared_ptr<const char> contextToken_;
};

}  // namespace engine
