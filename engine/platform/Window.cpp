#include "engine/platform/Window.h"

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cstring>

#include "engine/input/Input.h"

namespace engine {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;
    bool spreadByHand = false;  ///< full screen was made by spreading the window (no window manager)
    PixelRect windowed{};       ///< where the window was before it was spread
};

namespace {

// Desktop GL 3.3 core first; GLES 3.0 where only that exists (the same shaders compile for both).
[[nodiscard]] bool createContext(SDL_Window* window, SDL_GLContext& context, bool& gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    context = SDL_GL_CreateContext(window);
    gles = false;
    if (context) return true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    context = SDL_GL_CreateContext(window);
    gles = true;
    return context != nullptr;
}

// SDL falls back to these when there is no display; they show nothing.
bool showsNothing(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// X11 leaves full screen to the window manager; without one the request changes nothing on the screen
// while SDL reports the display's size, and the image is drawn for a size the window does not have.
// Every window manager that honours the request also frames our (decorated) window while it is not full
// screen, so no frame then means no window manager.
bool fullscreenNeedsWindowManager(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool framed = SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
                        (top > 0 || left > 0 || bottom > 0 || right > 0);
    return !framed;
}

}  // namespace

Window::Window(const WindowOptions& options)
    : options_(options),
      impl_(std::make_unique<Impl>()),
      gameW_(options.gameWidth),
      gameH_(options.gameHeight) {}

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    if (options.gameWidth < 1 || options.gameHeight < 1) {
        error = "window: game size must be positive";
        return nullptr;
    }
    if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Stop signals belong to the program (StopSignals), not to the video system, which would turn them
    // into a quit event that an offscreen run never polls.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("window: cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window(options));
    // A window nobody can see (or close) would leave the game running unseen for ever.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        !options.offscreen && !options.hidden && showsNothing(driver)) {
        error = std::string("window: no display to show a window on (the video system fell back to \"") +
                driver + "\")";
        return nullptr;  // the destructor closes the video system
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
#ifdef __EMSCRIPTEN__
    // The page's game image is drawn straight into the canvas, depth and all (scalesDrawableToScreen).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
#else
    // The game image has its own depth buffer; the window only receives it.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif

    PixelRect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.gameWidth, options.gameHeight};
    SDL_DisplayMode desktop;
    if (!options.offscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        const PixelRect fit = fitWindowToDesktop(desktop.w, desktop.h, options.gameWidth, options.gameHeight);
        place.width = fit.width;
        place.height = fit.height;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.offscreen || options.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->impl_->window =
        SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.width, place.height, flags);
    if (!w->impl_->window) {
        error = std::string("window: cannot create the window: ") + SDL_GetError();
        return nullptr;  // the destructor closes the video system
    }
    if (!createContext(w->impl_->window, w->impl_->context, w->gles_)) {
        error =
            std::string("window: cannot create an OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->impl_->window, w->impl_->context);
    if (!options.offscreen) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    w->contextToken_ = std::make_shared<const char>(0);
    return w;
}

Window::~Window() {
    contextToken_.reset();
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::pollEvents(Input& input) {
    SDL_Event e;
    int winW = 1, winH = 1;
    SDL_GetWindowSize(impl_->window, &winW, &winH);
    auto toGame = [&](int x, int y) {
        return windowToGame(Vec2(static_cast<float>(x), static_cast<float>(y)), winW, winH, gameW_, gameH_);
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    SDL_GetWindowSize(impl_->window, &winW, &winH);
                // A press whose release this window will never see is cancelled, not
                // released (Input ignores the cancel when nothing is held).
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_LEAVE)
                    input.push(Input::EventType::Cancel, input.pointerPosition());
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                    input.pushFocusLost();
                break;
            case SDL_APP_WILLENTERBACKGROUND:  // a phone app leaving the screen
                input.pushFocusLost();
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) toggleFullscreen();
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) input.pushBack();
                break;
            // Touch arrives as mouse events too (SDL's default), so only the mouse is read.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    input.push(Input::EventType::Down, toGame(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    input.push(Input::EventType::Up, toGame(e.button.x, e.button.y));
                break;
            case SDL_MOUSEWHEEL: {
                const float notches =
                    e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
                input.pushWheel(notches);
                break;
            }
            case SDL_MOUSEMOTION:
                input.push(Input::EventType::Move, toGame(e.motion.x, e.motion.y));
                break;
            default:
                break;
        }
    }
}

void Window::present() {
    if (!options_.offscreen) SDL_GL_SwapWindow(impl_->window);
}

void Window::toggleFullscreen() {
    if (options_.offscreen) return;
    impl_->fullscreen = !impl_->fullscreen;
    // Decided on the way in only: a window manager takes its frame away in full screen.
    if (impl_->fullscreen) impl_->spreadByHand = fullscreenNeedsWindowManager(impl_->window);
    if (impl_->spreadByHand)
        spreadOverDisplay(impl_->fullscreen);
    else
        SDL_SetWindowFullscreen(impl_->window, impl_->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::spreadOverDisplay(bool spread) {
    PixelRect& windowed = impl_->windowed;
    if (!spread) {
        SDL_SetWindowSize(impl_->window, windowed.width, windowed.height);
        SDL_SetWindowPosition(impl_->window, windowed.x, windowed.y);
        return;
    }
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(impl_->window), 0), &display) != 0) return;
    SDL_GetWindowPosition(impl_->window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(impl_->window, &windowed.width, &windowed.height);
    SDL_SetWindowPosition(impl_->window, display.x, display.y);
    SDL_SetWindowSize(impl_->window, display.w, display.h);
}

void Window::setGameSize(int width, int height) {
    if (width < 1 || height < 1) return;
    gameW_ = width;
    gameH_ = height;
}

void Window::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(impl_->window, &width, &height);
}

#ifdef __EMSCRIPTEN__
/// The canvas SDL draws into in the page.
constexpr const char* kCanvas = "#canvas";

bool Window::scalesDrawableToScreen() const { return true; }

void Window::setDrawableSize(int width, int height) {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    // SDL gives the canvas the screen's device pixels again whenever the page is resized.
    if (w != width || h != height) emscripten_set_canvas_element_size(kCanvas, width, height);
}
#else
bool Window::scalesDrawableToScreen() const { return false; }

void Window::setDrawableSize(int, int) {}
#endif

PixelRect Window::gameViewport() const {
    int w = 0, h = 0;
    drawableSize(w, h);
    return letterbox(w, h, gameW_, gameH_);
}

}  // namespace engine
