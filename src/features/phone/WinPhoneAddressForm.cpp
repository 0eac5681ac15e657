/*
 * Checks, keeps and stores three personal values. Text from an input or from the record goes
 * through the field's check, and only an accepted, normalised value reaches the kept strings
 * _name, _phone and _address. Open fills the inputs and the kept strings from the record, Leave
 * updates one kept string when its input is left, and Save writes the kept strings back, never the
 * raw input text. An empty kept string therefore means "missing or refused". The name and address
 * checks work on code points, so their limits count characters and not bytes.
 */
#include "features/phone/WinPhoneAddressForm.h"

#include <vector>

#include "core/Look.h"
#include "platform/InputField.h"
#include "save/PlayerData.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

constexpr Color FieldBody{255, 255, 255, 255};

// The code points of text, or none when it is not well-formed UTF-8.
std::optional<std::u32string> Decode(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an impossible lead. The bounds test that follows keeps the loop over the continuation
        // bytes inside text.
        const size_t length = lead < 0x80         ? 1
                              : (lead >> 5) == 6  ? 2
                              : (lead >> 4) == 14 ? 3
                              : (lead >> 3) == 30 ? 4
                                                  : 0;
        if (length == 0 || i + length > text.size()) {
            return std::nullopt;
        }
        // The mask strips the length bits: 0x7F >> 3 = 0x0F for a three-byte lead. Bytes E4 B8 AD
        // start as 4, become 0x138 and then 0x4E2D.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Indexed by length: the least code point that needs that many bytes. C0 80 decodes to 0,
        // which is below 0x80, so this overlong form is refused, as are surrogates and values
        // above 0x10FFFF.
        constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return std::nullopt;
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

// The reverse of Decode. It does no checking of its own and relies on code points that Decode has
// already accepted; a surrogate passed in here would come out as malformed UTF-8.
std::string Encode(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;  // 0x3000: the full-width blank
}

// Strips blanks at both ends only; a text of nothing but blanks becomes empty. Blanks inside are
// left for the caller to judge.
std::u32string Trim(std::u32string text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.erase(text.begin());
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.pop_back();
    }
    return text;
}

bool IsNameLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           (c >= 0x4E00 && c <= 0x9FFF) ||  // CJK unified ideographs
           (c >= 0x3400 && c <= 0x4DBF);    // extension A
}

// Control characters, line breaks, and the invisible format and private-use characters.
bool IsPrintable(char32_t c) {
    // True for characters outside the listed ranges. The range 0x200B to 0x200F includes the
    // zero-width joiner, so an emoji built with it is refused too.
    return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0x2028 && c != 0x2029 &&
           !(c >= 0x200B && c <= 0x200F) && !(c >= 0x202A && c <= 0x202E) &&
           !(c >= 0x2060 && c <= 0x206F) && c != 0xFEFF && !(c >= 0xE000 && c <= 0xF8FF);
}

}  // namespace

WinPhoneAddressForm::Checked WinPhoneAddressForm::CheckName(std::string_view text) {
    const std::optional<std::u32string> decoded = Decode(text);
    if (!decoded) {
        return {std::nullopt, TipBadName};
    }
    // Trimming comes before the empty and length tests, so blanks alone give TipName, and outer
    // blanks do not count towards NameMax.
    const std::u32string name = Trim(*decoded);
    if (name.empty()) {
        return {std::nullopt, TipName};
    }
    if (name.size() > static_cast<size_t>(NameMax)) {
        return {std::nullopt, TipBadName};
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const char32_t c = name[i];
        const bool joiner = c == U'·' || c == U' ';
        // A joiner needs a letter on both sides, which rules out one at either end and two in a
        // row: "Li Na" passes, "Li  Na" does not. The index tests come first, so name[i - 1] and
        // name[i + 1] are never read out of range. A full-width blank inside a name is no joiner
        // and is refused.
        const bool between =
            i > 0 && i + 1 < name.size() && IsNameLetter(name[i - 1]) && IsNameLetter(name[i + 1]);
        if (joiner ? !between : !IsNameLetter(c)) {
            return {std::nullopt, TipBadName};
        }
    }
    return {Encode(name), nullptr};
}

// Works on bytes without decoding, because everything it accepts is ASCII; full-width digits are
// refused with the rest. A separator before the first digit or as the last character is refused,
// and several in a row are skipped.
WinPhoneAddressForm::Checked WinPhoneAddressForm::CheckPhone(std::string_view text) {
    std::string digits;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        } else if ((c == ' ' || c == '-') && !digits.empty() && i + 1 < text.size()) {
            continue;
        } else {
            return {std::nullopt, TipBadPhone};
        }
    }
    // The length test comes first, so digits[0] and digits[1] exist when they are read. The result
    // holds the digits alone, without separators.
    if (digits.size() != static_cast<size_t>(PhoneLength) || digits[0] != '1' || digits[1] < '3') {
        return {std::nullopt, TipBadPhone};
    }
    return {digits, nullptr};
}

WinPhoneAddressForm::Checked WinPhoneAddressForm::CheckAddress(std::string_view text) {
    const std::optional<std::u32string> decoded = Decode(text);
    if (!decoded) {
        return {std::nullopt, TipBadAddress};
    }
    const std::u32string address = Trim(*decoded);
    // Counted in code points after trimming: twelve Chinese characters are 36 bytes but just reach
    // AddressMin. An empty address falls under the same test and gets TipBadAddress.
    if (address.size() < static_cast<size_t>(AddressMin) ||
        address.size() > static_cast<size_t>(AddressMax)) {
        return {std::nullopt, TipBadAddress};
    }
    for (const char32_t c : address) {
        if (!IsPrintable(c)) {
            return {std::nullopt, TipBadAddress};
        }
    }
    return {Encode(address), nullptr};
}

