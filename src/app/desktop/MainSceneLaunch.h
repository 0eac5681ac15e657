#pragma once
// `quox --skip-boot`: the desktop game straight into the main scene, without the boot
// sequence and its servers.

namespace quox {

struct SdlAppOptions;

class MainSceneLaunch {
public:
    // Builds the game for the desktop (the save in the SQLite store at DefaultStorePath(),
    // SDL sound, libcurl, the desktop host with its ad overlays), loads the tables and the
    // player, opens the main scene with its music and runs the window until it closes.
    // Returns the process exit code.
    static int Run(const SdlAppOptions& options);
};

}  // namespace quox
