#include "platform/sdl/SdlApp.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/sdl/RgbaImage.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SpritePainter.h"
#include "platform/sdl/TextPainter.h"

namespace quox {

namespace {

constexpr float kMaxFrameSeconds = 0.25f;  // a stall (a drag of the window) is not replayed
constexpr int kMaxRedraws = 3;             // of a frame whose window changed size meanwhile

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

}  // namespace

struct SdlApp::Impl {
    SdlAppOptions options;
    bool sdlStarted = false;
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    std::unique_ptr<SpritePainter> sprites;
    std::unique_ptr<TextPainter> texts;
    std::unique_ptr<SdlRenderer> out;
    bool software = false;  // the software renderer, drawing onto the window's surface
    bool quit = false;
    bool pointerHeld = false;
    int frames = 0;

    // Window coordinates to drawable pixels (they differ on high-density screens).
    Vec2 ToDrawable(int x, int y) const {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window.get(), &ww, &wh);
        SDL_GetRendererOutputSize(renderer.get(), &dw, &dh);
        float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1;
        float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1;
        return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
    }

    void HandleEvent(const SDL_Event& e, World& world) {
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    pointerHeld = true;
                    world.PointerDown(ToDrawable(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (pointerHeld)
                    world.PointerMove(ToDrawable(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && pointerHeld) {
                    pointerHeld = false;
                    world.PointerUp(ToDrawable(e.button.x, e.button.y));
                }
                break;
            case SDL_TEXTINPUT:
                world.TextInput(e.text.text);
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_BACKSPACE)
                    world.Backspace();
                break;
            default:
                break;
        }
    }

    void UpdateScreenSize(World& world) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer.get(), &w, &h);
        if (w > 0 && h > 0 &&
            (world.ScreenSize() != Vec2{static_cast<float>(w), static_cast<float>(h)})) {
            world.SetScreenSize(w, h);
        }
    }

    // Draws the world for the drawable size of now. False when the window changed size while
    // it drew (SDL takes in a resize as events are pumped): shown, the frame would be
    // stretched or cropped, so it is to be drawn again.
    bool DrawFrame(World& world) {
        UpdateScreenSize(world);
        const ScreenCamera camera = ScreenCamera::Of(world);
        out->SetCamera(camera);
        if (frames == 0) {
            // The first frame makes every picture it shows, beforehand: the sprites on the
            // other cores, the texts (SDL_ttf is this thread's alone) here meanwhile.
            FrameNeedsRecorder needs(camera);
            world.Draw(needs);
            sprites->Prepaint(needs.Sprites(), [&] {
                for (const TextDraw& text : needs.Texts())
                    texts->Prepare(text, camera);
            });
        }
        // The window's surface is made anew when the window changes size.
        if (software)
            out->SetTargetSurface(SDL_GetWindowSurface(window.get()));
        out->BeginFrame();
        world.Draw(*out);
        SDL_PumpEvents();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer.get(), &w, &h);
        return w <= 0 || h <= 0 ||
               world.ScreenSize() == Vec2{static_cast<float>(w), static_cast<float>(h)};
    }

    // Sleeps until the performance counter reaches deadline, handling the events that come
    // meanwhile; a window resized or uncovered ends the sleep, to be drawn again at once.
    void WaitUntil(uint64_t deadline, World& world) {
        const uint64_t frequency = SDL_GetPerformanceFrequency();
        while (!quit) {
            const uint64_t now = SDL_GetPerformanceCounter();
            const auto ms =
                now < deadline ? static_cast<int>((deadline - now) * 1000 / frequency) : 0;
            SDL_Event e;
            if (ms <= 0 || SDL_WaitEventTimeout(&e, ms) == 0)
                return;
            HandleEvent(e, world);
            if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              e.window.event == SDL_WINDOWEVENT_EXPOSED))
                return;
        }
    }

    bool Capture(const std::string& path) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer.get(), &w, &h);
        RgbaImage image(w, h);
        if (image.Empty() || SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                                  image.Bytes().data(), w * 4) != 0) {
            Log::Error(std::string("cannot read the window for a screenshot: ") + SDL_GetError());
            return false;
        }
        // The window has no alpha to speak of: keep the picture opaque.
        for (size_t i = 3; i < image.Bytes().size(); i += 4)
            image.Bytes()[i] = 255;
        if (!image.SavePng(path))
            return false;
        Log::Info("screenshot written to " + path);
        return true;
    }
};

SdlApp::SdlApp(SdlAppOptions options) : _impl(std::make_unique<Impl>()) {
    _impl->options = std::move(options);
}

