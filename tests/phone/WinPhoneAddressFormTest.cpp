// The address form: what each input accepts, the tips of refused and missing values, the
// three values stored in the player record, and none of them ever in a log line.
#include <gtest/gtest.h>

#include <string>

#include "cashout/CashoutTestSupport.h"
#include "features/phone/WinPhoneAddressForm.h"
#include "features/phone/WinPhoneView.h"
#include "platform/InputField.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "ui/TipsView.h"

namespace quox {
namespace {

using Form = WinPhoneAddressForm;

// Runs the three static checks through one table and compares value and tip for each text. Outer
// blanks are trimmed from a name or an address but refuse a phone number, whose inner spaces and
// hyphens are dropped instead. The edges are in the table: a name of 21 letters is refused, and an
// address passes at 12 characters but fails at 11 and at 101.
TEST(WinPhoneAddressCheckTest, EachInputAcceptsItsOwnShape) {
    struct Case {
        // A plain function pointer, so the checks have to stay static members with the same
        // signature.
        Form::Checked (*check)(std::string_view);
        std::string text;
        std::string kept;  // empty: refused
        const char* tip;
    };
    const std::string address = "浙江省杭州市西湖区文三路100号";
    const Case cases[] = {
        {&Form::CheckName, "张三", "张三", nullptr},
        {&Form::CheckName, "  欧阳 娜娜 ", "欧阳 娜娜", nullptr},
        {&Form::CheckName, "阿卜杜·热合曼", "阿卜杜·热合曼", nullptr},
        {&Form::CheckName, "Li Lei", "Li Lei", nullptr},
        {&Form::CheckName, "", "", Form::TipName},
        {&Form::CheckName, "   ", "", Form::TipName},
        {&Form::CheckName, "张三1", "", Form::TipBadName},
        {&Form::CheckName, "·张三", "", Form::TipBadName},
        {&Form::CheckName, "张  三", "", Form::TipBadName},
        {&Form::CheckName, "<b>张三", "", Form::TipBadName},
        {&Form::CheckName, std::string(21, 'a'), "", Form::TipBadName},
        {&Form::CheckName, "\xE5\xBC", "", Form::TipBadName},  // cut UTF-8
        {&Form::CheckPhone, "13812345678", "13812345678", nullptr},
        {&Form::CheckPhone, "199 1234 5678", "19912345678", nullptr},
        {&Form::CheckPhone, "138-1234-5678", "13812345678", nullptr},
        {&Form::CheckPhone, "1381234567", "", Form::TipBadPhone},    // 10 digits
        {&Form::CheckPhone, "138123456789", "", Form::TipBadPhone},  // 12 digits
        {&Form::CheckPhone, "12812345678", "", Form::TipBadPhone},   // 12… is no mobile
        {&Form::CheckPhone, "23812345678", "", Form::TipBadPhone},
        {&Form::CheckPhone, "+8613812345678", "", Form::TipBadPhone},
        {&Form::CheckPhone, "1381234567a", "", Form::TipBadPhone},
        {&Form::CheckPhone, " 13812345678", "", Form::TipBadPhone},
        {&Form::CheckPhone, "", "", Form::TipBadPhone},
        {&Form::CheckAddress, address, address, nullptr},
        {&Form::CheckAddress, " " + address + " ", address, nullptr},
        {&Form::CheckAddress, "北京市海淀区中关村大街一", "北京市海淀区中关村大街一", nullptr},
        {&Form::CheckAddress, "北京市海淀区中关村大街", "", Form::TipBadAddress},  // 11
        {&Form::CheckAddress, "", "", Form::TipBadAddress},
        {&Form::CheckAddress, "浙江省杭州市\n西湖区文三路100号", "", Form::TipBadAddress},
        {&Form::CheckAddress, "浙江省杭州市\u202E西湖区文三路100号", "", Form::TipBadAddress},
        {&Form::CheckAddress, std::string(101, 'a'), "", Form::TipBadAddress},
    };
    for (const Case& c : cases) {
        const Form::Checked checked = c.check(c.text);
        // A refusal is folded to an empty string here, so this line alone can't tell a refusal
        // from an accepted empty value; the next one can.
        EXPECT_EQ(checked.value.value_or(""), c.kept) << c.text;
        EXPECT_EQ(checked.value.has_value(), !c.kept.empty()) << c.text;
        // STREQ takes two null pointers as equal, which is how an accepted text shows that it
        // carries no tip.
        EXPECT_STREQ(checked.tip, c.tip) << c.text;
    }
}

// Opens the phone screen and then its address form before each test, and keeps pointers to both
// for the test body.
class WinPhoneAddressFormTest : public cashout_test::CashoutFixture {
protected:
    void SetUp() override {
        CashoutFixture::SetUp();
        WinPhoneView::Show(Context(), {});
        // The panel is reached through the opened view, so Show has to come first and the button
        // click after it.
        view = &Screen<WinPhoneView>(WinPhoneView::UiName);
        form = view->AddressPanel;
        view->AddressBtn->onClick.Invoke();
        Frame();
    }
    // Types text into field and leaves it, as the player does.
    void Type(InputField* field, const std::string& text) {
        // Focus comes before the text and EndEdit after it, because leaving the field is what
        // brings up a refusal's tip. A failed ASSERT returns from this helper only; the test
        // itself runs on.
        ASSERT_TRUE(field->Focus());
        field->SetText(text);
        field->EndEdit();
        Frame();
    }
    // Reads the text of the latest tip, so each expectation follows directly on the step that
    // raises it.
    std::string Toast() { return game->GetTipsView().TipsText->text; }

