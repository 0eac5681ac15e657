#pragma once
// The app-wide cipher of the table-update package and of the identity service's secret: a
// Cryption whose 16-character key is the setting "AppCipherKey" (assets/settings.json).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "save/ICryption.h"

namespace quox {

class AES {
public:
    // Enciphers with the app-wide cipher; none when it cannot.
    static std::optional<std::string> Encrypt(std::string_view input);
    // Deciphers with the app-wide cipher; none for a text it did not make.
    static std::optional<std::string> Decrypt(std::string_view input);
    // The app-wide key: the setting "AppCipherKey" ("" and an error line when it is missing).
    static std::string Key();
    // Replaces the app-wide cipher (tests, tools); nullptr goes back to the setting's key.
    static void SetCryption(std::unique_ptr<ICryption> cryption);

private:
    static ICryption& Cryption();
};

}  // namespace quox
