/*
 * Checks the text ciphers behind saves and packages, and the settings that supply their keys.
 * Texts go through encryption and back with keys of 32 and 16 bytes, then bad input and a bad key
 * must give an empty result instead of a text. Settings and the log sink are shared by the whole
 * process, so a test that silences the log or points to an override file undoes this before it
 * ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Log.h"
#include "platform/Settings.h"
#include "save/AES.h"
#include "save/Cryption.h"
#include "save/NoCryption.h"

namespace quox::save_test {

TEST(CryptionTest, RoundTripsAnyUtf8TextWithBothKeyLengths) {
    Cryption save("50716294037158260349172605831942");
    Cryption app("d3f95b62c8a7e1d4");
    // Covers empty text, a text of exactly one 16-byte block, multi-byte characters and a text of
    // many blocks.
    const std::string texts[] = {"", "a", "0123456789abcdef", "{\"NickName\":\"游客12345\"}",
                                 std::string(1000, 'x') + "红包\n\t\"\\"};
    for (Cryption* cipher : {&save, &app}) {
        for (const std::string& text : texts) {
            const std::optional<std::string> cipherText = cipher->ConductEncryption(text);
            ASSERT_TRUE(cipherText);
            // The result is one unbroken line of padded Base64, whose length is a multiple of 4.
            EXPECT_EQ(cipherText->find('\n'), std::string::npos);
            EXPECT_EQ(cipherText->size() % 4, 0u);
            EXPECT_EQ(cipher->ConductDecrypt(*cipherText), text);
        }
    }
    // Each key reads only its own texts.
    EXPECT_FALSE(app.ConductDecrypt(*save.ConductEncryption("secret text")));
}

TEST(CryptionTest, RefusesWhatItDidNotMake) {
    LogCapture log;
    // Keeps the expected errors out of the test output; the capture above still receives them.
    Log::SetSink(nullptr);
    Cryption cipher("d3f95b62c8a7e1d4");
    EXPECT_FALSE(cipher.ConductDecrypt("not base64!"));
    EXPECT_FALSE(cipher.ConductDecrypt("QUJD"));  // Base64 of 3 bytes: not a whole block
    // A key of the wrong length does not fail here: the object exists but refuses to encrypt.
    Cryption badKey("short");
    EXPECT_FALSE(badKey.IsValid());
    EXPECT_FALSE(badKey.ConductEncryption("x"));
    EXPECT_TRUE(log.Contains("cipher key must be 16, 24 or 32 bytes"));
    Log::ResetSink();

    NoCryption none;
    EXPECT_EQ(none.ConductEncryption("红包 text"), "红包 text");
    EXPECT_EQ(none.ConductDecrypt("anything"), "anything");
}

// The shipped keys are part of the save and package formats: a save written by any build
// of the game reads back only with the same key, so these texts must never change.
TEST(CryptionTest, ShippedKeysMakeTheKnownCipherTexts) {
    Settings::Reload();
    const std::optional<std::string> saveKey = Settings::Get("SaveCipherKey");
    ASSERT_TRUE(saveKey);
    // The 11 bytes are padded to one block of 16, which makes 24 Base64 characters.
    EXPECT_EQ(Cryption(*saveKey).ConductEncryption("{\"Money\":1}"), "NhZfn5tA7OX5fEgVVjxoJg==");
    AES::SetCryption(nullptr);
    // This text already fills 16 bytes, so padding adds a whole second block: 32 bytes, or 44
    // characters.
    EXPECT_EQ(AES::Encrypt("{\"TableList\":[]}"), "ENciSjzjNhDdF8oOexnbz58bnpTMFwsuLvateAAlOUI=");
    EXPECT_EQ(AES::Decrypt("ENciSjzjNhDdF8oOexnbz58bnpTMFwsuLvateAAlOUI="), "{\"TableList\":[]}");
}

TEST(SettingsTest, OverrideFileReplacesMembersOneByOne) {
    // The process id keeps test runs at the same time from sharing the file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("quox-settings-" + std::to_string(getpid()) + ".json");
    {
        // The inner scope closes the stream, so the text is on disk before Reload reads it.
        std::ofstream out(file);
        out << R"({"SaveCipherKey": "override-key", "WindowWidth": 540, "Gone": null})";
    }
    ::setenv("QUOX_SETTINGS", file.c_str(), 1);
    Settings::Reload();
    EXPECT_EQ(Settings::Get("SaveCipherKey"), "override-key");
    EXPECT_EQ(Settings::Get("AppCipherKey"), "d3f95b62c8a7e1d4");  // from the shipped file
    EXPECT_EQ(Settings::Get("WindowWidth"), "540");                // numbers as their text
    EXPECT_FALSE(Settings::Get("Gone"));
    EXPECT_FALSE(Settings::Get("NoSuchSetting"));

    LogCapture log;
    Log::SetSink(nullptr);
    {
        std::ofstream out(file);
        out << "[1, 2]";
    }
    Settings::Reload();
    // An array is valid JSON but no set of members, so nothing is overridden and the shipped key
    // is back.
    EXPECT_EQ(Settings::Get("SaveCipherKey"), "50716294037158260349172605831942");
    EXPECT_TRUE(log.Contains("settings file is not a JSON object"));
    Log::ResetSink();

    ::unsetenv("QUOX_SETTINGS");
    // Reads again without the variable, so later tests in this process start from the shipped
    // settings.
    Settings::Reload();
    std::filesystem::remove(file);
}

}  // namespace quox::save_test
