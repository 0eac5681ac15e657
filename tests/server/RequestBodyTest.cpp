// The server reads a request body by the game's one checked reader: every member of the
// record must fit its field (a whole number within range for an int, 3.0 reading as 3;
// 1.5, 1e300, true, "7" and 4294967297 refused), null keeps the default, other members are
// ignored, and what is not a JSON object is refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "online/AddAdCountReq.h"
#include "online/GameServerRecords.h"
#include "platform/JsonRecord.h"
#include "server/RequestBody.h"

namespace quox::server {
namespace {

// Feeds body texts to the request reader and compares the outcome with an expected value or an
// expected refusal. Each text of the first test also goes to the record reader, so a rule changed
// in only one of the two readers shows up as a mismatch. The second test covers a record of text
// members, both the values it ends up with and the types it turns away.
TEST(RequestBodyTest, TakesOnlyMembersThatFitTheirFields) {
    struct Case {
        std::string text;
        std::optional<int> adType;  // none: refused
    };
    // An expected 0 means the field kept its default, as for {} and for null. 1.0 and 2e0 are
    // whole numbers in another spelling and give 1 and 2, while 1.5 has no int value and is
    // refused. 4294967297 is 2^32 + 1, which would turn into 1 if it were merely cut to 32 bits,
    // so it must be refused and not read as a valid type.
    const std::vector<Case> cases = {
        {ToJsonText(AddAdCountReq{1, {}}), 1},
        {ToJsonText(AddAdCountReq{2, {}}), 2},
        {R"({"adType":1})", 1},
        {R"({})", 0},
        {R"({"adType":null,"aAdInfo":null})", 0},
        {R"({"adType":1,"aAdInfo":{}})", 1},
        {R"({"adType":1,"aAdInfo":{"a_showId":"s","a_ecpm":"1.5","a_channel":3}})", 1},
        {R"({"adType":1,"aAdInfo":{"a_showId":null}})", 1},
        {R"({"adType":1,"extra":[1,{"x":"y"}],"more":{"a":[],"b":1.5,"c":true}})", 1},
        {R"({"adType":-2147483648})", -2147483648},
        {R"({"adType":2147483647})", 2147483647},
        {R"({"adType":1.0})", 1},
        {R"({"adType":2e0})", 2},
        {R"({"adType":1,"aAdInfo":{"a_channel":3.0}})", 1},
        {R"({"adType":1.5})", std::nullopt},
        {R"({"adType":1e300})", std::nullopt},
        {R"({"adType":true})", std::nullopt},
        {R"({"adType":4294967297})", std::nullopt},
        {R"({"adType":2147483648})", std::nullopt},
        {R"({"adType":-2147483649})", std::nullopt},
        {R"({"adType":18446744073709551615})", std::nullopt},
        {R"({"adType":"1"})", std::nullopt},
        {R"({"adType":[1]})", std::nullopt},
        {R"({"adType":{}})", std::nullopt},
        {R"({"adType":1,"adType":true})", std::nullopt},
        {R"({"adType":1,"aAdInfo":"x"})", std::nullopt},
        {R"({"adType":1,"aAdInfo":[]})", std::nullopt},
        {R"({"adType":1,"aAdInfo":{"a_showId":7}})", std::nullopt},
        {R"({"adType":1,"aAdInfo":{"a_channel":"7"}})", std::nullopt},
        {R"({"adType":1,"aAdInfo":{"a_channel":2.5}})", std::nullopt},
        {R"({"adType":1,"aAdInfo":{"a_channel":false}})", std::nullopt},
        {R"({"adType":1,"aAdInfo":{"a_channel":4294967297}})", std::nullopt},
        {R"({"adType":1,"aAdInfo":{"a_channel":{"x":1}}})", std::nullopt},
        {R"([{"adType":1}])", std::nullopt},
        {R"("text")", std::nullopt},
        {R"(1)", std::nullopt},
        {R"(null)", std::nullopt},
        {R"({"adType":1)", std::nullopt},
        {R"({"adType":1} trailing)", std::nullopt},
        {R"()", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<AddAdCountReq> request = ReadRequestBody<AddAdCountReq>(c.text);
        // This must be fatal: the next branch reads *c.adType whenever a request came back, and
        // that is valid only if the row expects one.
        ASSERT_EQ(request.has_value(), c.adType.has_value());
        if (request) {
            EXPECT_EQ(request->adType, *c.adType);
            // The same rule the game reads its own records by.
            std::optional<AddAdCountReq> record = FromJsonText<AddAdCountReq>(c.text);
            // Checked before the comparison because reading a member of an empty optional is
            // undefined.
            ASSERT_TRUE(record);
            EXPECT_EQ(record->adType, request->adType);
        } else {
            // Refusals must agree too: a text the request reader turns away may not be readable as
            // a record.
            EXPECT_FALSE(FromJsonText<AddAdCountReq>(c.text));
        }
    }
}

TEST(RequestBodyTest, TextMembersTakeOnlyTexts) {
    // One text covers three outcomes: userId is null, openId is a proper text, and other is a
    // member the record does not have.
    std::optional<BindWeChatReq> bind =
        ReadRequestBody<BindWeChatReq>(R"({"userId":null,"openId":"o","other":5})");
    ASSERT_TRUE(bind);
    EXPECT_EQ(bind->openId, "o");
    // The null left the field at its default, the empty text, and did not make the reader refuse
    // the body.
    EXPECT_EQ(bind->userId, "");
    for (const char* text : {R"({"userId":"u","openId":7})", R"({"userId":true,"openId":"o"})",
                             R"({"userId":"u","openId":["o"]})", R"({"userId":{},"openId":"o"})"}) {
        // The wrong member is the second in two texts and the first in the other two, so a reader
        // that checked only one of them would be caught.
        EXPECT_FALSE(ReadRequestBody<BindWeChatReq>(text)) << text;
    }
}

}  // namespace
}  // namespace quox::server
