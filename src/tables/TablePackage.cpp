/*
 * Turns a table list into package text and back: JSON text, AES ciphertext, Base64, then the same
 * steps undone in reverse with the same key. A failing step ends the call with an empty optional.
 */
#include "tables/TablePackage.h"

#include "platform/Crypto.h"

namespace quox {

std::optional<std::string> TablePackage::Pack(const TableJson& tables, std::string_view key) {
    auto cipher = crypto::AesEcbEncrypt(key, ToJsonText(tables));
    if (!cipher)
        return std::nullopt;
    return crypto::Base64Encode(*cipher);
}

std::optional<TableJson> TablePackage::Unpack(std::string_view body, std::string_view key,
                                              std::string* error) {
    // Shared exit of the three failing steps; error may be null, and it is left untouched on
    // success.
    auto fail = [&](std::string why) -> std::optional<TableJson> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    auto cipher = crypto::Base64Decode(body);
    if (!cipher)
        return fail("the package is not Base64 text");
    auto plain = crypto::AesEcbDecrypt(key, *cipher);
    if (!plain)
        return fail("the package does not decipher with the app key");
    std::string parseError;
    auto tables = FromJsonText<TableJson>(*plain, &parseError);
    if (!tables)
        return fail("the package is not a table list: " + parseError);
    return tables;
}

}  // namespace quox
