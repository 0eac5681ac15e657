/*
 * Passes text through one process-wide ICryption, which is built from the configured key on first
 * use and then kept.
 */
#include "save/AES.h"

#include "platform/Log.h"
#include "platform/Settings.h"
#include "save/Cryption.h"

namespace quox {

namespace {

std::unique_ptr<ICryption>& Holder() {
    static std::unique_ptr<ICryption> cryption;
    return cryption;
}

}  // namespace

std::string AES::Key() {
    std::optional<std::string> key = Settings::Get("AppCipherKey");
    if (!key) {
        Log::Error("setting AppCipherKey is missing: the app cipher cannot work");
        return "";
    }
    return *key;
}

ICryption& AES::Cryption() {
    std::unique_ptr<ICryption>& cryption = Holder();
    // The setting is read only when the holder is empty, so a changed key takes effect after
    // SetCryption(nullptr). A missing key gives "", with which the Cryption answers none to every
    // call.
    if (!cryption) {
        cryption = std::make_unique<quox::Cryption>(Key());
    }
    return *cryption;
}

std::optional<std::string> AES::Encrypt(std::string_view input) {
    return Cryption().ConductEncryption(input);
}

std::optional<std::string> AES::Decrypt(std::string_view input) {
    return Cryption().ConductDecrypt(input);
}

void AES::SetCryption(std::unique_ptr<ICryption> cryption) {
    Holder() = std::move(cryption);
}

}  // namespace quox