SdlApp::~SdlApp() {
    _impl->out.reset();
    _impl->texts.reset();
    _impl->sprites.reset();
    _impl->renderer.reset();
    _impl->window.reset();
    if (_impl->sdlStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlApp::Open() {
    if (_impl->window)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("cannot start SDL video: ") + SDL_GetError());
        return false;
    }
    _impl->sdlStarted = true;
    const SdlAppOptions& o = _impl->options;
    _impl->window.reset(SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, std::max(o.windowWidth, 64),
                                         std::max(o.windowHeight, 64),
                                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!_impl->window) {
        Log::Error(std::string("cannot open the window: ") + SDL_GetError());
        return false;
    }
    _impl->renderer.reset(SDL_CreateRenderer(_impl->window.get(), -1, SDL_RENDERER_ACCELERATED));
    if (!_impl->renderer) {
        _impl->renderer.reset(SDL_CreateRenderer(_impl->window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!_impl->renderer) {
        Log::Error(std::string("cannot make a renderer for the window: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_impl->renderer.get(), &info) == 0) {
        Log::Info(std::string("window renderer: ") + info.name);
        _impl->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    _impl->sprites = std::make_unique<SpritePainter>(_impl->renderer.get());
    _impl->texts = std::make_unique<TextPainter>(_impl->renderer.get(), o.fontPath);
    _impl->out =
        std::make_unique<SdlRenderer>(_impl->renderer.get(), *_impl->sprites, *_impl->texts);
    SDL_StartTextInput();
    return true;
}

int SdlApp::Run(World& world) {
    if (!_impl->window && !Open())
        return 1;
    const SdlAppOptions& o = _impl->options;
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t previous = SDL_GetPerformanceCounter();
    float dt = 1.0f / static_cast<float>(std::max(world.targetFrameRate, 1));
    bool captured = false;
    bool captureFailed = false;
    _impl->quit = false;
    uint64_t deadline = previous;
    while (true) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            _impl->HandleEvent(e, world);
        _impl->UpdateScreenSize(world);
        bool last = _impl->quit || (o.frames > 0 && _impl->frames + 1 >= o.frames);

        world.Step(dt);
        // A resize that lands while the frame is drawn is drawn again (a few times at most,
        // should the user keep dragging), so that no frame of the old size is shown.
        bool fresh = _impl->DrawFrame(world);
        for (int redraws = 0; !fresh && redraws < kMaxRedraws; ++redraws)
            fresh = _impl->DrawFrame(world);
        if (last && !o.screenshot.empty()) {
            captured = true;
            captureFailed = !_impl->Capture(o.screenshot);
        }
        SDL_RenderPresent(_impl->renderer.get());
        if (_impl->frames++ == 0)
            Log::Info("first frame presented");
        if (last)
            break;

        // Keep to the target frame rate on a running deadline, so that the oversleep of
        // one frame is taken back in the next; a frame far behind starts a new schedule.
        int fps = std::max(world.targetFrameRate, 1);
        deadline += static_cast<uint64_t>(static_cast<double>(frequency) / fps);
        uint64_t now = SDL_GetPerformanceCounter();
        if (now < deadline) {
            _impl->WaitUntil(deadline, world);
        } else if (now - deadline > frequency / 10) {
            deadline = now;
        }
        now = SDL_GetPerformanceCounter();
        dt = std::min(kMaxFrameSeconds, static_cast<float>(now - previous) / frequency);
        previous = now;
    }
    if (!o.screenshot.empty() && !captured)
        captureFailed = true;
    return captureFailed ? 1 : 0;
}

void SdlApp::Quit() {
    _impl->quit = true;
}

int SdlApp::FrameCount() const {
    return _impl->frames;
}

void SdlApp::PostPointer(EPointerPhase phase, Vec2 windowPixel) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    int x = static_cast<int>(windowPixel.x);
    int y = static_cast<int>(windowPixel.y);
    if (phase == EPointerPhase::Move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = _impl->pointerHeld ? SDL_BUTTON_LMASK : 0;
    } else {
        e.type = phase == EPointerPhase::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = phase == EPointerPhase::Down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    Uint32 windowId = _impl->window ? SDL_GetWindowID(_impl->window.get()) : 0;
    if (phase == EPointerPhase::Move) {
        e.motion.windowID = windowId;
    } else {
        e.button.windowID = windowId;
    }
    SDL_PushEvent(&e);
}

void SdlApp::PostText(const std::string& utf8) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8.c_str(), sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

void SdlApp::PostBackspace() {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_BACKSPACE;
    e.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    SDL_PushEvent(&e);
}

void SdlApp::ResizeWindow(int width, int height) {
    if (_impl->window)
        SDL_SetWindowSize(_impl->window.get(), width, height);
}

Vec2 SdlApp::DrawableSize() const {
    if (!_impl->renderer)
        return {};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_impl->renderer.get(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace quox
