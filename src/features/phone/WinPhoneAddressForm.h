#pragma once
// The address form of the phone lottery: a name, a mainland mobile number and a postal
// address for sending a physical prize. Each input is checked when it is left (a refused
// value shows its tip and is not kept); the save button writes the three kept values into
// the player record's AddressList. The values are personal: nothing here logs them.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Node.h"

namespace quox {

class Button;
class Image;
class InputField;
struct GameContext;

class WinPhoneAddressForm : public Node {
public:
    static constexpr int NameMax = 20;      // characters
    static constexpr int AddressMin = 12;   // characters
    static constexpr int AddressMax = 100;  // characters
    static constexpr int PhoneLength = 11;  // digits

    // The tips (the form's own texts).
    static constexpr const char* TipName = "请输入名字";
    static constexpr const char* TipBadName = "请输入正确的名字";
    static constexpr const char* TipBadPhone = "请输入正确的手机号";
    static constexpr const char* TipBadAddress = "请输入正确的地址";
    static constexpr const char* TipPhone = "请输入手机号";
    static constexpr const char* TipAddress = "请输入地址";
    static constexpr const char* TipSaved = "保存成功";

    // A checked value: the form it is kept in, or the tip that refuses it.
    struct Checked {
        std::optional<std::string> value;
        const char* tip = nullptr;
    };
    // A name: 1–20 letters (Chinese or Latin) with "·" or single blanks between them,
    // trimmed; empty gives TipName, anything else refused TipBadName.
    static Checked CheckName(std::string_view text);
    // A mainland mobile number 1[3-9] and nine more digits; blanks and "-" between digits
    // are dropped. Anything else gives TipBadPhone.
    static Checked CheckPhone(std::string_view text);
    // An address of 12–100 printable characters on one line, trimmed; TipBadAddress else.
    static Checked CheckAddress(std::string_view text);

    // The form, hidden, on the services of ctx.
    explicit WinPhoneAddressForm(const GameContext& ctx, std::string name = "AddressPanel");

    InputField* NameInput = nullptr;
    InputField* PhoneInput = nullptr;
    InputField* AddressInput = nullptr;
    Button* SaveBtn = nullptr;
    Button* CloseBtn = nullptr;

    // Fills the inputs from the player record's AddressList and shows the form.
    void Open();
    // Hides the form.
    void Close();
    // The save button: the kept values are checked in the order name, phone, address; when
    // all are there they replace AddressList, the record is saved and "保存成功" shown.
    void Save();

protected:
    void OnCreate() override;

private:
    void Leave(InputField& field, std::string& kept, Checked (*check)(std::string_view));

    const GameContext& _ctx;
    std::string _name;
    std::string _phone;
    std::string _address;
};

}  // namespace quox
