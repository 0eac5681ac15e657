// Every language key written as a literal in the game's code is one the texts must hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "TablesTestSupport.h"
#include "tables/LanguageKeys.h"

namespace quox {
namespace {

namespace fs = std::filesystem;

TEST(LanguageKeysTest, KeysLookedUpInTheCodeAreListed) {
    const std::set<std::string_view> listed(LanguageKeys::All().begin(), LanguageKeys::All().end());
    EXPECT_EQ(listed.size(), LanguageKeys::All().size()) << "a key is listed twice";
    // GetString("key"), GetStringFormat("key", …), ShowByKey("key"): the lookups by fixed key;
    // GetString("prefix_" + n): a family of keys, of which at least one must be listed.
    const std::regex lookup(
        R"((GetString|GetStringFormat|ShowByKey)\(\s*"([A-Za-z0-9_]+)\"(\s*\+)?)");
    auto listedWithPrefix = [&](const std::string& prefix) {
        auto it = listed.lower_bound(prefix);
        return it != listed.end() && it->starts_with(prefix);
    };
    std::vector<std::string> unlisted;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QUOX_SOURCE_DIR) / "src")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        const std::string text = test::ReadText(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), lookup), end; it != end; ++it) {
            const std::string key = (*it)[2].str();
            const bool family = (*it)[3].matched;
            if (family ? !listedWithPrefix(key) : !listed.contains(key))
                unlisted.push_back(entry.path().filename().string() + ": " + key);
        }
    }
    EXPECT_TRUE(unlisted.empty()) << "add these keys to LanguageKeys and both texts:\n"
                                  << ::testing::PrintToString(unlisted);
}

}  // namespace
}  // namespace quox
