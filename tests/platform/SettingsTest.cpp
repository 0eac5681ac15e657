/*
 * Checks how a setting is resolved from three layers: settings.json under the assets root, then
 * the file named by QUOX_SETTINGS, then values set during the run, the later ones winning.
 * Settings and Assets are used through static calls and keep state for the whole process. SetUp
 * therefore writes the files and points at them before reloading, and TearDown undoes this and
 * reloads again so nothing leaks into later tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Assets.h"
#include "platform/Settings.h"

namespace quox {
namespace {

namespace fs = std::filesystem;

// A settings file in a scratch assets folder, and an override file beside it.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running in parallel out of each other's folder.
        _dir = fs::temp_directory_path() / ("quox-settings-" + std::to_string(::getpid()));
        fs::create_directories(_dir);
        Write(_dir / "settings.json",
              R"({"GameServerUrl": "http://a/game/", "GameServerTimeout": 10})");
        Write(_dir / "local.json", R"({"GameServerTimeout": 3})");
        Assets::SetRoot(_dir.string());
        ::setenv("QUOX_SETTINGS", (_dir / "local.json").c_str(), 1);
        Settings::ClearOverrides();
        Settings::Reload();
    }
    void TearDown() override {
        ::unsetenv("QUOX_SETTINGS");
        Settings::ClearOverrides();
        Assets::SetRoot("");
        Settings::Reload();
        fs::remove_all(_dir);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following Reload reads it.
    static void Write(const fs::path& p, const char* text) { std::ofstream(p) << text; }

    fs::path _dir;
};

TEST_F(SettingsTest, OverrideFileThenRunOverridesWinInThatOrder) {
    EXPECT_EQ(Settings::Get("GameServerUrl"), "http://a/game/");
    EXPECT_EQ(Settings::Get("GameServerTimeout"), "3");  // the override file, as JSON text
    EXPECT_EQ(Settings::Get("Missing"), std::nullopt);

    Settings::Override("GameServerUrl", "http://127.0.0.1:9/game/");
    Settings::Reload();  // a reload rereads the files but keeps what the run set
    EXPECT_EQ(Settings::Get("GameServerUrl"), "http://127.0.0.1:9/game/");

    Settings::ClearOverrides();
    EXPECT_EQ(Settings::Get("GameServerUrl"), "http://a/game/");
}

TEST_F(SettingsTest, IntSettingsTakeOnlyWholeNumbersThatFit) {
    Write(_dir / "local.json",
          R"({"Ten": 10, "Whole": 10.0, "Half": 1.5, "Huge": 1e300, "Wide": 2147483648,
              "Flag": true, "Text": "7", "Word": "7s"})");
    Settings::Reload();
    struct Case {
        const char* key;
        std::optional<int> value;
        const char* why;
    };
    // 10.0 passes because its value is whole, and 2147483648 fails as one more than the largest
    // 32-bit int.
    const Case cases[] = {
        {"Ten", 10, ""},
        {"Whole", 10, ""},
        {"Text", 7, ""},  // a run override is text
        {"Missing", std::nullopt, ""},
        {"Half", std::nullopt, "setting Half: expected int, found decimal number 1.5"},
        {"Huge", std::nullopt, "setting Huge: 1e+300 does not fit an int"},
        {"Wide", std::nullopt, "setting Wide: 2147483648 does not fit an int"},
        {"Flag", std::nullopt, "setting Flag: expected int, found bool true"},
        {"Word", std::nullopt, "setting Word: \"7s\" is not an integer"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(Settings::GetInt(c.key, &why), c.value) << c.key;
        // A successful read leaves the reason empty.
        EXPECT_EQ(why, c.why) << c.key;
    }
    // The run's text "-4" hides the file's 10.
    Settings::Override("Ten", "-4");
    EXPECT_EQ(Settings::GetInt("Ten"), -4);
}

}  // namespace
}  // namespace quox
