// The game-server client's reply handling: "ID STATUS MODE" on the first line (ID one of
// connect, syncadcount, addadcount, bindwechat, withdraw; STATUS the HTTP status, 200 when
// absent), the reply body below. MODE "plain" has the harness encipher the body with the key
// the client reads it with (the app key for connect, the session's signKey after it);
// anything else sends it as it is. Requests other than connect go out on an open session.
#include <charconv>
#include <memory>

#include "FuzzInput.h"
#include "online/GameServerRecords.h"
#include "online/NetWork.h"
#include "platform/Http.h"
#include "platform/JsonRecord.h"
#include "platform/World.h"
#include "save/Cryption.h"
#include "save/PlayerData.h"

namespace {

constexpr const char* kBase = "http://game.fuzz/game/";
constexpr const char* kSignKey = "K7fQ2mX9pL4sT8wZ";

quox::HttpResponse Reply(std::string body, int status) {
    quox::HttpResponse response;
    response.result = status >= 200 && status < 300 ? quox::HttpResponse::Result::Success
                                                    : quox::HttpResponse::Result::ProtocolError;
    response.status = status;
    response.body = std::move(body);
    return response;
}

std::string Enciphered(const std::string& key, std::string_view text) {
    quox::Cryption cipher(key);
    return cipher.ConductEncryption(text).value_or("");
}

// Reads a successful payload the way the request's caller does.
void ReadPayload(std::string_view id, const std::string& msg) {
    if (id == "syncadcount")
        quox::FromJsonText<quox::SyncAdCountResp>(msg);
    else if (id == "bindwechat")
        quox::FromJsonText<quox::BindWeChatResp>(msg);
    else if (id == "withdraw")
        quox::FromJsonText<quox::WithdrawResp>(msg);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quox::fuzz::QuietLogs();
    const quox::fuzz::FuzzInput input = quox::fuzz::ReadInput(data, size);
    const std::string_view id = input.Word(0, "connect");
    const std::string_view statusWord = input.Word(1, "200");
    int status = 200;
    std::from_chars(statusWord.data(), statusWord.data() + statusWord.size(), status);
    const bool plain = input.Word(2) == "plain";

    quox::FakeHttpClient http;
    quox::PlayerData player;
    auto world = std::make_unique<quox::World>();
    world->AddPreFrameHook([&http] { http.Poll(); });
    quox::NetWorkHooks hooks;
    hooks.inAudit = [] { return false; };
    hooks.gameId = [] { return std::string("quox-game"); };
    hooks.playerData = [&player] { return &player; };
    hooks.getString = [](std::string_view key) { return std::string(key); };
    quox::NetWork& net = world->PersistentRoot().Add<quox::NetWork>(http, hooks);
    net.Url = kBase;
    world->Step(0.1f);

    net.Connect("player-1", [](bool) {});
    const std::string connectUrl = std::string(kBase) + "connect";
    if (id == "connect") {
        const std::string body =
            plain ? Enciphered(quox::NetWork::KEY(), input.rest) : std::string(input.rest);
        http.Answer(connectUrl, Reply(body, status));
        world->Step(0.1f);
    } else {
        const quox::ConnectResp session{"token-fuzz", kSignKey, 7, 42, true};
        const quox::Request::Response envelope{"success", quox::ToJsonText(session)};
        http.Answer(connectUrl,
                    Reply(Enciphered(quox::NetWork::KEY(), quox::ToJsonText(envelope)), 200));
        world->Step(0.1f);
        const std::string request(id);
        net.Send(request, request == "syncadcount" ? "" : "{}",
                 [request](const std::string& msg) { ReadPayload(request, msg); }, [] {});
        const std::string body = plain ? Enciphered(kSignKey, input.rest) : std::string(input.rest);
        http.Answer(std::string(kBase) + request, Reply(body, status));
        world->Step(0.1f);
    }
    net.ConsumeError();
    world.reset();
    return 0;
}
