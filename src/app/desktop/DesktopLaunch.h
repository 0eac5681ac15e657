#pragma once
// The desktop game: the game on the desktop's platform (SQLite save, SDL sound, libcurl, the
// desktop host with its ad overlays) in an SDL window, through the boot sequence or straight
// into the main scene.

namespace quox {

struct SdlAppOptions;

class DesktopLaunch {
public:
    struct Options {
        // Straight into the main scene, without the boot sequence and its servers.
        bool skipBoot = false;
        // Adds the developer's test screen (its button at the top left).
        bool devScreen = false;
    };

    // Builds the game, opens the boot scene (or the main scene with its music) and runs the
    // window until it closes. Returns the process exit code.
    static int Run(const SdlAppOptions& window, const Options& options);
};

}  // namespace quox
