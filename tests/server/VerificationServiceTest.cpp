// The verification and risk-control services in-process, on a clock the test sets and an
// identity store in a temporary SQLite file: signatures, submissions, the age, what is kept,
// log-in reports and the risk block lists. Forms are signed by the game's own code.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "online/IDInfo.h"
#include "online/IdAuthentic.h"
#include "online/RiskInfo.h"
#include "platform/Clock.h"
#include "platform/Crypto.h"
#include "platform/JsonRecord.h"
#include "server/IdCard.h"
#include "server/IdentityStore.h"
#include "server/RiskService.h"
#include "server/ServerCrypto.h"
#include "server/ServerProcess.h"
#include "server/SqliteGameStore.h"
#include "server/VerificationService.h"

namespace quox::server {
namespace {

using server_test::TempDir;

// SetUp gives the services this secret and Signed uses it by default, so a form from Signed passes
// the signature check unless a test says otherwise.
constexpr const char* kSecret = "quox-reference-app-secret";
constexpr const char* kHashKey = "verification-test-hashing-key";
constexpr const char* kAdultCard = "11010519491231002X";  // born 1949-12-31
// On the fixture's clock this player is 17 and turns 18 the next day, which the age tests rely on.
constexpr const char* kMinorCard = "110101200801154610";  // born 2008-01-15
constexpr int kBadSignature = static_cast<int>(EServiceCode::BadSignature);
constexpr int kBadForm = static_cast<int>(EServiceCode::BadForm);

// The result is the form with "&sign=" and the signature at its end. The form is not checked, so
// broken forms can be signed as well and reach the checks behind the signature.
std::string Signed(const std::string& form, const std::string& secret = kSecret) {
    return IdAuthentic::GetSendStr(form, secret);
}
// The player is inserted as it is, without encoding, so tests can pass an empty one or one with a
// plus or a percent sign.
std::string QueryForm(const std::string& player) {
    return "app_id=10086&player_id=" + player + "&sub_app_id=1&time=1767258000&sub_pack_id=desk";
}
std::string AuthForm(const std::string& player, const std::string& name, const std::string& card) {
    return "app_id=10086&id_card=" + card + "&player_id=" + player + "&real_name=" + name +
           "&sub_app_id=1&sub_pack_id=desk";
}
std::string LoginForm(const std::string& player, const std::string& pi) {
    return "app_id=10086&pi=" + pi + "&player_id=" + player + "&sub_app_id=1&time=1767258000";
}
// The check type defaults to 2, which is plainly accepted; 1 is accepted as a new player and 3 is
// refused.
std::string RiskForm(const std::string& account, const std::string& device,
                     const std::string& checkType = "2") {
    return "account=" + account +
           "&analytic_channel=2001&app_id=10086&channel_id=1001&check_type=" + checkType +
           "&device_id=" + device + "&package_name=com.quox.desktop&sub_app_id=1&sub_pack_id=desk";
}

// The answer as the game reads it; code -1 when it does not read.
CheckIDResp Read(const ServiceReply& reply) {
    return FromJsonText<CheckIDResp>(reply.body).value_or(CheckIDResp{-1, std::nullopt, ""});
}

// Every value of the identities table, as text.
std::string DumpIdentities(const std::string& path) {
    // A connection of its own, read-only, shows what has been committed to the file and not what
    // the store may hold in memory. The dump is empty when the table has no rows, and also when it
    // cannot be read.
    sqlite3* db = nullptr;
    std::string dump;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM identities", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const unsigned char* text = sqlite3_column_text(statement, c);
                // SQLite returns a null pointer for an SQL NULL, and appending that to a string is
                // undefined, hence the check. Integer columns come back converted to text.
                dump += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
                dump += '|';
            }
            dump += '\n';
        }
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one. Finalizing a null statement does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return dump;
}

class VerificationServiceTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so the tests can use store and service without
    // checking them. The service is built on *store, so a test that reopens the store builds a new
    // service too.
    void SetUp() override {
        std::string error;
        store = IdentityStore::OpenSqlite(db, kHashKey, &error);
        ASSERT_TRUE(store) << error;
        service = std::make_unique<VerificationService>(*store, kSecret, kHashKey);
    }

    CheckIDResp Query(const std::string& player) {
        return Read(service->QueryRealName(Signed(QueryForm(player))));
    }
    CheckIDResp Submit(const std::string& player, const std::string& name,
                       const std::string& card) {
        return Read(service->RealNameAuth(Signed(AuthForm(player, name, card))));
    }

    // Member order matters. The clock exists before the scope that refers to it, and db is built
    // from dir. On the way out the service goes before the store, and the store closes its file
    // before the folder is removed.
    ManualClock clock{DateTime::From(2026, 1, 14, 10, 0, 0)};
    ScopedClock scoped{clock};
    TempDir dir;
    std::string db = dir.File("game.db");
    std::unique_ptr<IdentityStore> store;
    std::unique_ptr<VerificationService> service;
};

// Each endpoint gets the same set of badly signed bodies and has to answer all of them alike, in
// the code, the log result and the empty player, and then has to let the rightly signed form
// through.
TEST_F(VerificationServiceTest, EveryEndpointRefusesAFormItsSecretDidNotSign) {
    RiskService risk(kSecret, {}, {});
    VerificationService noSecret(*store, "", kHashKey);
    using Endpoint = std::function<ServiceReply(const std::string&)>;
    struct Target {
        const char* name;
        std::string form;
        Endpoint call;
    };
    const std::vector<Target> targets = {
        {"query", QueryForm("p1"), [&](const std::string& b) { return service->QueryRealName(b); }},
        {"auth", AuthForm("p1", "张三", kAdultCard),
         [&](const std::string& b) { return service->RealNameAuth(b); }},
        {"login", LoginForm("p1", "pi"),
         [&](const std::string& b) { return service->LoginReport(b); }},
        {"risk", RiskForm("p1", "dev"), [&](const std::string& b) { return risk.RiskControl(b); }},
    };
    for (const Target& target : targets) {
        const std::string good = Signed(target.form);
        // The offset 6 is the length of "&sign=", which leaves the bare signature for the cases
        // below to put back in other ways.
        const std::string sign = good.substr(good.rfind("&sign=") + 6);
        std::string upper = sign;
        for (char& c : upper) {
            // The cast is needed because toupper is undefined for negative values, which a plain
            // char may hold.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        std::string tampered = good;
        // The position is searched for because the risk form begins with its account. The offset 7
        // skips "app_id=", so the 1 of 10086 is the character replaced.
        tampered[tampered.find("app_id=10086") + 7] = '2';  // app_id=20086 under the old sign
        // Two cases carry the right signature in the wrong shape: in upper case, so the comparison
        // must respect case, and twice, so a repeated member is refused even when both copies
        // agree.
        const std::vector<std::pair<const char*, std::string>> bad = {
            {"another secret", Signed(target.form, "other-secret")},
            {"no secret", Signed(target.form, "")},
            {"no sign", target.form},
            {"empty sign", target.form + "&sign="},
            {"tampered", tampered},
            {"upper-case sign", target.form + "&sign=" + upper},
            {"sign twice", good + "&sign=" + sign},
            {"empty body", ""},
        };
        for (const auto& [what, body] : bad) {
            const ServiceReply reply = target.call(body);
            // RiskInfo reads the code of the verification answers too, so one check serves all
            // four endpoints.
            const std::optional<RiskInfo> answer = FromJsonText<RiskInfo>(reply.body);
            ASSERT_TRUE(answer) << target.name << " / " << what << ": " << reply.body;
            EXPECT_EQ(answer->code, kBadSignature) << target.name << " / " << what;
            EXPECT_EQ(reply.result, "refused:bad-signature") << target.name << " / " << what;
            EXPECT_EQ(reply.player, "") << "an unsigned form names nobody in the log";
        }
        const std::optional<RiskInfo> accepted = FromJsonText<RiskInfo>(target.call(good).body);
        ASSERT_TRUE(accepted);
        // Only the bad-signature code is ruled out, because passing the signature is not yet
        // success: the log-in form names a player who was never verified and is refused later for
        // that.
        EXPECT_NE(accepted->code, kBadSignature) << target.name;
    }
    // A service without a secret trusts nothing, not even a form signed with the empty one.
    const ServiceReply refused = noSecret.QueryRealName(Signed(QueryForm("p1"), ""));
    EXPECT_EQ(Read(refused).code, kBadSignature);
    // The client sees the same code as for any bad signature; only the result, meant for the log,
    // tells the operator that the secret is missing.
    EXPECT_EQ(refused.result, "refused:no-app-secret");
    EXPECT_EQ(RiskService("", {}, {}).RiskControl(Signed(RiskForm("a", "d"), "")).result,
              "refused:no-app-secret");
}

TEST_F(VerificationServiceTest, ASignedFormMustNameEveryMemberOnce) {
    // A repeated player is refused even though one of the two values could be picked, and an empty
    // player counts as missing. A time has to be a plain number, so "12:00" and "-5" both fail.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no time", "app_id=10086&player_id=p1&sub_app_id=1&sub_pack_id=desk"},
        {"no player", "app_id=10086&sub_app_id=1&time=1&sub_pack_id=desk"},
        {"empty player", QueryForm("")},
        {"player twice", QueryForm("p1") + "&player_id=p2"},
        {"member without =", QueryForm("p1") + "&extra"},
        {"time not a number", "app_id=1&player_id=p1&sub_app_id=1&time=12:00&sub_pack_id=d"},
        {"negative time", "app_id=1&player_id=p1&sub_app_id=1&time=-5&sub_pack_id=d"},
    };
    for (const auto& [what, form] : cases) {
        // The broken form is signed as it stands, so the signature is right and the code comes
        // from reading the members.
        EXPECT_EQ(Read(service->QueryRealName(Signed(form))).code, kBadForm) << what;
    }
    // Members may come in any order; ones the service does not know are ignored.
    EXPECT_EQ(Query("p1").code, 0);
    // Here time comes first and a member named channel is added. The signature covers the string
    // as sent, so both are signed along with the rest.
    EXPECT_EQ(Read(service->QueryRealName(Signed(
                       "time=1&sub_pack_id=d&player_id=p1&sub_app_id=1&app_id=1&channel=extra")))
                  .code,
              0);
}

