#include "online/HeadIcon.h"

#include <optional>
#include <utility>

#include "platform/Http.h"
#include "platform/Log.h"

namespace quox {

HeadIcon::HeadIcon(IHttpClient& http) : _http(http) {}

void HeadIcon::GetIcon(const std::string& url, Handler handler) {
    _queue.push_back({url + "96", std::move(handler)});
}

void HeadIcon::OnEnable() {
    SingletonBehaviour::OnEnable();
    // A routine stops while its node is hidden; a request downloading then is dropped.
    _downloading = false;
    StartRoutine(Work());
}

Routine HeadIcon::Work() {
    while (true) {
        co_await WaitEndOfFrame{};
        if (_queue.empty())
            continue;
        IconRequest request = std::move(_queue.front());
        _queue.pop_front();
        if (auto cached = _cache.find(request.url); cached != _cache.end()) {
            if (request.handler)
                request.handler(request.url, cached->second);
            continue;
        }
        _downloading = true;
        auto result = std::make_shared<std::optional<HttpResponse>>();
        HttpRequest get;
        get.method = HttpRequest::Method::Get;
        get.url = request.url;
        get.timeoutSeconds = DownloadTimeout;
        _http.Send(std::move(get), [result](const HttpResponse& response) { *result = response; });
        co_await WaitUntil{[result] { return result->has_value(); }};
        _downloading = false;
        const HttpResponse& response = **result;
        if (!response.Ok() || response.body.empty()) {
            const std::string error = response.result == HttpResponse::Result::ConnectionError
                                          ? response.error
                                          : response.body.empty() && response.Ok()
                                                ? std::string("empty picture")
                                                : "HTTP " + std::to_string(response.status);
            Log::Error("error:" + error);
            continue;
        }
        auto picture = std::make_shared<const HeadPicture>(HeadPicture{request.url, response.body});
        _cache[request.url] = picture;
        if (request.handler)
            request.handler(request.url, picture);
    }
}

}  // namespace quox
