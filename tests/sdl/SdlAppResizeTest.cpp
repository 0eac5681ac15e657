// The desktop window in a real X11 window, on a private Xvfb started for the test: the
// first frame shown after the window changes size is laid out for the new size, on the
// software and the GPU renderer, whether the game resizes the window in an update or the
// X server does (the user dragging its edge) while the world updates or, on the software
// renderer, midway through the drawing. What is checked is what the X server shows, read
// back from the window itself. Skipped where there is no Xvfb; the other tests of the
// window run on the dummy driver.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/Log.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "platform/sdl/RgbaImage.h"
#include "platform/sdl/SdlApp.h"
#include "sdl/PixelChecks.h"

// Last: Xlib's macros (None, Bool, Status…) would clash with the game's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define QUOX_LEAK_CHECKS 1
#endif

extern char** environ;

namespace quox {
namespace {

constexpr int kStartupMillis = 10000;  // bound on Xvfb's start

// The first Xvfb on PATH, or "" when there is none.
std::string FindXvfb() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::string candidate = dir + "/Xvfb";
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

// An Xvfb of this test alone: it picks a free display number itself (-displayfd) and is
// ended with the test.
class PrivateXServer {
public:
    // The started server, or none (with the reason) when it cannot start in time.
    static std::unique_ptr<PrivateXServer> Start(std::string& why) {
        const std::string xvfb = FindXvfb();
        if (xvfb.empty()) {
            why = "no Xvfb on PATH";
            return nullptr;
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            why = "no pipe";
            return nullptr;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {xvfb.c_str(),   "-displayfd", fd.c_str(), "-screen",  "0",
                              "1024x1024x24", "-nolisten",  "tcp",      "-noreset", nullptr};
        auto server = std::unique_ptr<PrivateXServer>(new PrivateXServer);
        const int spawned = posix_spawn(&server->_pid, xvfb.c_str(), &actions, nullptr,
                                        const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            server->_pid = -1;
            why = "cannot run " + xvfb;
            return nullptr;
        }
        // Xvfb writes its display number once it takes connections.
        std::string number;
        pollfd reader{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&reader, 1, kStartupMillis) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty()) {
            why = "Xvfb did not start";
            return nullptr;
        }
        server->_display = ":" + number;
        return server;
    }

    ~PrivateXServer() {
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
    }

