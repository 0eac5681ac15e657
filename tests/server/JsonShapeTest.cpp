// The scan-time check of a request: every member of the record must be of its declared type
// and range (the record reader alone would take 1.5 or true for a whole number and wrap
// 4294967297); a text that passes reads as the record reader reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/AddAdCountReq.h"
#include "online/GameServerRecords.h"
#include "platform/JsonRecord.h"
#include "server/JsonShape.h"

namespace quox::server {
namespace {

// Runs JSON texts through a shape built from a record type and compares each verdict with the
// expected one. For an accepted text the check gives back the whole numbers it found, keyed by
// member name, and for a refused one it gives nothing. The first test uses those numbers to hold
// the check against the record reader on the same text; the second looks only at acceptance, for a
// record whose two members are texts.
TEST(JsonShapeTest, TakesOnlyMembersOfTheirDeclaredTypeAndRange) {
    struct Case {
        std::string text;
        bool accepted;
    };
    // The range edges stand beside their nearest neighbours outside: 2147483647 passes and
    // 2147483648 does not, -2147483648 passes and -2147483649 does not. The row with adType twice
    // shows that a good first value does not excuse a bad second one. Even 1.0 is refused here,
    // because the check goes by how the number is written.
    const std::vector<Case> cases = {
        {ToJsonText(AddAdCountReq{1, {}}), true},
        {ToJsonText(AddAdCountReq{2, {}}), true},
        {R"({"adType":1})", true},
        {R"({})", true},
        {R"({"adType":null,"aAdInfo":null})", true},
        {R"({"adType":1,"aAdInfo":{}})", true},
        {R"({"adType":1,"aAdInfo":{"a_showId":"s","a_ecpm":"1.5","a_channel":3}})", true},
        {R"({"adType":1,"aAdInfo":{"a_showId":null}})", true},
        {R"({"adType":1,"extra":[1,{"x":"y"}],"more":{"a":[],"b":1.5,"c":true}})", true},
        {R"({"adType":-2147483648})", true},
        {R"({"adType":2147483647})", true},
        {R"({"adType":1.5})", false},
        {R"({"adType":1.0})", false},
        {R"({"adType":true})", false},
        {R"({"adType":4294967297})", false},
        {R"({"adType":2147483648})", false},
        {R"({"adType":-2147483649})", false},
        {R"({"adType":18446744073709551615})", false},
        {R"({"adType":"1"})", false},
        {R"({"adType":[1]})", false},
        {R"({"adType":{}})", false},
        {R"({"adType":1,"adType":true})", false},
        {R"({"adType":1,"aAdInfo":"x"})", false},
        {R"({"adType":1,"aAdInfo":[]})", false},
        {R"({"adType":1,"aAdInfo":{"a_showId":7}})", false},
        {R"({"adType":1,"aAdInfo":{"a_channel":"7"}})", false},
        {R"({"adType":1,"aAdInfo":{"a_channel":2.5}})", false},
        {R"({"adType":1,"aAdInfo":{"a_channel":false}})", false},
        {R"({"adType":1,"aAdInfo":{"a_channel":4294967297}})", false},
        {R"({"adType":1,"aAdInfo":{"a_channel":{"x":1}}})", false},
        {R"([{"adType":1}])", false},
        {R"("text")", false},
        {R"(1)", false},
        {R"(null)", false},
        {R"({"adType":1)", false},
        {R"({"adType":1} trailing)", false},
        {R"()", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto numbers = JsonShape::Of<AddAdCountReq>().Check(c.text);
        // A wrong verdict ends the test at this row, so the numbers below are read only when they
        // were expected.
        ASSERT_EQ(numbers.has_value(), c.accepted);
        if (numbers) {
            std::optional<AddAdCountReq> record = FromJsonText<AddAdCountReq>(c.text);
            ASSERT_TRUE(record) << "the record reader takes what the check takes";
            auto adType = numbers->find("adType");
            // A text without adType, such as {}, has no entry, so 0 stands in for it and must
            // equal the field's default in the record.
            EXPECT_EQ(adType == numbers->end() ? 0 : adType->second, record->adType);
        }
    }
}

TEST(JsonShapeTest, TextMembersTakeOnlyTexts) {
    const JsonShape& shape = JsonShape::Of<BindWeChatReq>();
    EXPECT_TRUE(shape.Check(R"({"userId":"u","openId":"o"})"));
    // Null passes for a text member, and the 5 is let through because the record has no member of
    // that name.
    EXPECT_TRUE(shape.Check(R"({"userId":null,"openId":"o","other":5})"));
    for (const char* text : {R"({"userId":"u","openId":7})", R"({"userId":true,"openId":"o"})",
                             R"({"userId":"u","openId":["o"]})", R"({"userId":{},"openId":"o"})"}) {
        // Each text pairs one good member with one bad one, so a refusal can only come from the
        // number, switch, list or object.
        EXPECT_FALSE(shape.Check(text)) << text;
    }
}

}  // namespace
}  // namespace quox::server
