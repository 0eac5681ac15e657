// The scan-time check of the ad report accepts exactly what the record reader accepts, and
// reads the report's type as the record reader would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/AddAdCountReq.h"
#include "platform/JsonRecord.h"
#include "server/JsonShape.h"

namespace quox::server {
namespace {

TEST(JsonShapeTest, AcceptsWhatTheRecordReaderAccepts) {
    const std::vector<std::string> texts = {
        ToJsonText(AddAdCountReq{1, {}}),
        ToJsonText(AddAdCountReq{2, {}}),
        R"({"adType":1})",
        R"({})",
        R"({"adType":null,"aAdInfo":null})",
        R"({"adType":1,"aAdInfo":{}})",
        R"({"adType":1,"aAdInfo":{"a_showId":"s","a_ecpm":"1.5","a_channel":3}})",
        R"({"adType":1,"aAdInfo":{"a_showId":null}})",
        R"({"adType":1,"extra":[1,{"x":"y"}],"more":{"a":[]}})",
        R"({"adType":1.9})",
        R"({"adType":true})",
        R"({"adType":4294967297})",
        R"({"adType":"1"})",
        R"({"adType":[1]})",
        R"({"adType":{}})",
        R"({"adType":1,"aAdInfo":"x"})",
        R"({"adType":1,"aAdInfo":[]})",
        R"({"adType":1,"aAdInfo":{"a_showId":7}})",
        R"({"adType":1,"aAdInfo":{"a_channel":"7"}})",
        R"({"adType":1,"aAdInfo":{"a_channel":{"x":1}}})",
        R"([{"adType":1}])",
        R"("text")",
        R"(1)",
        R"(null)",
        R"({"adType":1)",
        R"({"adType":1} trailing)",
        R"()",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::optional<AddAdCountReq> record = FromJsonText<AddAdCountReq>(text);
        auto numbers = JsonShape::Of<AddAdCountReq>().Check(text);
        ASSERT_EQ(numbers.has_value(), record.has_value());
        if (record) {
            auto adType = numbers->find("adType");
            const int read = adType == numbers->end() ? 0 : static_cast<int>(adType->second);
            EXPECT_EQ(read, record->adType);
        }
    }
}

}  // namespace
}  // namespace quox::server
