// The Base64 AES table-update package.

#include <gtest/gtest.h>

#include "platform/Crypto.h"
#include "tables/TablePackage.h"

namespace quox {
namespace {

// Round-trips a list of tables through the Base64 and AES package form, then feeds Unpack bodies
// that break at successive stages: Base64 decoding, deciphering and parsing as a table list. The
// error text names the stage that failed, so the cases tell the stages apart. Both tests use the
// same 16-character key.
constexpr std::string_view kKey = "d3f95b62c8a7e1d4";

TEST(TablePackageTest, PackedTablesOpenAgainInOrder) {
    TableJson tables;
    tables.TableList.push_back({"Hero", R"([{"Level":1,"Name":"木·哨兵"}])"});
    tables.TableList.push_back({"Text", "a=b\nc=d=e\n"});
    auto body = TablePackage::Pack(tables, kKey);
    ASSERT_TRUE(body);
    auto cipher = crypto::Base64Decode(*body);
    ASSERT_TRUE(cipher);
    // AES works in 16-byte blocks, so the decoded body must be a whole number of them.
    EXPECT_EQ(cipher->size() % 16, 0u);

    auto opened = TablePackage::Unpack(*body, kKey);
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->TableList.size(), 2u);
    EXPECT_EQ(opened->TableList[0].TableName, "Hero");
    EXPECT_EQ(opened->TableList[0].TableValue, tables.TableList[0].TableValue);
    EXPECT_EQ(opened->TableList[1].TableValue, "a=b\nc=d=e\n");
}

TEST(TablePackageTest, BodiesThatAreNotPackagesAreRefused) {
    // Valid JSON under the right key, but TableList is a string, so it gets as far as the shape
    // check.
    const std::string notTables =
        crypto::Base64Encode(*crypto::AesEcbEncrypt(kKey, R"({"TableList":"no"})"));
    const std::string notJson = crypto::Base64Encode(*crypto::AesEcbEncrypt(kKey, "plain words"));
    const std::string otherKey = *TablePackage::Pack({}, "0123456789abcdef");
    struct Case {
        std::string body;
        const char* why;
    };
    const Case cases[] = {
        {"not base64 at all!", "the package is not Base64 text"},
        {crypto::Base64Encode("short"), "the package does not decipher with the app key"},
        {otherKey, "the package does not decipher with the app key"},
        {notJson, "the package is not a table list"},
        {notTables, "the package is not a table list"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(TablePackage::Unpack(c.body, kKey, &error)) << c.why;
        EXPECT_TRUE(error.starts_with(c.why)) << error;
    }
    // Nine characters is not an AES key length, so Pack returns nothing.
    EXPECT_FALSE(TablePackage::Pack({}, "short key"));
}

}  // namespace
}  // namespace quox
