// The server's request handling, in-process: "ID MODE" on the first line (ID any request id,
// e.g. connect, addadcount, withdraw), the request body below. MODE "app" or "session" has
// the harness encipher the body with the app key or with the signKey of a session opened at
// start (whose token the request then carries); anything else sends the body as it is.
// The store is a database in a temporary folder, kept for the whole run.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "FuzzInput.h"
#include "online/GameServerRecords.h"
#include "online/Request.h"
#include "platform/JsonRecord.h"
#include "platform/Settings.h"
#include "save/Cryption.h"
#include "server/GameService.h"
#include "server/ServerTables.h"
#include "server/SqliteGameStore.h"

namespace {

struct Server {
    std::filesystem::path dir;
    std::unique_ptr<quox::server::SqliteGameStore> store;
    std::optional<quox::server::ServerTables> tables;
    std::unique_ptr<quox::server::GameService> service;
    std::string appKey;
    quox::ConnectResp session;

    ~Server() {
        service.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

Server* server = nullptr;

std::string Enciphered(const std::string& key, std::string_view text) {
    quox::Cryption cipher(key);
    return cipher.ConductEncryption(text).value_or("");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quox::fuzz::QuietLogs();
    static Server made;
    server = &made;
    server->appKey = quox::Settings::Get("AppCipherKey").value_or("");
    server->dir = std::filesystem::temp_directory_path() /
                  ("quox-fuzz-game-service-" + std::to_string(getpid()));
    std::filesystem::create_directories(server->dir);
    std::string error;
    server->tables =
        quox::server::ServerTables::Load(QUOX_DEFAULT_ASSETS_DIR "/Config", server->appKey, &error);
    server->store = quox::server::SqliteGameStore::Open(
        (server->dir / "game.db").string(), quox::server::SqliteGameStore::ESync::Normal, &error);
    if (!server->tables || !server->store) {
        fprintf(stderr, "game-service fuzz: cannot start the service: %s\n", error.c_str());
        std::abort();
    }
    server->service = std::make_unique<quox::server::GameService>(
        *server->store, *server->tables, server->appKey, /*adGapSeconds=*/0);
    const quox::server::GameReply reply = server->service->Handle(
        "connect", "",
        Enciphered(server->appKey, quox::ToJsonText(quox::ConnectReq{"player-fuzz", "quox"})));
    quox::Cryption app(server->appKey);
    const auto envelope =
        quox::FromJsonText<quox::Request::Response>(app.ConductDecrypt(reply.body).value_or(""));
    if (envelope)
        server->session = quox::FromJsonText<quox::ConnectResp>(envelope->msg).value_or(server->session);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const quox::fuzz::FuzzInput input = quox::fuzz::ReadInput(data, size);
    const std::string_view id = input.Word(0, "connect");
    const std::string_view mode = input.Word(1);
    std::string body(input.rest);
    std::string token;
    if (mode == "app") {
        body = Enciphered(server->appKey, input.rest);
    } else if (mode == "session") {
        body = input.rest.empty() ? std::string() : Enciphered(server->session.signKey, input.rest);
        token = server->session.token;
    } else if (mode == "token") {
        token = server->session.token;
    }
    server->service->Handle(id, token, body, "127.0.0.1");
    return 0;
}
