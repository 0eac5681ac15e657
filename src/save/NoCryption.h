#pragma once
// The pass-through cipher: both operations return their input.

#include "save/ICryption.h"

namespace quox {

class NoCryption final : public ICryption {
public:
    // input unchanged.
    std::optional<std::string> ConductEncryption(std::string_view input) override {
        return std::string(input);
    }
    // input unchanged.
    std::optional<std::string> ConductDecrypt(std::string_view input) override {
        return std::string(input);
    }
};

}  // namespace quox
