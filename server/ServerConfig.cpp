/*
 * Loads the settings file strictly and splits a listen address. The file is read whole, its member
 * names are checked so that a misspelt or removed one is an error, and the record is then built
 * from the same text. Address parsing stands apart and reports failure only by returning none.
 */
#include "server/ServerConfig.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace quox::server {

std::optional<ServerConfig> ServerConfig::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions off, broken JSON gives a discarded value, which is not an object, so a
    // syntax error and a top-level array end in the same message.
    Json document = Json::parse(text.str(), nullptr, false);
    if (!document.is_object()) {
        *error = path + ": not a JSON object";
        return std::nullopt;
    }
    const auto names = RecordFields(static_cast<const ServerConfig*>(nullptr));
    for (const auto& [key, value] : document.items()) {
        // Removed names are asked for first: they are no longer fields, so the next check would
        // call them merely unknown.
        if (const std::string why = Removed(key); !why.empty()) {
            *error = path + ": the setting \"" + key + "\" " + why;
            return std::nullopt;
        }
        if (std::find(names.begin(), names.end(), key) == names.end()) {
            *error = path + ": unknown setting \"" + key + "\"";
            return std::nullopt;
        }
    }
    std::string why;
    std::optional<ServerConfig> config = FromJsonText<ServerConfig>(text.str(), &why);
    if (!config) {
        *error = path + ": " + why;
    }
    return config;
}

std::string ServerConfig::Removed(std::string_view name) {
    if (name == "adReports" || name == "--ad-reports") {
        return "was removed: every ad report is answered once it is stored (answering it "
               "before lost answered reports when the server crashed)";
    }
    return "";
}

std::optional<ListenAddress> ListenAddress::Parse(std::string_view text) {
    // The last colon splits, so "[::1]:8080" gives the host "[::1]", brackets kept, and port 8080.
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) {
        return std::nullopt;
    }
    ListenAddress address;
    address.host = std::string(text.substr(0, colon));
    std::string_view port = text.substr(colon + 1);
    const char* end = port.data() + port.size();
    auto [ptr, ec] = std::from_chars(port.data(), end, address.port);
    // The number must fill the whole rest: "80x" stops before end, 70000 fails the range, and a
    // number too large for int sets ec.
    if (ec != std::errc() || ptr != end || address.port < 0 || address.port > 65535) {
        return std::nullopt;
    }
    return address;
}

}  // namespace quox::server
