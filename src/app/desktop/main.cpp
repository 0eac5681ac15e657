// quox: the desktop game in an SDL window.

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "app/desktop/DesktopLaunch.h"
#include "platform/Assets.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/sdl/SdlApp.h"

namespace {

// A positive whole-number setting, or none.
std::optional<int> PositiveSetting(const char* key) {
    std::string why;
    std::optional<int> value = quox::Settings::GetInt(key, &why);
    // An empty optional compares below every number, so this one test turns away a missing value
    // as well as zero and negatives.
    if (value > 0)
        return value;
    // A value of 0 is logged even when why is empty, and a failed read is logged with its reason;
    // with neither a value nor a reason, the function returns none silently.
    if (value || !why.empty()) {
        quox::Log::Error(std::string("setting ") + key + " is not a positive number" +
                         (why.empty() ? std::string() : ": " + why));
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Quox, the desktop game"};
    std::string assets;
    int frames = 0;
    std::string screenshot;
    bool skipBoot = false;
    bool devScreen = false;
    cli.add_option("--assets", assets, "folder of the game's assets")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--frames", frames, "run this many frames, then exit")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--screenshot", screenshot, "write the last frame to this PNG file");
    cli.add_flag("--skip-boot", skipBoot,
                 "go straight to the main scene, without the boot sequence");
    cli.add_flag("--dev", devScreen, "add the developer's test screen for ads and logins");
    // The macro returns from main on a bad argument or --help, so nothing below runs with
    // half-parsed options.
    CLI11_PARSE(cli, argc, argv);

    if (!assets.empty())
        quox::Assets::SetRoot(assets);

    quox::SdlAppOptions options;
    options.frames = frames;
    options.screenshot = screenshot;
    // A setting that is absent or rejected leaves the default size in options, and width and
    // height are decided independently.
    if (auto w = PositiveSetting("windowWidth"))
        options.windowWidth = *w;
    if (auto h = PositiveSetting("windowHeight"))
        options.windowHeight = *h;

    return quox::DesktopLaunch::Run(options, {.skipBoot = skipBoot, .devScreen = devScreen});
}
