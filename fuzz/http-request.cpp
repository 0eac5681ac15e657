// The server core's reading of HTTP requests, in-process: the whole input is what one peer
// sends on a connection (one request or several, whole or cut off), answered by a core with
// an exact route, a prefix route and an echo of everything the request carried, and a short
// body limit so that the too-long paths are reached too. No socket: the core's in-memory
// exchange.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/HttpCore.h"

namespace {

quox::server::HttpCore* core = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quox::server::HttpCoreOptions options;
    options.maxBodyBytes = 1024;
    static quox::server::HttpCore made(options);
    core = &made;
    core->Route("GET", "/ping", [](const auto&, auto& res) { res.body = "pong"; });
    core->Route("POST", "/echo", [](const quox::server::HttpRequest& req, auto& res) {
        res.body = req.method + " " + req.path + " " + req.rest + "\n";
        for (const auto& [name, value] : req.headers) {
            res.body += name + ": " + value + "\n";
        }
        res.body += req.body;
    });
    core->RoutePrefix("POST", "/game/", [](const quox::server::HttpRequest& req, auto& res) {
        res.body = req.rest + ":" + req.Header("token") + ":" + req.body;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    core->Exchange(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