TEST_F(VerificationServiceTest, AnAdultIsVerifiedAndOnlyMaskedFormsAreKept) {
    const CheckIDResp before = Query("player-a");
    EXPECT_EQ(before.code, 0);
    EXPECT_FALSE(before.data) << "not verified: data null";

    const CheckIDResp answer = Submit("player-a", "张三丰", kAdultCard);
    ASSERT_EQ(answer.code, 0) << answer.msg;
    ASSERT_TRUE(answer.data);
    const IDInfo& info = *answer.data;
    EXPECT_EQ(info.real_name, "张**");
    EXPECT_EQ(info.id_card, "11**************2X");
    EXPECT_TRUE(std::regex_match(info.ids.md5_id_card, std::regex("[0-9a-f]{32}")))
        << info.ids.md5_id_card;
    // The field is called md5, yet it must not be the plain MD5 of the number, which could be
    // found again by trying numbers.
    EXPECT_NE(info.ids.md5_id_card, crypto::Md5Hex(kAdultCard));
    // Born 1949-12-31 and asked on 2026-01-14: the years differ by 77, but this year's birthday is
    // still to come, so the age is 76.
    EXPECT_EQ(info.age, 76);
    EXPECT_EQ(info.status, VerificationService::VerifiedStatus);
    EXPECT_TRUE(std::regex_match(info.pi, std::regex("[0-9a-f]{64}"))) << info.pi;

    const CheckIDResp again = Query("player-a");
    ASSERT_TRUE(again.data);
    // Comparing the whole JSON text covers every field at once: what the query builds from the
    // stored row must equal what the submission answered.
    EXPECT_EQ(ToJsonText(*again.data), ToJsonText(info));
    EXPECT_FALSE(Query("player-b").data) << "another player is not verified by it";

    // A lower-case check digit is the same number.
    const CheckIDResp lower = Submit("player-b", "李四", "11010519491231002x");
    ASSERT_TRUE(lower.data);
    // The fingerprint depends on the card alone, so two players with one card share it, while the
    // pi differs from player to player.
    EXPECT_EQ(lower.data->ids.md5_id_card, info.ids.md5_id_card);
    EXPECT_NE(lower.data->pi, info.pi);

    const std::string dump = DumpIdentities(db);
    EXPECT_NE(dump.find("11**************2X"), std::string::npos) << dump;
    // Parts are searched for as well as whole values: "110105" and "002X" are the ends that a
    // wider mask would show, and "三丰" and "四" are what must be missing after the first character
    // of a name.
    for (const char* secret : {"张三丰", "三丰", "李四", "四", kAdultCard, "11010519491231002x",
                               "110105", "002X"}) {
        EXPECT_EQ(dump.find(secret), std::string::npos) << secret << " is kept: " << dump;
    }
}

