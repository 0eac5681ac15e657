#pragma once
// The implementer's settings: assets/settings.json, a flat JSON object (service addresses,
// time-outs, cipher keys, font, window size). A second file named by the QUOX_SETTINGS
// environment variable, when set, overrides it member by member. The code holds no value of
// its own: what a setting says lives in the file.

#include <optional>
#include <string>
#include <string_view>

namespace quox {

class Settings {
public:
    // The value of key: a string member as it is, any other member as its JSON text; none
    // when neither file has the key (or a file cannot be read, which is logged once).
    static std::optional<std::string> Get(std::string_view key);
    // The value of key as an int: a JSON integer (or whole number) within range, or a string
    // member holding one (an override). None when neither file has the key (why stays
    // empty) or the value is no int (why says so).
    static std::optional<int> GetInt(std::string_view key, std::string* why = nullptr);
    // Sets key for this run only, over both files (the scenario runner points the services at
    // a test server this way).
    static void Override(std::string_view key, std::string_view value);
    // Drops every Override.
    static void ClearOverrides();
    // Forgets what was read; the next Get reads both files again.
    static void Reload();
};

}  // namespace quox
