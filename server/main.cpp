// quox-server: the reference game server. Serves the game-server protocol, the version
// document, the table-update package, the IP-country reply, real-name verification and the
// risk-control report; `payouts list`, `payouts export --csv` and
// `payouts mark-paid ID` are the operator's view of granted withdrawals.

#include <fmt/format.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "server/GameHttpServer.h"
#include "server/GameService.h"
#include "server/PostgresGameStore.h"
#include "server/RequestLog.h"
#include "server/ServerCrypto.h"
#include "server/ServerConfig.h"
#include "server/ServerTables.h"
#include "server/SqliteGameStore.h"
#include "server/VerificationRoutes.h"
#include "server/VerificationService.h"

namespace {

using namespace quox::server;

// The value of --config among the arguments ("" when absent), read before the other flags so
// that they override the file.
std::string ConfigPath(int argc, char** argv) {
    // Starts at 1 to skip the program name and stops at the first match. Both spellings count:
    // "--config a.json" and "--config=a.json". A "--config" that is the last argument has no
    // value, so it falls through to "" here, and the full parse in main() then reports it.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--config" && i + 1 < argc) {
            return argv[i + 1];
        }
        if (arg.rfind("--config=", 0) == 0) {
            // "--config=" is nine characters long, so "--config=a.json" leaves "a.json".
            return arg.substr(9);
        }
    }
    return "";
}

// The store --db names: a PostgreSQL database (postgresql://…) or an SQLite file.
std::unique_ptr<IGameStore> OpenStore(const ServerConfig& config) {
    std::string error;
    std::unique_ptr<IGameStore> store;
    if (PostgresGameStore::IsUrl(config.db)) {
        // The last argument follows the thread count but stays within 1 to 32: 0 becomes 1 and 64
        // becomes 32.
        store = PostgresGameStore::Open(config.db, &error, std::clamp(config.threads, 1, 32));
    } else {
        // Only "normal" lowers the level for the SQLite file. Both "full" and "mixed" open it with
        // Full; what can be relaxed is then chosen per transaction through ECommit.
        auto sync = config.sync == "normal" ? SqliteGameStore::ESync::Normal
                                            : SqliteGameStore::ESync::Full;
        store = SqliteGameStore::Open(config.db, sync, &error);
    }
    // The reason is printed here, so a caller that gets null only has to return its exit code.
    if (!store) {
        std::cerr << "quox-server: " << error << "\n";
    }
    return store;
}

// The database as the log shows it: a URL without its user, password and parameters.
std::string ShownDb(const std::string& db) {
    if (!PostgresGameStore::IsUrl(db)) {
        return db;
    }
    // The text after "://" up to the first '?'. Without a '?', find gives npos, and npos - start
    // is still longer than what is left, so substr takes everything to the end.
    const size_t start = db.find("://") + 3;
    std::string rest = db.substr(start, db.find('?', start) - start);
    if (const size_t at = rest.rfind('@'); at != std::string::npos) {
        rest.erase(0, at + 1);
    }
    return db.substr(0, start) + rest;
}

// The word for a payout's kind, the same in the list, the JSON and the CSV. Without a default case
// the compiler can warn when a new kind is missing from the switch; until it is added, such a kind
// reads "tier".
const char* KindName(EPayoutKind kind) {
    switch (kind) {
        case EPayoutKind::Video:
            return "video";
        case EPayoutKind::SevenGoal:
            return "seven-day";
        case EPayoutKind::Tier:
            break;
    }
    return "tier";
}

// A stored text as one field of a tab-separated line: backslash, tab, line breaks and every
// other control byte escaped (\\, \t, \n, \r, \xHH), so that no value reads as more fields
// or more lines.
std::string Escaped(std::string_view text) {
    std::string shown;
    for (char c : text) {
        // The comparison below needs the unsigned value. Where char is signed, the bytes of a
        // UTF-8 letter are negative, would count as less than 0x20 and be escaped; this way they
        // pass through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            // Escaping the backslash itself keeps the result unambiguous: a real tab becomes \t,
            // while a backslash followed by the letter t becomes \\t.
            shown += "\\\\";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Two hex digits, padded with a zero: byte 0x1B becomes \x1b and byte 0x07 becomes
            // \x07.
            shown += fmt::format("\\x{:02x}", byte);
        } else {
            shown += c;
        }
    }
    return shown;
}

