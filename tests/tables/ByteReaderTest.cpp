// The language dictionary text and line reading.

#include <gtest/gtest.h>

#include "TablesTestSupport.h"
#include "tables/ByteReader.h"

namespace quox {
namespace {

TEST(ByteReaderTest, DictionaryLineRules) {
    struct Case {
        const char* line;
        const char* key;  // nullptr: the line gives no entry
        const char* value;
    };
    // The first "=" splits the line, so later ones stay in the value. A line with nothing before
    // or after it gives no entry, yet "blank= " gives an empty value: the single space counts as a
    // value and is trimmed away afterwards. The "\\n" in the source is a backslash and an n, two
    // characters that must come back as one real line break.
    const Case cases[] = {
        {"key = value", "key", "value"},
        {"a=b=c", "a", "b=c"},
        {"=value", nullptr, nullptr},
        {"key=", nullptr, nullptr},
        {"no equals sign", nullptr, nullptr},
        {"//comment=not a key", nullptr, nullptr},
        {"two=line\\nbreak", "two", "line\nbreak"},
        {"  spaced  =  both sides  ", "spaced", "both sides"},
        {"blank= ", "blank", ""},
    };
    for (const Case& c : cases) {
        auto dictionary = ByteReader(std::string_view(c.line)).ReadDictionary();
        if (!c.key) {
            EXPECT_TRUE(dictionary.empty()) << c.line;
            continue;
        }
        // The size is asserted first because begin() of an empty dictionary must not be
        // dereferenced.
        ASSERT_EQ(dictionary.size(), 1u) << c.line;
        EXPECT_EQ(dictionary.begin()->first, c.key) << c.line;
        EXPECT_EQ(dictionary.begin()->second, c.value) << c.line;
    }
}

TEST(ByteReaderTest, DictionaryOverMixedLineEndsKeepsTheLastValue) {
    // CRLF, a lone CR and a lone LF each end an entry here, and the blank lines add none. The key
    // a is read as 1 and later as 4, so four entries leave three keys.
    auto dictionary = ByteReader(std::string_view("a=1\r\nb=2\rc=3\n\n\na=4\r\n")).ReadDictionary();
    ASSERT_EQ(dictionary.size(), 3u);
    EXPECT_EQ(dictionary["a"], "4");
    EXPECT_EQ(dictionary["b"], "2");
    EXPECT_EQ(dictionary["c"], "3");
}

TEST(ByteReaderTest, ReadLineSkipsOrKeepsEmptyLines) {
    ByteReader skipping(std::string_view("first\r\nlast\r\n\r\n"));
    EXPECT_EQ(skipping.ReadLine(true), "first");
    EXPECT_EQ(skipping.ReadLine(true), "last");
    // Looking for a third line uses up the blank ones at the end, so the reader has nothing left
    // afterwards.
    EXPECT_EQ(skipping.ReadLine(true), std::nullopt);
    EXPECT_FALSE(skipping.canRead());

    // CR and LF each end a line: CRLF gives the line and then one empty line.
    ByteReader keeping(std::string_view("a\r\nb"));
    EXPECT_EQ(keeping.ReadLine(false), "a");
    EXPECT_EQ(keeping.ReadLine(false), "");
    EXPECT_EQ(keeping.ReadLine(false), "b");
    EXPECT_EQ(keeping.ReadLine(false), std::nullopt);
}

TEST(ByteReaderTest, ReadsUtf8AndFilesAsTheyAre) {
    test::TempDir dir;
    test::WriteText(dir.Path() / "Text.txt", "你好=世界\n");
    auto reader = ByteReader::Open(dir / "Text.txt");
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->ReadDictionary().at("你好"), "世界");
    // A file that is not there gives an empty result that the caller can test, not an exception.
    EXPECT_FALSE(ByteReader::Open(dir / "absent.txt"));

    const std::vector<uint8_t> bytes = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(ByteReader::ReadLine(bytes, 1, 2), "bc");
    // The range asked for runs past the four bytes and is cut at their end, leaving only "d".
    EXPECT_EQ(ByteReader::ReadLine(bytes, 3, 9), "d");
}

}  // namespace
}  // namespace quox
