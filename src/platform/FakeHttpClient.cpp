#include "platform/Http.h"

#include <algorithm>

namespace quox {

void FakeHttpClient::Send(HttpRequest request, HttpCallback done) {
    _history.push_back(request);
    _pending.push_back({std::move(request), std::move(done)});
}

void FakeHttpClient::Poll() {
    // Answers given while the callbacks run wait for the next Poll, as with a real client.
    std::vector<std::pair<HttpCallback, HttpResponse>> ready;
    ready.swap(_ready);
    for (auto& [done, response] : ready) {
        if (done) {
            done(response);
        }
    }
}

bool FakeHttpClient::Answer(const std::string& urlPrefix, HttpResponse response) {
    auto it = std::find_if(_pending.begin(), _pending.end(), [&](const Sent& sent) {
        return sent.request.url.compare(0, urlPrefix.size(), urlPrefix) == 0;
    });
    if (it == _pending.end()) {
        return false;
    }
    _ready.emplace_back(std::move(it->done), std::move(response));
    _pending.erase(it);
    return true;
}

}  // namespace quox