    // The display name, ":N".
    const std::string& Name() const { return _display; }

private:
    PrivateXServer() = default;
    pid_t _pid = -1;
    std::string _display;
};

// A node that calls its hooks from the world's update and draw.
class Hook : public Node {
public:
    using Node::Node;
    std::function<void()> onUpdate;
    std::function<void()> onDraw;
    void Draw(IRenderer&) const override {
        if (onDraw)
            onDraw();
    }

protected:
    void Update(float) override {
        if (onUpdate)
            onUpdate();
    }
};

// Who resizes the window, and when.
enum class EResize {
    GameInUpdate,     // the game, from an update
    XServerInUpdate,  // the X server (the user's drag), while the world updates
    XServerInDraw,    // the X server, after the frame's first drawing
};

struct ResizeCase {
    const char* renderer;  // SDL's name of the renderer
    EResize resize;
};

std::string CaseName(const ResizeCase& c) {
    static constexpr const char* kWhen[] = {"ResizedByTheGame", "ResizedByTheXServerInAnUpdate",
                                            "ResizedByTheXServerInTheDrawing"};
    return std::string(c.renderer) + "_" + kWhen[static_cast<int>(c.resize)];
}

void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << CaseName(c);
}

class SdlAppResizeTest : public ::testing::TestWithParam<ResizeCase> {
protected:
    void SetUp() override {
        std::string why;
        _server = PrivateXServer::Start(why);
        if (!_server)
            GTEST_SKIP() << why;
        _x = XOpenDisplay(_server->Name().c_str());
        ASSERT_NE(_x, nullptr);
        setenv("DISPLAY", _server->Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_RENDER_DRIVER", GetParam().renderer, 1);
#ifdef QUOX_LEAK_CHECKS
        // The X11, GL and D-Bus libraries that SDL loads keep some of what they allocate to
        // the end of the process (some are unloaded first): none of it is the game's.
        __lsan_disable();
        _leakChecksOff = true;
#endif
    }

    void TearDown() override {
#ifdef QUOX_LEAK_CHECKS
        if (_leakChecksOff)
            __lsan_enable();
#endif
        if (_x != nullptr)
            XCloseDisplay(_x);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        unsetenv("SDL_RENDER_DRIVER");
    }

    // The one window shown on the server.
    Window ShownWindow() const {
        Window root = 0, parent = 0, found = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(_x, DefaultRootWindow(_x), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(_x, children[i], &a) && a.map_state == IsViewable)
                found = children[i];
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    // What the server shows in window w.
    std::optional<RgbaImage> Shown(Window w) const {
        XSync(_x, False);
        XWindowAttributes a;
        if (!XGetWindowAttributes(_x, w, &a))
            return std::nullopt;
        XImage* x = XGetImage(_x, w, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (x == nullptr)
            return std::nullopt;
        RgbaImage image(a.width, a.height);
        for (int y = 0; y < a.height; ++y) {
            for (int px = 0; px < a.width; ++px) {
                const unsigned long p = XGetPixel(x, px, y);
                image.Set(px, y,
                          {static_cast<uint8_t>((p & x->red_mask) >> 16),
                           static_cast<uint8_t>((p & x->green_mask) >> 8),
                           static_cast<uint8_t>(p & x->blue_mask), 255});
            }
        }
        XDestroyImage(x);
        return image;
    }

    std::unique_ptr<PrivateXServer> _server;
    Display* _x = nullptr;
    bool _leakChecksOff = false;  // leak checks off while a real window is open
};

TEST_P(SdlAppResizeTest, TheFirstFrameShownAfterAResizeIsLaidOutForTheNewSize) {
    LogCapture log;
    SdlAppOptions options;  // 540 × 960
    options.frames = 2;
    SdlApp app(options);
    ASSERT_TRUE(app.Open());
    if (!log.Has(std::string("window renderer: ") + GetParam().renderer))
        GTEST_SKIP() << "no " << GetParam().renderer << " renderer here: " << log.Joined();
    const Window window = ShownWindow();
    ASSERT_NE(window, 0u);

    // The whole layout blue, a red marker in its top right corner; the second frame is the
    // first after the resize to 720 × 640, where the layout is 360 × 640 pixels, centred.
    World world;
    world.RegisterScene("resize", [&](Node& root) {
        auto& bg = root.Add<Image>("Bg");
        bg.size = {720, 1280};
        bg.color = {0, 0, 200, 255};
        auto& marker = root.Add<Image>("Marker");
        marker.position = {330, 610};
        marker.size = {60, 60};
        marker.color = {255, 0, 0, 255};
        auto& hook = root.Add<Hook>("Resizer");
        // Once, in the second frame (the first runs while FrameCount is 0).
        auto resize = [this, window, &app, done = false]() mutable {
            if (app.FrameCount() != 1 || done)
                return;
            done = true;
            if (GetParam().resize == EResize::GameInUpdate) {
                app.ResizeWindow(720, 640);
            } else {
                XResizeWindow(_x, window, 720, 640);
                XSync(_x, False);
            }
        };
        if (GetParam().resize == EResize::XServerInDraw) {
            hook.onDraw = resize;
        } else {
            hook.onUpdate = resize;
        }
    });
    world.LoadScene("resize");
    EXPECT_EQ(app.Run(world), 0);
    EXPECT_EQ(world.ScreenSize(), (Vec2{720, 640}));

    auto shown = Shown(window);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->Width(), 720);
    ASSERT_EQ(shown->Height(), 640);
    const Color blue{0, 0, 200, 255}, red{255, 0, 0, 255}, black{0, 0, 0, 255};
    // Bars left and right of the layout, the layout from top to bottom, the marker at
    // (360 + 330 / 2, 320 - 610 / 2).
    EXPECT_TRUE(test::Near(shown->At(100, 320), black));
    EXPECT_TRUE(test::Near(shown->At(620, 320), black));
    EXPECT_TRUE(test::Near(shown->At(190, 320), blue));
    EXPECT_TRUE(test::Near(shown->At(360, 630), blue));
    EXPECT_TRUE(test::Near(shown->At(525, 15), red));
    EXPECT_EQ(
        test::CountPixels(*shown, 0, 0, 720, 640, [&](Color c) { return test::Near(c, blue); }),
        test::CountPixels(*shown, 180, 0, 540, 640, [&](Color c) { return test::Near(c, blue); }));
}

// (A GL driver keeps the size its back buffer had at the frame's first drawing until the
// buffers are swapped, so a resize after that point is honoured from the next frame on.)
INSTANTIATE_TEST_SUITE_P(Renderers, SdlAppResizeTest,
                         ::testing::Values(ResizeCase{"software", EResize::GameInUpdate},
                                           ResizeCase{"software", EResize::XServerInUpdate},
                                           ResizeCase{"software", EResize::XServerInDraw},
                                           ResizeCase{"opengl", EResize::GameInUpdate},
                                           ResizeCase{"opengl", EResize::XServerInUpdate}),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace quox
