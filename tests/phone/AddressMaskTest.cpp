// The postal address never shown in the clear: each entry's masked form, and the save tool
// that prints the record masked and, importing what it printed, keeps the stored address.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/KeyValueStore.h"
#include "platform/Settings.h"
#include "save/AddressMask.h"
#include "save/Cryption.h"
#include "save/SaveTransfer.h"

namespace quox {
namespace {

namespace fs = std::filesystem;

// Checks the masking of address entries twice: directly, entry by entry, and through the quox-sim
// program run as a separate process. The second test imports a record, prints it, imports the
// printed text again and then opens the store itself to compare. This round trip is the point:
// masked text coming back in must not replace the real address.
TEST(AddressMaskTest, EachEntryKeepsOnlyAHint) {
    struct Case {
        size_t index;
        std::string entry, masked;
    };
    // Lengths count characters, not bytes. Entry 0 keeps the first character and stars each of the
    // others. Entry 1 keeps three digits and the last four, but nothing of a number as short as
    // "1381". Entry 2 keeps six characters, or just one when it is as short as "北京市".
    const Case cases[] = {
        {0, "王小明", "王**"},
        {0, "Li", "L*"},
        {0, "", ""},
        {1, "13812345678", "138****5678"},
        {1, "1381", "****"},
        {2, "上海市浦东新区世纪大道1号", "上海市浦东新****"},
        {2, "北京市", "北****"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddressMask::Mask(c.index, c.entry), c.masked) << c.entry;
    }
}

// Runs quox-sim with arguments and collects what it prints.
std::string Sim(const std::string& arguments, int* status) {
    // The shell splits the arguments, so callers must quote their paths. Error output is merged
    // in, which lets a failed check print the reason.
    const std::string command =
        std::string("'") + QUOX_BINARY_DIR + "/quox-sim' " + arguments + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        *status = -1;
        return output;
    }
    std::array<char, 4096> buffer;
    size_t got = 0;
    // Reads to the end before pclose, which waits for the program; with a full pipe left unread it
    // could not finish.
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.append(buffer.data(), got);
    }
    const int result = pclose(pipe);
    *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

TEST(AddressMaskTest, SaveShowMasksTheAddressAndImportingItKeepsTheStoredOne) {
    const fs::path dir = fs::temp_directory_path() / "quox_address_mask_test";
    // Clears what an earlier run may have left, since a failed assertion ends the test before its
    // own clean-up.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string store = (dir / "store.db").string();
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // tool reads it.
    std::ofstream(dir / "in.json")
        << R"({"player":{"NickName":"游客1","AddressList":["王小明","13812345678","上海市浦东新区世纪大道1号"]}})";
    int status = 0;
    Sim("save import '" + (dir / "in.json").string() + "' --store '" + store + "'", &status);
    ASSERT_EQ(status, 0);
    const std::string shown = Sim("save show --store '" + store + "'", &status);
    ASSERT_EQ(status, 0) << shown;
    EXPECT_NE(shown.find("138****5678"), std::string::npos) << shown;
    // "1234" is the starred middle of the number, and "世纪大道" lies beyond the six characters kept.
    for (const char* secret : {"王小明", "1234", "世纪大道"}) {
        EXPECT_EQ(shown.find(secret), std::string::npos) << "shown in the clear: " << secret;
    }
    std::ofstream(dir / "shown.json") << shown;
    Sim("save import '" + (dir / "shown.json").string() + "' --store '" + store + "'", &status);
    ASSERT_EQ(status, 0);

    std::unique_ptr<SqliteStore> opened = SqliteStore::Open(store);
    ASSERT_NE(opened, nullptr);
    // The record can only be read with the key it was written with, so it comes from the same
    // setting.
    Cryption cipher(Settings::Get("SaveCipherKey").value_or(""));
    const Json player = SaveTransfer::Export(*opened, cipher).document["player"];
    EXPECT_EQ(player["AddressList"],
              Json::parse(R"(["王小明","13812345678","上海市浦东新区世纪大道1号"])"));
    EXPECT_EQ(player["NickName"], "游客1");
    // Closes the database before its directory is deleted.
    opened.reset();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace quox