// What a reader of the answer and of the table row knows, tried the way a reviewer recovered
// numbers from the card's MD5: every number that fits the mask, the birth date and the check
// digit, hashed. The real number is among them, and no hash an outsider can compute matches.
TEST_F(VerificationServiceTest, NeitherTheAnswerNorTheRowGivesTheNumberBack) {
    const CheckIDResp answer = Submit("player-a", "张三", kAdultCard);
    ASSERT_TRUE(answer.data);
    const IDInfo& info = *answer.data;
    std::optional<IdentityRecord> row;
    // Find reports through its return value whether the lookup worked and through the optional
    // whether there is a row, so both are asserted before the row is used.
    ASSERT_TRUE(store->Find("player-a", &row));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->cardHash, info.ids.md5_id_card);
    ASSERT_EQ(row->maskedCard, info.id_card);

    std::string known = row->maskedCard;
    const std::string birth = "19491231";  // row->birthDate without its dashes
    ASSERT_EQ(row->birthDate, "1949-12-31");
    // The birth date takes eight places of the number, index 6 to 13, so it fills eight of the
    // mask's fourteen stars.
    known.replace(6, 8, birth);
    std::vector<size_t> hidden;
    for (size_t i = 0; i < known.size(); ++i) {
        if (known[i] == '*') {
            hidden.push_back(i);
        }
    }
    // Left open are index 2 to 5 and 14 to 15. The first two and the last two characters are in
    // the mask, and the date covers the middle.
    ASSERT_EQ(hidden.size(), 6u) << known;
    size_t fitting = 0;
    bool realFits = false;
    std::string candidate = known;
    // Six open digits make a million combinations. The digits of n are put in lowest first, so n =
    // 5010 writes 0, 1, 0, 5, 0, 0 and yields the real number.
    for (int n = 0; n < 1000000; ++n) {
        for (size_t d = 0, rest = n; d < hidden.size(); ++d, rest /= 10) {
            candidate[hidden[d]] = static_cast<char>('0' + rest % 10);
        }
        // The check digit has eleven possible values, so about one candidate in eleven, some
        // ninety thousand, passes this filter and is worth hashing.
        if (IdCard::CheckDigit(std::string_view(candidate).substr(0, 17)) != candidate[17]) {
            continue;
        }
        ++fitting;
        // Without this the search could miss the real number by a mistake in filling the places,
        // and the unequal hashes would then prove nothing.
        realFits = realFits || candidate == kAdultCard;
        ASSERT_NE(crypto::Md5Hex(candidate), info.ids.md5_id_card) << candidate;
        // The stored fingerprint has 32 hex digits and a SHA-256 has 64, so the comparison uses
        // the first half, which covers a hash that was merely cut short.
        ASSERT_NE(ServerCrypto::Sha256Hex(candidate).substr(0, 32), info.ids.md5_id_card);
    }
    EXPECT_TRUE(realFits) << "the search covers the real number";
    EXPECT_GT(fitting, 50000u) << "the row leaves many numbers open";
    // Only the key tells the number again.
    EXPECT_EQ(IdCard::Parse(kAdultCard, Clock::Now())->Fingerprint(kHashKey), info.ids.md5_id_card);
}