    WinPhoneView* view = nullptr;
    WinPhoneAddressForm* form = nullptr;
};

TEST_F(WinPhoneAddressFormTest, BadInputIsRefusedAndGoodInputStoredWithoutALogLine) {
    ASSERT_TRUE(Shown(form));
    EXPECT_EQ(form->NameInput->GetText(), "");
    Type(form->NameInput, "王小明");
    Type(form->PhoneInput, "1381234567");
    EXPECT_EQ(Toast(), Form::TipBadPhone);
    Type(form->AddressInput, "上海市浦东新区");
    EXPECT_EQ(Toast(), Form::TipBadAddress);
    // The refused phone number and address count as missing now, so saving answers with the
    // missing-value tip. Both are missing, and the phone number is reported first.
    form->SaveBtn->onClick.Invoke();
    EXPECT_EQ(Toast(), Form::TipPhone);
    // The name was valid, yet nothing of it is stored: a save takes the three values together or
    // leaves the record as it was.
    EXPECT_EQ(Player().AddressList, (std::vector<std::string>{"", "", ""}));

    // The name isn't typed again; the form still holds it from before the failed save.
    Type(form->PhoneInput, "139 0000 1111");
    form->SaveBtn->onClick.Invoke();
    EXPECT_EQ(Toast(), Form::TipAddress);
    Type(form->AddressInput, "上海市浦东新区世纪大道1号");
    form->SaveBtn->onClick.Invoke();
    EXPECT_EQ(Toast(), Form::TipSaved);
    Frame();
    // The phone number is stored as bare digits, without the spaces it was typed with.
    EXPECT_EQ(Player().AddressList,
              (std::vector<std::string>{"王小明", "13900001111", "上海市浦东新区世纪大道1号"}));
    EXPECT_EQ(store->GetString("Player_Quox").value_or("").find("13900001111"), std::string::npos)
        << "the record is stored enciphered";
    // The fragments cover both spellings of the number: the first seven digits as stored, and the
    // spaced ending as typed.
    for (const char* secret : {"王小明", "1390000", "世纪大道", "0000 1111"}) {
        EXPECT_FALSE(log.Has(secret)) << "logged: " << secret;
    }

    // Opening again shows the stored values; a refused edit is not kept.
    form->Close();
    form->Open();
    EXPECT_EQ(form->PhoneInput->GetText(), "13900001111");
    Type(form->NameInput, "王小明2");
    EXPECT_EQ(Toast(), Form::TipBadName);
    // The save follows straight after the refusal, so a refused text still held by the form would
    // show up in the record.
    form->SaveBtn->onClick.Invoke();
    EXPECT_EQ(Player().AddressList[0], "王小明");
}

}  // namespace
}  // namespace quox
