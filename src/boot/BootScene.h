#pragma once
// The scene data of the boot scene "start": the boot screen StartPage with its background,
// progress bar and health notice, the age-rating badge and notice, the message panel, and
// the identity panel with its two fields and its agreement panel. Each widget node is named
// after the field that holds it.

#include <string>

#include "boot/StartPage.h"

namespace quox {

class Node;

class BootScene {
public:
    // What the scene data takes from the implementer's settings.
    struct Options {
        // Address of the IP-country service (setting "IpCountryUrl").
        std::string ipCountryUrl;

        // The options of assets/settings.json (a missing address is logged).
        static Options FromSettings();
    };

    // Builds the boot screen under root on services with options; returns it.
    static StartPage& Build(Node& root, StartPage::Services services, const Options& options);
    // The scene builder of "start": the boot screen on the builder's services and the
    // settings.
    static void Build(Node& root, StartPage::Services services);
};

}  // namespace quox