// A file of the earlier layout: the number's MD5 and a mask that, with the birth date, held
// the whole number.
TEST_F(VerificationServiceTest, EarlierRowsAreMovedToFingerprintsAndWiped) {
    // The fixture's own store is closed first; the rest of the test works on a second file,
    // written by hand in the old layout.
    store.reset();
    service.reset();
    const std::string old = dir.File("old.db");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(old.c_str(), &raw), SQLITE_OK);
    const std::string md5 = crypto::Md5Hex(kAdultCard);
    // For player-a the old row gives back the whole number: 110105 from the mask, 19491231 from
    // the birth date and 002X from the mask again. For player-b the mask is no such pattern, so no
    // number can be rebuilt.
    const std::string sql =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE identities (player_id TEXT PRIMARY KEY, masked_name TEXT NOT NULL,"
        " masked_card TEXT NOT NULL, md5_card TEXT NOT NULL, birth_date TEXT NOT NULL,"
        " status INTEGER NOT NULL, pi TEXT NOT NULL UNIQUE, verified_at TEXT NOT NULL,"
        " last_login_at TEXT NOT NULL DEFAULT '');"
        "INSERT INTO identities VALUES ('player-a', '张*', '110105********002X', '" + md5 +
        "', '1949-12-31', 1, 'pi-a', '2025-01-01 10:00:00', '');"
        "INSERT INTO identities VALUES ('player-b', '李*', 'garbled', 'abc', '1949-12-31', 1,"
        " 'pi-b', '2025-01-01 10:00:00', '');";
    ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // The raw connection is closed before the store opens the file, so nothing holds the old rows
    // while they are rewritten.
    sqlite3_close(raw);

    std::string error;
    // Opening the store is what converts the rows; no other call is needed before the queries
    // below see the new form.
    store = IdentityStore::OpenSqlite(old, kHashKey, &error);
    ASSERT_TRUE(store) << error;
    service = std::make_unique<VerificationService>(*store, kSecret, kHashKey);
    const CheckIDResp a = Query("player-a");
    ASSERT_TRUE(a.data);
    // The old mask showed ten characters, the new one shows four, and the birth date is still
    // there to give the age.
    EXPECT_EQ(a.data->id_card, "11**************2X");
    EXPECT_EQ(a.data->age, 76);
    // The pi survives the conversion, so a player who already holds one can go on using it in
    // log-in reports.
    EXPECT_EQ(a.data->pi, "pi-a");
    // The same card submitted now tells the same fingerprint.
    const CheckIDResp fresh = Submit("player-c", "王五", kAdultCard);
    ASSERT_TRUE(fresh.data);
    // Equal values show that the conversion hashed the rebuilt number itself, with the key, and
    // not the old MD5.
    EXPECT_EQ(a.data->ids.md5_id_card, fresh.data->ids.md5_id_card);
    const CheckIDResp b = Query("player-b");
    ASSERT_TRUE(b.data) << "a row that does not rebuild is kept";
    // The old value was "abc", so 32 hex digits show that this row's hash was replaced too,
    // although its number is unknown.
    EXPECT_TRUE(std::regex_match(b.data->ids.md5_id_card, std::regex("[0-9a-f]{32}")));

    // Opening again changes nothing more, and no byte of the files keeps the old values.
    store.reset();
    store = IdentityStore::OpenSqlite(old, kHashKey, &error);
    ASSERT_TRUE(store) << error;
    service = std::make_unique<VerificationService>(*store, kSecret, kHashKey);
    // A second conversion of rows already converted would change the hash or the mask, so the
    // answer has to stay the same to the letter.
    EXPECT_EQ(ToJsonText(*Query("player-a").data), ToJsonText(*a.data));
    // The raw bytes are searched because SQLite can leave replaced content in unused parts of a
    // file or in the write-ahead log, where no query shows it. A log file that does not exist
    // reads as empty.
    for (const std::string& file : {old, old + "-wal"}) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes.find("110105**"), std::string::npos) << file;
        EXPECT_EQ(bytes.find(md5), std::string::npos) << file;
    }
}

