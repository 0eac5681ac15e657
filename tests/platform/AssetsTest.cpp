/*
 * Runs the asset reader against a real directory tree that is built under /tmp before each test
 * and deleted after it. The fixture points the process-wide root at that tree, so a test asks for
 * a folder and a name without extension and compares the text with what the fixture wrote. The
 * root and the QUOX_ASSETS variable are global state, so teardown clears both and a test may leave
 * them changed. Logging is part of what is checked: an absent file stays silent, a refused path
 * writes one error line.
 */
#include "platform/Assets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/Log.h"

namespace quox {
namespace {

namespace fs = std::filesystem;

// A throw-away assets tree:
//   <tmp>/secret.txt                      (outside the root)
//   <tmp>/assets/Config/{Hero.json, Text.txt, Bullet.json, .gitkeep, Sub/Inner.json}
//   <tmp>/assets/Config_Audit/Hero.json
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real directory name over the six X's, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/quox-assets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _base = pattern;
        _root = _base / "assets";
        Write(_base / "secret.txt", "top secret");
        Write(_root / "Config" / "Hero.json", "[{\"id\":1}]");
        Write(_root / "Config" / "Text.txt", "tipsView_full=背包已满");
        Write(_root / "Config" / "Bullet.json", "[]");
        Write(_root / "Config" / ".gitkeep", "");
        Write(_root / "Config" / "Sub" / "Inner.json", "{}");
        Write(_root / "Config_Audit" / "Hero.json", "[{\"id\":2}]");
        // A root set here outranks QUOX_ASSETS, so a value in the surrounding environment cannot
        // redirect these tests.
        Assets::SetRoot(_root.string());
        Log::SetSink(nullptr);
    }
    void TearDown() override {
        Assets::SetRoot("");
        unsetenv("QUOX_ASSETS");
        Log::ResetSink();
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // teardown.
        std::error_code ec;
        fs::remove_all(_base, ec);
    }
    static void Write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a test reads it.
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path _base;
    fs::path _root;
};

TEST_F(AssetsTest, LoadTextFindsAnyExtension) {
    LogCapture log;
    const auto hero = Assets::LoadText("Config", "Hero");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->name, "Hero");
    EXPECT_EQ(hero->text, "[{\"id\":1}]");

    const auto text = Assets::LoadText("Config", "Text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "tipsView_full=背包已满");

    // Config_Audit holds a file of the same name with id 2, so a mix-up with Config would show.
    EXPECT_EQ(Assets::LoadText("Config_Audit", "Hero")->text, "[{\"id\":2}]");
    EXPECT_EQ(Assets::LoadText("Config/Sub", "Inner")->text, "{}");

    // Absent is a plain none: the callers log their own line.
    EXPECT_EQ(Assets::LoadText("Config", "Missing"), std::nullopt);
    EXPECT_EQ(Assets::LoadText("Nowhere", "Hero"), std::nullopt);
    EXPECT_EQ(Assets::LoadText("Config", "Sub"), std::nullopt);  // a folder is not a text
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();
}

TEST_F(AssetsTest, LoadAllGivesRegularFilesSortedByName) {
    const auto all = Assets::LoadAll("Config");
    // Config has five entries but three come back: .gitkeep and the folder Sub are left out, and
    // Sub/Inner.json is not collected from below.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "Bullet");
    EXPECT_EQ(all[1].name, "Hero");
    EXPECT_EQ(all[2].name, "Text");
    EXPECT_EQ(all[1].text, "[{\"id\":1}]");

    EXPECT_TRUE(Assets::LoadAll("Nowhere").empty());
}

TEST_F(AssetsTest, PathsLeavingTheRootAreRefused) {
    // Each of these would reach secret.txt (or the system) if joined as given.
    const std::pair<std::string, std::string> refused[] = {
        {"Config", "../../secret"}, {"..", "secret"},
        {"Config/..", "Hero"},      {"Config", "Sub/../Hero"},
        {_base.string(), "secret"}, {"Config", (_base / "secret").string()},
        {"/etc", "passwd"},         {"Config", ""},
    };
    // "Sub/../Hero" would land on Config/Hero.json inside the root, yet it is refused too: a ".."
    // part is enough, wherever the path ends up.
    for (const auto& [folder, name] : refused) {
        SCOPED_TRACE(folder + " | " + name);
        LogCapture log;
        EXPECT_EQ(Assets::LoadText(folder, name), std::nullopt);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    }
    for (const std::string folder : {"..", "Config/../..", "/tmp"}) {
        LogCapture log;
        EXPECT_TRUE(Assets::LoadAll(folder).empty()) << folder;
        EXPECT_EQ(log.Lines().size(), 1u) << folder;
    }
}

TEST_F(AssetsTest, RootComesFromSetRootThenEnvironmentThenBuild) {
    Assets::SetRoot("");
    unsetenv("QUOX_ASSETS");
    EXPECT_EQ(Assets::Root(), QUOX_DEFAULT_ASSETS_DIR);

    const std::string fromEnv = (_base / "elsewhere").string();
    Write(fs::path(fromEnv) / "Config" / "Hero.json", "env");
    setenv("QUOX_ASSETS", fromEnv.c_str(), 1);
    // The default was already returned above, so the variable has to be read at the call and not
    // remembered from the first one.
    EXPECT_EQ(Assets::Root(), fromEnv);
    EXPECT_EQ(Assets::LoadText("Config", "Hero")->text, "env");

    Assets::SetRoot(_root.string());
    EXPECT_EQ(Assets::Root(), _root.string());
    EXPECT_EQ(Assets::LoadText("Config", "Hero")->text, "[{\"id\":1}]");
    EXPECT_EQ(Assets::PathOf("Config/Hero.json"), (_root / "Config" / "Hero.json").string());

    Assets::SetRoot("");
    EXPECT_EQ(Assets::Root(), fromEnv);
}

}  // namespace
}  // namespace quox
