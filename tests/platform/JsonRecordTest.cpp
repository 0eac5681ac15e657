/*
 * Checks how plain structs are turned into JSON text and back. QUOX_RECORD names the members of a
 * struct, ToJsonText writes them in that order, and FromJsonText fills a struct from text. Members
 * that the text leaves out keep the defaults of the struct, and unknown ones are skipped. A value
 * of the wrong type makes the whole read return nothing, with a message that gives the path to it.
 */
#include "platform/JsonRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quox::jsonrecord_test {

struct Reward {
    int Id = 0;
    std::string Name;
};
QUOX_RECORD(Reward, Id, Name)

// Members deliberately not in alphabetical order, with non-zero defaults.
struct Wallet {
    int64_t Money = 0;
    int Level = 1;
    std::string NickName = "游客";
    bool Guest = true;
    float Rate = 0.5f;
    std::vector<int> Days;
    std::vector<Reward> Rewards;
    Reward Best;
};
// A member added to Wallet has to be named here too. The test of the written order expects eight
// fields and an exact text, so it changes along with this list.
QUOX_RECORD(Wallet, Money, Level, NickName, Guest, Rate, Days, Rewards, Best)

TEST(JsonRecordTest, WritesMembersInDeclarationOrder) {
    // Level, NickName, Guest and Rate are left alone and still appear in the text: defaults are
    // written, not omitted.
    Wallet w;
    w.Money = 1;
    w.Days = {1, 2};
    w.Rewards = {{7, "红包"}};
    w.Best = {3, "box"};
    EXPECT_EQ(ToJsonText(w),
              "{\"Money\":1,\"Level\":1,\"NickName\":\"游客\",\"Guest\":true,\"Rate\":0.5,"
              "\"Days\":[1,2],\"Rewards\":[{\"Id\":7,\"Name\":\"红包\"}],"
              "\"Best\":{\"Id\":3,\"Name\":\"box\"}}");
    // The null pointer only selects the record type, so no Wallet object is needed to list its
    // fields.
    const auto fields = RecordFields(static_cast<const Wallet*>(nullptr));
    ASSERT_EQ(fields.size(), 8u);
    EXPECT_STREQ(fields[0], "Money");
    EXPECT_STREQ(fields[7], "Best");
}

TEST(JsonRecordTest, RoundTripKeepsNestedRecordsAndLargeMoney) {
    Wallet w;
    w.Money = 50'000'000'000;  // five million yuan in 1/10000 units: beyond 32 bits
    w.Level = 39;
    // The quotes and the line break have to be escaped on writing and restored on reading.
    w.NickName = "玩家\"引号\"\n";
    w.Guest = false;
    w.Rate = 0.25f;
    w.Days = {0, -1, 2147483647};
    w.Rewards = {{1, "a"}, {2, "b"}, {3, ""}};
    w.Best = {9, "最佳"};
    const auto back = FromJsonText<Wallet>(ToJsonText(w, 2));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Money, 50'000'000'000);
    EXPECT_EQ(back->Level, 39);
    EXPECT_EQ(back->NickName, w.NickName);
    EXPECT_FALSE(back->Guest);
    EXPECT_EQ(back->Rate, 0.25f);
    EXPECT_EQ(back->Days, w.Days);
    ASSERT_EQ(back->Rewards.size(), 3u);
    EXPECT_EQ(back->Rewards[1].Name, "b");
    EXPECT_EQ(back->Best.Name, "最佳");

    // Integers past a double's 53 bits stay exact, and so do negative balances.
    const auto exact = FromJsonText<Wallet>("{\"Money\":9007199254740993}");
    ASSERT_TRUE(exact);
    // This is 2^53 + 1, which a double cannot hold. Going through one would give 9007199254740992.
    EXPECT_EQ(exact->Money, 9007199254740993);
    EXPECT_EQ(FromJsonText<Wallet>("{\"Money\":-3000000000}")->Money, -3000000000);
}

TEST(JsonRecordTest, MissingNullAndUnknownMembers) {
    const auto w = FromJsonText<Wallet>(
        "{\"Level\":5,\"Extra\":{\"deep\":[1,2]},\"NickName\":null,"
        "\"Best\":{\"Id\":4,\"Unknown\":true}}");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Level, 5);
    EXPECT_EQ(w->Money, 0);
    EXPECT_EQ(w->NickName, "游客");  // null keeps the default too
    EXPECT_TRUE(w->Guest);
    EXPECT_EQ(w->Rate, 0.5f);
    EXPECT_TRUE(w->Rewards.empty());
    EXPECT_EQ(w->Best.Id, 4);
    EXPECT_EQ(w->Best.Name, "");

    const auto empty = FromJsonText<Wallet>("{}");
    ASSERT_TRUE(empty);
    // Wallet has no equality operator, so the two are compared as text.
    EXPECT_EQ(ToJsonText(*empty), ToJsonText(Wallet{}));
}

TEST(JsonRecordTest, WrongShapesFailWithAMessage) {
    // The first seven are valid JSON of the wrong shape, the last two are not JSON. All must be
    // reported through the same result and message.
    const char* bad[] = {
        "{\"Level\":\"five\"}",      // string for an int
        "{\"Guest\":1}",             // number for a bool
        "{\"Days\":[1,\"2\"]}",      // wrong element type
        "{\"Rewards\":{\"Id\":1}}",  // object for an array
        "{\"Best\":{\"Name\":5}}",   // nested wrong type
        "{\"Best\":[1]}",            // array for a record
        "[1,2,3]",                   // not an object at all
        "{\"Level\":1",              // not JSON
        "",
    };
    for (const char* text : bad) {
        // Declared inside the loop, so a message from an earlier case cannot hide a missing one.
        std::string error;
        EXPECT_FALSE(FromJsonText<Wallet>(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    EXPECT_FALSE(FromJsonText<Wallet>("{\"Level\":\"five\"}", &error));
    EXPECT_EQ(error, "Level: expected int, found string \"five\"");
    // Indexes in the path count from zero, so the second reward is Rewards[1].
    EXPECT_FALSE(FromJsonText<Wallet>("{\"Rewards\":[{\"Id\":1},{\"Id\":1e300}]}", &error));
    EXPECT_EQ(error, "Rewards[1].Id: 1e+300 does not fit an int");
}

TEST(JsonRecordTest, InvalidUtf8IsReplacedOnWrite) {
    // The byte 0xFF never occurs in valid UTF-8. It is written as U+FFFD, the bytes EF BF BD, so
    // the original byte is lost but the write does not throw.
    Reward r{1, "ok\xff"};
    std::string text;
    ASSERT_NO_THROW(text = ToJsonText(r));
    EXPECT_EQ(text, "{\"Id\":1,\"Name\":\"ok\xEF\xBF\xBD\"}");
}

}  // namespace quox::jsonrecord_test