// Two codes are expected: 4003 when the card number is wrong and the bad-form code when the name
// is. The date case depends on the fixture's clock, as 2026-01-15 is its tomorrow.
TEST_F(VerificationServiceTest, RefusedSubmissionsKeepNothing) {
    // The non-UTF-8 name is the first two bytes of a three-byte character, cut off before its last
    // byte.
    const std::vector<std::tuple<const char*, std::string, std::string, int>> cases = {
        {"wrong check digit", "张三", "110105194912310021", 4003},
        {"born tomorrow", "张三", "110105202601150011", 4003},
        {"17 characters", "张三", "11010519491231002", 4003},
        {"empty card", "张三", "", 4003},
        {"empty name", "", kAdultCard, kBadForm},
        {"control character", "张\t三", kAdultCard, kBadForm},
        {"not UTF-8", "\xe5\xbc", kAdultCard, kBadForm},
        {"31 characters", std::string(31, 'a'), kAdultCard, kBadForm},
    };
    for (const auto& [what, name, card, code] : cases) {
        const CheckIDResp answer = Submit("player-a", name, card);
        EXPECT_EQ(answer.code, code) << what;
        EXPECT_FALSE(answer.data) << what;
    }
    // The query shows that the player is still unverified, and the empty dump that no row was
    // written under any other player either.
    EXPECT_FALSE(Query("player-a").data);
    EXPECT_EQ(DumpIdentities(db), "");
}

TEST_F(VerificationServiceTest, TheBodyIsReadRawSoPlusAndPercentAreCharacters) {
    // Form values are not URL-encoded: a decoded "+" or "%41" would break the signature.
    const CheckIDResp answer = Submit("player+1%41", "张+三%41", kAdultCard);
    ASSERT_EQ(answer.code, 0) << answer.msg;
    // The name has six characters when read raw: 张, +, 三, %, 4 and 1. One is kept and five become
    // stars; decoding %41 to a single letter would leave only three.
    EXPECT_EQ(answer.data->real_name, "张*****");
    EXPECT_TRUE(Query("player+1%41").data);
    // "player 1A" is what URL decoding would make of the id, so finding a verification under it
    // would mean the body had been decoded somewhere.
    EXPECT_FALSE(Query("player 1A").data);
}

TEST_F(VerificationServiceTest, TheAgeIsWorkedOutOnTheDayOfEachAnswer) {
    // 2026-01-14: one day before the 18th birthday.
    const CheckIDResp minor = Submit("player-a", "王五", kMinorCard);
    ASSERT_TRUE(minor.data);
    EXPECT_EQ(minor.data->age, 17);
    // The status says that the identity was verified, not that the player is of age, so a minor
    // has the same one.
    EXPECT_EQ(minor.data->status, VerificationService::VerifiedStatus);
    EXPECT_EQ(Query("player-a").data->age, 17);

    // One second into the birthday. Nothing is submitted again, so the new age has to come from
    // the stored birth date and the clock.
    clock.Set(DateTime::From(2026, 1, 15, 0, 0, 1));
    EXPECT_EQ(Query("player-a").data->age, 18);
}

TEST_F(VerificationServiceTest, ThePlayersFirstVerificationStays) {
    const CheckIDResp first = Submit("player-a", "王五", kMinorCard);
    ASSERT_TRUE(first.data);
    // A minor who types an adult's card later still reads as the minor.
    const ServiceReply later =
        service->RealNameAuth(Signed(AuthForm("player-a", "张三", kAdultCard)));
    // The second submission is no error: it is answered with the first record, and only the result
    // for the log tells that nothing new was stored.
    EXPECT_EQ(later.result, "already-verified");
    const CheckIDResp answer = Read(later);
    ASSERT_TRUE(answer.data);
    EXPECT_EQ(ToJsonText(*answer.data), ToJsonText(*first.data));
    EXPECT_EQ(Query("player-a").data->age, 17);
}