// One payout as a JSON object (texts escaped by JSON itself).
nlohmann::ordered_json PayoutJson(const PayoutRow& row) {
    // ordered_json keeps the keys in the order written here. The amount goes out as whole fen,
    // unlike the yuan of the two text formats, and a payout without a paid time gets null there
    // instead of an empty string.
    return {{"id", row.id},
            {"status", row.status == EPayoutStatus::Paid ? "paid" : "pending"},
            {"player", row.playerId},
            {"withdrawId", row.withdrawId},
            {"kind", KindName(row.kind)},
            {"fen", row.amountFen},
            {"adCoins", row.price},
            {"openId", row.openId},
            {"created", row.createdAt},
            {"paid", row.paidAt.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(row.paidAt)}};
}

// A text as one field of a CSV record (RFC 4180): quoted when it holds a comma, a quote or a
// line break, its quotes doubled; a text a spreadsheet would run as a formula (starting with
// =, +, - or @) gets a leading ' so that it shows as text.
std::string CsvField(std::string_view text) {
    std::string field(text);
    // The ' goes in before the quoting below, so that it ends up inside the quotes: =1,2 becomes
    // "'=1,2". An empty text has no front() to look at, hence the first test.
    if (!field.empty() && std::string_view("=+-@").find(field.front()) != std::string_view::npos) {
        field.insert(0, 1, '\'');
    }
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    // Each quote inside is written twice, so a"b becomes "a""b" and a reader can tell it from the
    // closing quote.
    std::string quoted = "\"";
    for (char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// Every payout as CSV records (CRLF line ends, a title record first).
void ExportCsv(const std::vector<PayoutRow>& rows) {
    // The titles must keep the order of the arguments in the format call below.
    std::cout << "id,status,player,withdrawId,kind,yuan,adCoins,openId,created,paid\r\n";
    for (const PayoutRow& row : rows) {
        // Yuan are made from fen with whole numbers, so nothing is rounded: 1234 gives 12.34 and 5
        // gives 0.05, thanks to the two-digit padding. An unpaid row ends with an empty field,
        // where the tab-separated list prints "-".
        std::cout << fmt::format("{},{},{},{},{},{}.{:02},{},{},{},{}\r\n", row.id,
                                 row.status == EPayoutStatus::Paid ? "paid" : "pending",
                                 CsvField(row.playerId), row.withdrawId, KindName(row.kind),
                                 row.amountFen / 100, row.amountFen % 100, row.price,
                                 CsvField(row.openId), CsvField(row.createdAt),
                                 CsvField(row.paidAt));
    }
}

// How `payouts list` and `payouts export` print.
enum class EPayoutFormat : int { Tabs = 1, Json = 2, Csv = 3 };

// Serves both `payouts list` and `payouts export`: it reads every payout in one transaction, then
// filters and prints after the transaction has ended, so slow output does not hold it open.
// Returns the process exit code, 1 when the store cannot be opened.
int ListPayouts(const ServerConfig& config, bool pendingOnly, EPayoutFormat format) {
    auto store = OpenStore(config);
    if (!store) {
        return 1;
    }
    std::vector<PayoutRow> rows;
    store->Transact(
        [&](IStoreTransaction& tx) {
            rows = tx.ListPayouts();
            return false;  // read only
        },
        ECommit::Lazy);
    // Without --pending the condition is false for every row and nothing is removed.
    std::erase_if(rows, [&](const PayoutRow& row) {
        return pendingOnly && row.status != EPayoutStatus::Pending;
    });
    if (format == EPayoutFormat::Csv) {
        ExportCsv(rows);
        return 0;
    }
    if (format == EPayoutFormat::Json) {
        // Starting from an explicit array makes an empty result print as [] and not as null.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const PayoutRow& row : rows) {
            list.push_back(PayoutJson(row));
        }
        std::cout << list.dump(2, ' ', true, nlohmann::json::error_handler_t::replace) << "\n";
        return 0;
    }
    // The same columns as the CSV title record. Texts go through Escaped, so one payout stays on
    // one line, and "-" stands for a missing paid time so that the last column is not blank.
    std::cout << "id\tstatus\tplayer\twithdrawId\tkind\tyuan\tadCoins\topenId\tcreated\tpaid\n";
    for (const PayoutRow& row : rows) {
        std::cout << fmt::format("{}\t{}\t{}\t{}\t{}\t{}.{:02}\t{}\t{}\t{}\t{}\n", row.id,
                                 row.status == EPayoutStatus::Paid ? "paid" : "pending",
                                 Escaped(row.playerId), row.withdrawId, KindName(row.kind),
                                 row.amountFen / 100, row.amountFen % 100, row.price,
                                 Escaped(row.openId), Escaped(row.createdAt),
                                 row.paidAt.empty() ? "-" : Escaped(row.paidAt));
    }
    return 0;
}

// Marks one payout paid with the current time and returns the exit code. The callback hands the
// store's answer back to Transact, so a payout that was not marked leaves nothing to commit, and
// the operator's script sees exit code 1.
int MarkPaid(const ServerConfig& config, int64_t id) {
    auto store = OpenStore(config);
    if (!store) {
        return 1;
    }
    // Set inside the callback and read after the transaction. Starting at false means that success
    // is reported only when the callback has run and marked the payout.
    bool marked = false;
    store->Transact(
        [&](IStoreTransaction& tx) {
            marked = tx.MarkPaid(id, quox::Clock::Now().ToString());
            return marked;
        },
        ECommit::Durable);
    if (!marked) {
        std::cerr << "quox-server: no pending payout " << id << "\n";
        return 1;
    }
    std::cout << "payout " << id << " marked paid\n";
    return 0;
}

// Runs the server until it is stopped. The settings are checked first, and a bad one returns 2; a
// resource that cannot be opened, loaded or bound returns 1. The config is taken by value because
// defaults that depend on other settings are filled in along the way.
int Serve(ServerConfig config) {
    // SIGINT and SIGTERM end the server through a waiting thread, never inside a handler.
    sigset_t stopSignals;
    // Must come before any thread is started here: a new thread inherits the signal mask, and
    // sigwait in the stopper is only reliable when no other thread leaves these signals unblocked.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed would otherwise raise SIGPIPE and end the
    // process; ignored, the write fails with an error instead.
    signal(SIGPIPE, SIG_IGN);

    std::optional<ListenAddress> address = ListenAddress::Parse(config.listen);
    if (!address) {
        std::cerr << "quox-server: --listen wants HOST:PORT, got " << config.listen << "\n";
        return 2;
    }
    if (config.sync != "full" && config.sync != "mixed" && config.sync != "normal") {
        std::cerr << "quox-server: --sync wants full, mixed or normal\n";
        return 2;
    }
    if (config.logFormat != "text" && config.logFormat != "json") {
        std::cerr << "quox-server: --log-format wants text or json\n";
        return 2;
    }
    // A key from the flag, the environment or the config file comes before the setting. When none
    // of them has one, the key stays empty and the length check below refuses it.
    if (config.appKey.empty()) {
        config.appKey = quox::Settings::Get("AppCipherKey").value_or("");
    }
    // The length counts bytes, not characters: a letter outside ASCII takes two or more in UTF-8.
    const size_t keySize = config.appKey.size();
    if (keySize != 16 && keySize != 24 && keySize != 32) {
        std::cerr << "quox-server: the app key (--app-key or the setting AppCipherKey) must be "
                     "16, 24 or 32 bytes\n";
        return 2;
    }
    if (config.tables.empty()) {
        config.tables = quox::Assets::Root() + "/Config";
    }
    // Has to follow the app key check, because the lookup takes the settled key. A secret that was
    // given explicitly is kept.
    if (config.appSecret.empty()) {
        // The secret the shipped settings give the game.
        config.appSecret = VerificationService::ShippedAppSecret(config.appKey).value_or("");
    }

    const bool postgres = PostgresGameStore::IsUrl(config.db);
    if (postgres && config.hashKey.empty()) {
        // Every server on the database must tag players and fingerprint cards alike.
        std::cerr << "quox-server: a PostgreSQL --db needs --hash-key (or QUOX_HASH_KEY), the "
                     "same on every server of that database\n";
        return 2;
    }
    // Real-name records share the game database unless they are given one of their own.
    const std::string identityDb = config.identityDb.empty() ? config.db : config.identityDb;
    std::string error;
    // For an SQLite file the key may come from the .key file next to it. A PostgreSQL URL has
    // already been refused above when no key was given, so it does not depend on such a file.
    const std::optional<std::string> hashKey =
        ServerCrypto::HashingKey(config.hashKey, config.db + ".key", &error);
    if (!hashKey) {
        std::cerr << "quox-server: " << error << "\n";
        return 1;
    }
    // The log is opened before the tables are loaded, so that the table warnings, and what the
    // game code logs from CaptureGameLog on, have somewhere to go. It needs the hash key, hence
    // its place after it.
    std::unique_ptr<RequestLog> log = RequestLog::Open(
        config.logFile, *hashKey, config.logFormat == "json" ? ELogFormat::Json : ELogFormat::Text,
        &error);
    if (!log) {
        std::cerr << "quox-server: " << error << "\n";
        return 1;
    }
    log->CaptureGameLog();
    std::optional<ServerTables> tables = ServerTables::Load(config.tables, config.appKey, &error);
    if (!tables) {
        std::cerr << "quox-server: " << error << "\n";
        return 1;
    }
    for (const std::string& warning : tables->Warnings()) {
        log->Line("[warning] " + warning);
    }
    auto store = OpenStore(config);
    if (!store) {
        return 1;
    }
    // A negative gap means "not given" and is worked out from the loaded tables; 0 is a real
    // choice and is kept.
    const double adGap = config.adGapSeconds >= 0
                             ? config.adGapSeconds
                             : ServerConfig::kShortestVideoSeconds + tables->VideoCoolDownSeconds();
    // The service and the server are declared after the store, the tables and the log, so they are
    // destroyed before the objects they were given.
    GameService game(*store, *tables, config.appKey, adGap, config.connectsPerMinute,
                     config.sessionIdleSeconds);
    GameHttpServer server(game, config, *tables, *log);
    // The routes are added before Bind and Serve, so the verification paths exist from the first
    // request on.
    MountVerificationRoutes(server.Routes(),
                            {identityDb, config.appSecret, *hashKey, config.riskBlockAccounts,
                             config.riskBlockDevices, &GameHttpServer::NoteRequest});
    // Returns the port really bound, which differs from the one asked for when that was 0. Binding
    // apart from serving lets a failure be reported before "listening on" is printed.
    std::optional<int> port = server.Bind(address->host, address->port, &error);
    if (!port) {
        std::cerr << "quox-server: " << error << "\n";
        return 1;
    }
    log->Line(fmt::format(
        "tables {} ({} tiers, {} video rows, {} tables packed), db {}, ad reports {} s apart",
        config.tables, tables->Tiers().size(), tables->Videos().size(),
        tables->PackedNames().size(), ShownDb(config.db), adGap));

    // Tells the stopper that Serve() has returned; shared by two threads, hence atomic.
    std::atomic<bool> done{false};
    // Waits for a signal, then asks the server to stop every 10 ms until Serve() has returned, so
    // a request that comes too early to take effect is made again.
    std::thread stopper([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        while (!done) {
            server.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // std::endl flushes, so a program reading this through a pipe learns the port at once.
    std::cout << "listening on " << (server.Tls() ? "https" : "http") << "://" << address->host << ":" << *port << std::endl;
    const bool served = server.Serve();
    // Set before the wake-up below: a stopper still inside sigwait then finds it true and leaves
    // without calling Stop().
    done = true;
    // Wake the stopper when the server ended by itself.
    pthread_kill(stopper.native_handle(), SIGTERM);
    // Needed on every path from here, since destroying a std::thread that is still joinable ends
    // the process. The wait is short: the stopper either wakes from sigwait or sees the flag
    // within about 10 ms.
    stopper.join();
    log->Line("stopped");
    return served ? 0 : 1;
}

}  // namespace

// Settles the settings in layers, each over the one before: the defaults of ServerConfig, the
// --config file, the environment variables, then the flags. After that it runs the chosen payouts
// command, or the server when there is none.
int main(int argc, char** argv) {
    // glibc gives each thread that allocates a heap (arena) of its own, up to eight per core,
    // and memory freed in one stays there: with dozens of request threads, which mostly wait
    // on the store, the resident memory crept up for minutes (5 % over a 60 s soak). Eight
    // arenas keep it flat at the same speed.
    mallopt(M_ARENA_MAX, 8);
    ServerConfig config;
    // The file is loaded before the options are declared, because the parser writes straight into
    // the fields of config and leaves those without a flag as they are.
    if (const std::string path = ConfigPath(argc, argv); !path.empty()) {
        std::string error;
        std::optional<ServerConfig> loaded = ServerConfig::Load(path, &error);
        if (!loaded) {
            std::cerr << "quox-server: " << error << "\n";
            return 2;
        }
        config = std::move(*loaded);
    }

    CLI::App app{"Quox reference game server"};
    // Lets a subcommand pass options it does not know to its parent, so `payouts list --db FILE`
    // works as well as `--db FILE payouts list`. The subcommands below need it too, as each level
    // hands on to the next.
    app.fallthrough();
    // Only makes the parser accept --config and show it in the help; the value has already been
    // used above.
    std::string configPath;
    app.add_option("--config", configPath, "JSON file of settings; flags override it");
    app.add_option("--listen", config.listen, "HOST:PORT to listen on (port 0: a free one)");
    app.add_option("--db", config.db,
                   "SQLite database file, or a PostgreSQL database (postgresql://…)");
    app.add_option("--identity-db", config.identityDb,
                   "Real-name records: an SQLite file or a postgresql:// URL (default: --db)");
    app.add_option("--tables", config.tables, "Folder of tables (default: assets/Config)");
    // The environment variable is read only when the flag is absent, and then it replaces the
    // value from the config file, as both go into the same field. The same holds for the other
    // options with an envname.
    app.add_option("--app-key", config.appKey,
                   "The app's fixed key (default: setting AppCipherKey)")
        ->envname("QUOX_APP_KEY");
    app.add_option("--app-secret", config.appSecret,
                   "Signing secret of verification and risk control, sent in /version (default: "
                   "the setting IdAppSecret)")
        ->envname("QUOX_APP_SECRET");
    app.add_option("--hash-key", config.hashKey,
                   "Key of card fingerprints and logged player ids, 16 bytes or more (default: "
                   "the file DB.key, made when missing)")
        ->envname("QUOX_HASH_KEY");
    app.add_option("--connects-per-minute", config.connectsPerMinute,
                   "Connects one address may make per minute (0: no limit)");
    app.add_option("--trusted-proxy", config.trustedProxies,
                   "IP address of a proxy whose X-Forwarded-For names the client (repeatable)");
    app.add_option("--risk-block-accounts", config.riskBlockAccounts,
                   "Accounts the risk-control report refuses (repeatable)");
    app.add_option("--risk-block-devices", config.riskBlockDevices,
                   "Device ids the risk-control report refuses (repeatable)");
    app.add_option("--data-version", config.dataVersion, "Version of /version");
    app.add_option("--update-type", config.updateType, "UpdateType of /version (1 or 2)");
    app.add_option("--update-url", config.updateUrl, "UpdateURL of /version (default: /update)");
    app.add_option("--audit", config.audit, "Audit of /version (1 = store review)");
    app.add_option("--check-ids", config.checkIds, "CheckIds of /version");
    app.add_option("--guide", config.guide, "Guide of /version");
    app.add_option("--region", config.regionNames, "regionNames of /version (repeatable)");
    app.add_option("--ip-status", config.ipStatus, "status of /json/");
    app.add_option("--ip-country", config.ipCountry, "country of /json/");
    app.add_option("--ip-region", config.ipRegion, "regionName of /json/");
    app.add_option("--log-file", config.logFile, "Append the log here (default: stderr)");
    app.add_option("--log-format", config.logFormat,
                   "Log lines as text or json (one object per line)");
    app.add_option("--threads", config.threads, "Threads that run requests");
    app.add_option("--request-seconds", config.requestSeconds,
                   "A request (headers and body) must arrive whole within this");
    app.add_option("--keep-alive-seconds", config.keepAliveSeconds,
                   "Idle keep-alive connections are closed after this");
    app.add_option("--max-connections", config.maxConnections,
                   "Open connections at most (bounded by the open-file limit)");
    app.add_option("--session-idle-seconds", config.sessionIdleSeconds,
                   "A session unused this long must connect again (0: never)");
    app.add_option("--tls-cert", config.tlsCert, "PEM certificate chain: serve https");
    app.add_option("--tls-key", config.tlsKey, "PEM private key of --tls-cert");
    app.add_option("--sync", config.sync,
                   "Commit durability: mixed (money and sessions on disk at once, ad reports at "
                   "checkpoints), full or normal");
    app.add_option("--ad-gap-seconds", config.adGapSeconds,
                   "Least time between two ad reports of a player (default: the shortest video "
                   "plus the tables' ADCD)");
    // Still accepted, but left out of the help by the empty group, so that using it gives the
    // explanation printed after the parse and not a plain "unknown option" error.
    std::string adReports;
    app.add_option("--ad-reports", adReports, "")->group("");
    app.add_flag("--bench-endpoint", config.benchEndpoint, "")->group("");

    auto* payouts = app.add_subcommand("payouts", "Granted withdrawals, for the operator");
    payouts->fallthrough();
    // A bare `payouts` is an error; without this it would parse and match none of the commands
    // below, and the server would start.
    payouts->require_subcommand(1);
    // One variable serves the --pending flag of both list and export, since only one of the two
    // can run.
    bool pendingOnly = false;
    auto* list = payouts->add_subcommand("list", "List granted withdrawals");
    list->fallthrough();
    list->add_flag("--pending", pendingOnly, "Only those not yet paid");
    bool json = false;
    list->add_flag("--json", json, "A JSON array instead of tab-separated lines");
    auto* exportRows = payouts->add_subcommand("export", "Export granted withdrawals");
    exportRows->fallthrough();
    exportRows->add_flag("--pending", pendingOnly, "Only those not yet paid");
    // Never read afterwards: the flag is required, so reaching the export already means CSV.
    bool csv = false;
    exportRows->add_flag("--csv", csv, "As CSV (RFC 4180), safe to open in a spreadsheet")
        ->required();
    int64_t paidId = 0;
    auto* markPaid = payouts->add_subcommand("mark-paid", "Mark a pending payout paid");
    markPaid->fallthrough();
    markPaid->add_option("ID", paidId, "Payout id (first column of the list)")->required();

    // Returns from main on a parse error, and also after printing the help.
    CLI11_PARSE(app, argc, argv);
    if (!adReports.empty()) {
        std::cerr << "quox-server: --ad-reports " << ServerConfig::Removed("--ad-reports") << "\n";
        return 2;
    }
    // A subcommand converts to true when it was on the command line. These commands return before
    // Serve, so they need neither the app key nor the hash key.
    if (*list) {
        return ListPayouts(config, pendingOnly, json ? EPayoutFormat::Json : EPayoutFormat::Tabs);
    }
    if (*exportRows) {
        return ListPayouts(config, pendingOnly, EPayoutFormat::Csv);
    }
    if (*markPaid) {
        return MarkPaid(config, paidId);
    }
    return Serve(std::move(config));
}
