// The comma-separated table files of the table tooling.

#include <gtest/gtest.h>

#include <array>

#include "TablesTestSupport.h"
#include "platform/Log.h"
#include "tables/TableReader.h"
#include "tables/TableWriter.h"

namespace quox {

// Writes comma-separated tables by column title and reads them back through typed getters, then
// checks how both sides deal with bad input. A row is built with SetValue, ended with Next, and
// the file is closed before it is read. The reader takes its titles in Init and needs Next before
// each row, including the first. Problems show up as log lines plus the caller's default, so the
// tests watch a LogCapture next to the returned values.
enum class EColour { Red = 1, Blue = 2 };

template <>
struct EnumInfo<EColour> {
    // The reader puts this name into its message for an undefined value.
    static constexpr std::string_view Name = "EColour";
    // GetEnum accepts the numbers listed here; a cell holding 9 falls back to the default.
    static constexpr std::array Values = {EColour::Red, EColour::Blue};
};

namespace {

TEST(TableReaderWriterTest, WrittenValuesReadBack) {
    test::TempDir dir;
    const std::string path = dir / "table.csv";
    TableWriter writer(path);
    ASSERT_TRUE(writer.Init({"name", "count", "big", "ratio", "exact", "colour"}));
    writer.SetValue("name", "hero");
    writer.SetValue("count", 12);
    // 2 to the power 40 is 1099511627776, too big for 32 bits, so a narrowing column would show.
    writer.SetValue("big", int64_t{1} << 40);
    // Must come out as 0.3, not as the float widened to a longer decimal.
    writer.SetValue("ratio", 0.3f);
    writer.SetValue("exact", 0.1);
    writer.SetValue("colour", EColour::Blue);
    EXPECT_TRUE(writer.Next());
    writer.SetValue("name", "second");  // the other columns of this row stay empty
    writer.Next();
    writer.Close();
    EXPECT_EQ(test::ReadText(path),
              "name,count,big,ratio,exact,colour\nhero,12,1099511627776,0.3,0.1,2\nsecond,,,,,\n");

    LogCapture log;
    TableReader reader(path);
    ASSERT_TRUE(reader.Init());
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.GetString("name", "?"), "hero");
    EXPECT_EQ(reader.GetInt("count", -1), 12);
    EXPECT_EQ(reader.GetLong("big", -1), int64_t{1} << 40);
    EXPECT_EQ(reader.GetFloat("ratio", -1), 0.3f);
    EXPECT_EQ(reader.GetDouble("exact", -1), 0.1);
    EXPECT_EQ(reader.GetEnum("colour", EColour::Red), EColour::Blue);
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.GetString("name", "?"), "second");
    // An empty cell is a real empty string, so the default is not used here, while the number and
    // enum getters below do fall back, without logging.
    EXPECT_EQ(reader.GetString("count", "?"), "");
    EXPECT_EQ(reader.GetInt("count", 7), 7);
    EXPECT_EQ(reader.GetEnum("colour", EColour::Red), EColour::Red);
    EXPECT_FALSE(reader.Next());
    reader.Close();
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();
}

TEST(TableReaderWriterTest, BadCellsAreLoggedAndDefaulted) {
    test::TempDir dir;
    const std::string path = dir / "bad.csv";
    test::WriteText(path, "id,ratio,exact,colour,name\n12a,x1,1.5.5,9,long\nshort\n");
    LogCapture log;
    TableReader reader(path);
    ASSERT_TRUE(reader.Init());
    ASSERT_TRUE(reader.Next());
    // The whole cell has to parse: the leading 12 of "12a" is not accepted.
    EXPECT_EQ(reader.GetInt("id", 5), 5);
    EXPECT_TRUE(log.Has("value 12a can't parse as int"));
    EXPECT_EQ(reader.GetLong("id", 6), 6);
    EXPECT_EQ(reader.GetFloat("ratio", 1.0f), 1.0f);
    EXPECT_TRUE(log.Has("value x1 can't parse as float"));
    EXPECT_EQ(reader.GetDouble("exact", 2.0), 2.0);
    EXPECT_TRUE(log.Has("value 1.5.5 can't parse as double"));
    EXPECT_EQ(reader.GetEnum("colour", EColour::Red), EColour::Red);
    EXPECT_TRUE(log.Has("value 9 not defined in EColour"));
    EXPECT_EQ(reader.GetString("absent", "dflt"), "dflt");
    EXPECT_TRUE(log.Has("no absent title in " + path));

    log.Clear();
    ASSERT_TRUE(reader.Next());  // a row shorter than the title row
    EXPECT_EQ(reader.GetString("id", ""), "short");
    // The short row has one cell and name is the fifth column, so the lookup ends like an unknown
    // title, with the same message.
    EXPECT_EQ(reader.GetString("name", "none"), "none");
    EXPECT_TRUE(log.Has("no name title in " + path));
}

TEST(TableReaderWriterTest, MissingTitleRowAndUnknownWriterTitleAreLogged) {
    test::TempDir dir;
    LogCapture log;
    TableReader empty(dir / "absent.csv");
    EXPECT_FALSE(empty.Init());
    EXPECT_TRUE(log.Has("No title: " + (dir / "absent.csv")));

    const std::string path = dir / "out.csv";
    TableWriter writer(path);
    ASSERT_TRUE(writer.Init({"a"}));
    writer.SetValue("b", 1);
    EXPECT_TRUE(log.Has("no b title in " + path));
    writer.Next();
    writer.Close();
    // The value for "b" was dropped, so the row holds one empty cell and is written as a bare line
    // break.
    EXPECT_EQ(test::ReadText(path), "a\n\n");

    TableWriter nowhere(dir / "no/such/folder/out.csv");
    EXPECT_FALSE(nowhere.Init({"a"}));
}

}  // namespace
}  // namespace quox
