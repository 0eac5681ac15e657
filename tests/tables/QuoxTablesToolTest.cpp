// The quox-tables program itself: its exit codes and what it prints.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>

#include "TablesTestSupport.h"

namespace quox {
namespace {

namespace fs = std::filesystem;

// A status of -1 means that the tool could not be started or did not exit by itself, for example
// because a signal ended it.
struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs quox-tables with arguments (each one quoted) and collects its standard output.
ToolRun Tool(const std::vector<std::string>& arguments) {
    // Single quotes keep the shell from splitting or expanding an argument, so an argument must
    // not contain a single quote itself.
    std::string command = std::string("'") + QUOX_BINARY_DIR + "/quox-tables'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    // Standard error is joined to the same pipe, so the tests find error messages in output too.
    command += " 2>&1";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer;
    size_t got = 0;
    // The pipe is read to its end before it is closed; closing it early could stop a tool that is
    // still writing and change its status.
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), got);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, so the code has to be taken out with the
    // macros before it is compared with 0 or 1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(QuoxTablesToolTest, ShippedFoldersCheckClean) {
    for (const char* folder : {"Config", "Config_Audit"}) {
        const std::string dir = test::ShippedAssets() + "/" + folder;
        const ToolRun run = Tool({"check", dir});
        EXPECT_EQ(run.status, 0) << run.output;
        // The whole output is compared, so one extra warning on either stream fails the test.
        EXPECT_EQ(run.output, dir + ": ok\n");
    }
}

TEST(QuoxTablesToolTest, BrokenFolderFailsNamingFileAndRecord) {
    test::TempDir dir;
    // The folder is broken in a temporary copy, which leaves the shipped tables as they are for
    // the other tests.
    fs::copy(fs::path(test::ShippedAssets()) / "Config", dir.Path() / "Config",
             fs::copy_options::recursive);
    // Two records hold two separate mistakes: the first has text where a float belongs, the second
    // repeats key 1. One run must report both and also the knock-on error in Level.json, so the
    // check may not stop at its first finding.
    test::WriteText(dir.Path() / "Config/Enemy.json", R"([{"type":1,"baseHealth":"x"},{"type":1}])"
                                                      "\n");
    const ToolRun run = Tool({"check", dir / "Config"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.output.find("Enemy.json: record 1 (type 1): member \"baseHealth\": expected float"),
        std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Enemy.json: record 2 (type 1): duplicate key"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Level.json: record"), std::string::npos)
        << run.output;  // its enemy types vanished
}

TEST(QuoxTablesToolTest, ConvertsAndPacksRoundTrip) {
    test::TempDir dir;
    const std::string withdraw = test::ShippedAssets() + "/Config/WithDraw.json";
    ASSERT_EQ(Tool({"json2csv", withdraw, dir / "WithDraw.csv"}).status, 0);
    // A list inside a cell is joined with semicolons, as commas part the columns: this row has
    // four cells, the third holding 20, 25 and 30.
    EXPECT_NE(test::ReadText(dir.Path() / "WithDraw.csv").find("3,3,20;25;30,3\n"),
              std::string::npos);
    const ToolRun back = Tool({"csv2json", dir / "WithDraw.csv", dir / "WithDraw.json"});
    ASSERT_EQ(back.status, 0) << back.output;
    // The text must come back exactly, spacing and line ends included, not just with equal values.
    EXPECT_EQ(test::ReadText(dir.Path() / "WithDraw.json"), test::ReadText(withdraw));

    const std::string settings = test::ShippedAssets() + "/settings.json";
    const ToolRun pack = Tool(
        {"pack", test::ShippedAssets() + "/Config", dir / "update.txt", "--settings", settings});
    ASSERT_EQ(pack.status, 0) << pack.output;
    // The count is that of the shipped Config folder, so it has to be updated when a table is
    // added there or removed.
    EXPECT_EQ(pack.output, (dir / "update.txt") + ": 27 table(s)\n");
    // Unpacking is given the same settings file as packing.
    const ToolRun unpack =
        Tool({"unpack", dir / "update.txt", "--out", dir / "out", "--settings", settings});
    ASSERT_EQ(unpack.status, 0) << unpack.output;
    for (const char* file : {"Hero.json", "Config.json", "Text.txt"}) {
        EXPECT_EQ(test::ReadText(dir.Path() / "out" / file),
                  test::ReadText(fs::path(test::ShippedAssets()) / "Config" / file))
            << file;
    }
    // "#" is not in the Base64 alphabet, so this package must be refused while its text is being
    // decoded.
    test::WriteText(dir.Path() / "bad.txt", "####");
    const ToolRun bad = Tool({"unpack", dir / "bad.txt", "--settings", settings});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("the package is not Base64 text"), std::string::npos) << bad.output;
}

TEST(QuoxTablesToolTest, CsvWithBadCellsNamesTheRow) {
    test::TempDir dir;
    test::WriteText(dir.Path() / "Enemy.csv",
                    "type,ImageName,baseHealth\n1,enemy_1,3\n2x,enemy_2,4\n");
    const ToolRun run = Tool({"csv2json", dir / "Enemy.csv", dir / "Enemy.json"});
    EXPECT_EQ(run.status, 1);
    // Rows are counted from one without the header: "2x" stands on the third line of the file but
    // in row 2.
    EXPECT_NE(run.output.find("Enemy.csv: row 2: value 2x can't parse as int"), std::string::npos)
        << run.output;
    // Row 1 is valid, yet one bad cell means that no JSON file is left behind, not even a partial
    // one.
    EXPECT_FALSE(fs::exists(dir.Path() / "Enemy.json"));
}

}  // namespace
}  // namespace quox
