#pragma once
// What the lower layers ask of the presentation shell, as interfaces: the language texts,
// the toast and the input mask. The shell's services implement them and the builder of the
// game passes them to the services that need them, so the online services never reach up
// into the shell.

#include <string>
#include <string_view>
#include <vector>

#include "core/StringFormat.h"

namespace quox {

// The language texts (LocalizationManager).
class ITexts {
public:
    virtual ~ITexts() = default;
    // The display text of key (the key itself when unknown).
    virtual std::string GetString(std::string_view key) const = 0;
    // The text of key with {0}, {1}, … filled in.
    virtual std::string GetStringFormat(std::string_view key,
                                        const std::vector<FormatArg>& pars) const = 0;
};

// The toast (TipsView).
class IToast {
public:
    virtual ~IToast() = default;
    // Shows text.
    virtual void Show(const std::string& text) = 0;
    // Shows the text of key with {0}, {1}, … filled in.
    virtual void ShowByKey(std::string_view key, const std::vector<FormatArg>& pars = {}) = 0;
};

// The full-screen input blocker (Mask).
class IInputMask {
public:
    virtual ~IInputMask() = default;
    virtual void ShowMask() = 0;
    virtual void HideMask() = 0;
};

}  // namespace quox