WinPhoneAddressForm::WinPhoneAddressForm(const GameContext& ctx, std::string name)
    : Node(std::move(name)), _ctx(ctx) {
    size = Look::ScreenSize;
    AddBackdrop(*this, "Dim", Look::ScreenSize, Palette::PopupDim);
    auto [frame, body] = AddFramedPanel(*this, "Frame", "Body", {0, 60}, {600, 640}, 6,
                                        Palette::PopupFrame, Palette::PopupBody);
    (void)body;
    AddText(frame, "Title", "收货地址", {0, 270}, {400, 60}, 36, Palette::PopupAmount,
            TextAlign::Center, true);
    CloseBtn = &AddCloseButton(frame, "CloseBtn", {262, 282}, 56);
    struct Row {
        const char* label;
        const char* field;
        const char* placeholder;
        float y;
        int limit;
    };
    // The row order is the order of fields[] below. The phone limit is PhoneLength + 2 = 13, room
    // for a number grouped 3-4-4 with two separators; CheckPhone drops them again.
    const Row rows[] = {
        {"姓名", "NameInput", "收货人姓名", 170, NameMax},
        {"手机号", "PhoneInput", "11位手机号码", 60, PhoneLength + 2},
        {"地址", "AddressInput", "省市区街道门牌号", -50, AddressMax},
    };
    InputField* fields[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        AddText(frame, std::string(rows[i].field) + "Label", rows[i].label, {-200, rows[i].y},
                {130, 50}, 28, Palette::PopupNote, TextAlign::Left, true);
        auto& field = frame.Add<InputField>(rows[i].field);
        field.position = {70, rows[i].y};
        field.size = {380, 64};
        field.color = FieldBody;
        field.placeholder = rows[i].placeholder;
        field.characterLimit = rows[i].limit;
        field.fontSize = 26;
        fields[i] = &field;
    }
    NameInput = fields[0];
    PhoneInput = fields[1];
    AddressInput = fields[2];
    AddText(frame, "Note", "仅用于寄送实物奖品", {0, -140}, {500, 40}, 22, Palette::PopupLink);
    SaveBtn = &AddFlatButton(frame, "SaveBtn", "保存", {0, -230}, {260, 84}, Palette::PopupHeader);
    SetActive(false);
}

// Each input is tied to its own kept string and check here. The pairs must match those in Open, or
// a value would be tested by one rule when loaded and by another when edited.
void WinPhoneAddressForm::OnCreate() {
    Node::OnCreate();
    CloseBtn->onClick.AddListener([this] { Close(); });
    SaveBtn->onClick.AddListener([this] { Save(); });
    NameInput->onEndEdit.AddListener(
        [this](const std::string&) { Leave(*NameInput, _name, &CheckName); });
    PhoneInput->onEndEdit.AddListener(
        [this](const std::string&) { Leave(*PhoneInput, _phone, &CheckPhone); });
    AddressInput->onEndEdit.AddListener(
        [this](const std::string&) { Leave(*AddressInput, _address, &CheckAddress); });
}

void WinPhoneAddressForm::Leave(InputField& field, std::string& kept,
                                Checked (*check)(std::string_view)) {
    const Checked checked = check(field.GetText());
    if (checked.value) {
        kept = *checked.value;
        return;
    }
    // A refused value also drops the one kept before it, so Save cannot store an older value while
    // the input shows a different text.
    kept.clear();
    _ctx.Toast(checked.tip);
}

// Reloads from the record on each call, which discards edits left unsaved when the form was
// closed.
void WinPhoneAddressForm::Open() {
    const PlayerData* player = _ctx.Player();
    const std::vector<std::string> stored =
        player != nullptr ? player->AddressList : std::vector<std::string>();
    // A missing player record or a list shorter than three entries yields empty strings, so a
    // first visit opens an empty form.
    auto entry = [&](size_t i) { return i < stored.size() ? stored[i] : std::string(); };
    struct Field {
        InputField* input;
        std::string* kept;
        Checked (*check)(std::string_view);
    };
    const Field fields[] = {{NameInput, &_name, &CheckName},
                            {PhoneInput, &_phone, &CheckPhone},
                            {AddressInput, &_address, &CheckAddress}};
    for (size_t i = 0; i < 3; ++i) {
        const std::string value = entry(i);
        fields[i].input->SetText(value, false);
        // Stored values are checked again, without a tip. One that no longer passes stays visible
        // in its input but is kept as empty, so Save asks for it until it is corrected.
        const Checked checked = fields[i].check(value);
        *fields[i].kept = checked.value.value_or(std::string());
    }
    SetActive(true);
}

void WinPhoneAddressForm::Close() {
    SetActive(false);
}

void WinPhoneAddressForm::Save() {
    // Editing is ended before the kept strings are read, because they change only in Leave and
    // Open and not while the user types.
    for (InputField* field : {NameInput, PhoneInput, AddressInput}) {
        field->EndEdit();
    }
    const char* missing = _name.empty()      ? TipName
                          : _phone.empty()   ? TipPhone
                          : _address.empty() ? TipAddress
                                             : nullptr;
    if (missing != nullptr) {
        _ctx.Toast(missing);
        return;
    }
    PlayerData* player = _ctx.Player();
    if (player == nullptr) {
        return;
    }
    // The order name, phone, address is the stored format: Open reads the entries back by the same
    // positions. The form stays open after saving.
    player->AddressList = {_name, _phone, _address};
    _ctx.SavePlayer();
    _ctx.Toast(TipSaved);
}

}  // namespace quox