TEST_F(VerificationServiceTest, ALoginReportNeedsThePlayersOwnIdentifier) {
    const std::string piA = Submit("player-a", "张三", kAdultCard).data->pi;
    const std::string piB = Submit("player-b", "李四", kMinorCard).data->pi;
    // The lambda returns just the code, so each line below is one pairing of player and pi.
    const auto login = [&](const std::string& player, const std::string& pi) {
        return Read(service->LoginReport(Signed(LoginForm(player, pi)))).code;
    };
    const int notVerified = static_cast<int>(EServiceCode::NotVerified);
    EXPECT_EQ(login("player-a", piA), 0);
    // The pi exists but belongs to player-b, so looking it up alone would not do; it has to match
    // the player in the form.
    EXPECT_EQ(login("player-a", piB), notVerified);
    EXPECT_EQ(login("player-a", ""), notVerified);
    EXPECT_EQ(login("player-c", piA), notVerified);
    // The time of verification and the time of the last log-in stand side by side in the row and
    // are equal because the manual clock does not move. A player who never reported a log-in has
    // an empty second value.
    EXPECT_NE(DumpIdentities(db).find("2026-01-14 10:00:00|2026-01-14 10:00:00"), std::string::npos)
        << "the log-in time is noted: " << DumpIdentities(db);
}

TEST_F(VerificationServiceTest, TheStoreSharesTheGameServersFile) {
    std::string error;
    // The fixture's store already has this file open, so the game store joins second here; further
    // down the order is turned round.
    auto game = SqliteGameStore::Open(db, SqliteGameStore::ESync::Full, &error);
    ASSERT_TRUE(game) << error;
    ASSERT_EQ(Submit("player-a", "张三", kAdultCard).code, 0);
    // Both connections keep working on the one file, and either may open it first.
    store.reset();
    service.reset();
    game.reset();
    // Now the game store opens the file first and the identity store finds it with both sets of
    // tables in place.
    game = SqliteGameStore::Open(db, SqliteGameStore::ESync::Full, &error);
    ASSERT_TRUE(game) << error;
    store = IdentityStore::OpenSqlite(db, kHashKey, &error);
    ASSERT_TRUE(store) << error;
    service = std::make_unique<VerificationService>(*store, kSecret, kHashKey);
    EXPECT_TRUE(Query("player-a").data);
    // The transaction changes nothing; it shows that the game store can still complete one durably
    // while the identity store has the file open.
    EXPECT_TRUE(game->Transact([](IStoreTransaction&) { return true; }, ECommit::Durable));
}

TEST(VerificationRiskTest, AReportIsAcceptedUnlessItsAccountOrDeviceIsBlocked) {
    // Both lists carry an empty entry, as an unfilled setting might give, to show that it does not
    // block forms with an empty account or device.
    const RiskService risk(kSecret, {"bad-account", ""}, {"bad-device", ""});
    struct Case {
        std::string form;
        int code;
        const char* result;
    };
    const int blocked = static_cast<int>(EServiceCode::Blocked);
    // The account is looked at before the device, so a report with both blocked names the account.
    // Entries match whole and exactly: "bad-account-2" and "bad-device " with a trailing space
    // both pass. With an unknown check type or missing members the answer is a bad form.
    const std::vector<Case> cases = {
        {RiskForm("player-a", "dev-1"), 0, "accepted"},
        {RiskForm("player-a", "dev-1", "1"), 0, "accepted:new-player"},
        {RiskForm("bad-account", "dev-1"), blocked, "refused:blocked-account"},
        {RiskForm("player-a", "bad-device"), blocked, "refused:blocked-device"},
        {RiskForm("bad-account", "bad-device", "1"), blocked, "refused:blocked-account"},
        // An empty entry of a list blocks nobody.
        {RiskForm("", ""), 0, "accepted"},
        {RiskForm("bad-account-2", "bad-device "), 0, "accepted"},
        {RiskForm("player-a", "dev-1", "3"), kBadForm, "refused:bad-check-type"},
        {"account=a&app_id=1&check_type=2&device_id=d", kBadForm, "refused:bad-form"},
    };
    for (const Case& c : cases) {
        const ServiceReply reply = risk.RiskControl(Signed(c.form));
        const std::optional<RiskInfo> info = FromJsonText<RiskInfo>(reply.body);
        ASSERT_TRUE(info) << reply.body;
        EXPECT_EQ(info->code, c.code) << c.form;
        EXPECT_EQ(reply.result, c.result) << c.form;
    }
    // The text is compared whole, so an added member, another order or a space would show up here.
    EXPECT_EQ(risk.RiskControl(Signed(RiskForm("player-a", "dev-1"))).body,
              R"({"code":0,"msg":""})");
}

}  // namespace
}  // namespace quox::server
