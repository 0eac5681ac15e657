/*
 * Serves avatar pictures one at a time from a routine started by OnEnable. Work waits for the end
 * of a frame, Next takes the front request and either answers it from the cache or sends it, and
 * Finish stores and delivers what came back. The HTTP callback only fills in the shared Download,
 * so handlers run from the routine and not from inside the HTTP client.
 */
#include "online/HeadIcon.h"

#include <optional>
#include <utility>

#include "platform/Http.h"
#include "platform/Log.h"

namespace quox {

namespace {

// What went wrong with a download, for the log.
std::string DownloadError(const HttpResponse& response) {
    if (response.result == HttpResponse::Result::ConnectionError)
        return response.error;
    if (!response.Ok())
        return "HTTP " + std::to_string(response.status);
    return "empty picture";
}

}  // namespace

HeadIcon::HeadIcon(IHttpClient& http) : _http(http) {}

void HeadIcon::GetIcon(const std::string& url, Handler handler) {
    _queue.push_back({url + "96", std::move(handler)});
}

void HeadIcon::OnEnable() {
    SingletonBehaviour::OnEnable();
    // A routine stops while its node is hidden; a request downloading then is dropped.
    _downloading = false;
    // Requests still in _queue outlive a hide and are served by this new routine; the handler of
    // the dropped download is not called.
    StartRoutine(Work());
}

Routine HeadIcon::Work() {
    // The download in progress lives in _current, not in this frame.
    while (true) {
        co_await WaitEndOfFrame{};
        _current = Next();
        // Either the queue was empty or a cached picture was just answered, so a cache hit also
        // uses up one frame.
        if (!_current)
            continue;
        // A named awaitable: GCC 12 destroys a temporary one twice inside co_await.
        WaitUntil answered{[this] { return _current->response.has_value(); }};
        co_await answered;
        Finish(*_current);
        _current.reset();
    }
}

std::shared_ptr<HeadIcon::Download> HeadIcon::Next() {
    if (_queue.empty())
        return nullptr;
    auto download = std::make_shared<Download>();
    download->request = std::move(_queue.front());
    _queue.pop_front();
    const IconRequest& request = download->request;
    // The cache is checked when a request is taken, not when it is queued: of two queued requests
    // for one URL, the second finds the picture the first one stored, or downloads again if the
    // first failed.
    if (auto cached = _cache.find(request.url); cached != _cache.end()) {
        if (request.handler)
            request.handler(request.url, cached->second);
        return nullptr;
    }
    _downloading = true;
    HttpRequest get;
    get.method = HttpRequest::Method::Get;
    get.url = request.url;
    get.timeoutSeconds = DownloadTimeout;
    // The callback holds only a weak pointer, so an answer that comes after its Download has been
    // released is ignored.
    std::weak_ptr<Download> target = download;
    _http.Send(std::move(get), [target](const HttpResponse& response) {
        if (std::shared_ptr<Download> waiting = target.lock())
            waiting->response = response;
    });
    return download;
}

void HeadIcon::Finish(const Download& download) {
    _downloading = false;
    const HttpResponse& response = *download.response;
    const IconRequest& request = download.request;
    // A failure leaves no cache entry, so a later request for the same URL tries again.
    if (!response.Ok() || response.body.empty()) {
        Log::Error("error:" + DownloadError(response));
        return;
    }
    auto picture = std::make_shared<const HeadPicture>(HeadPicture{request.url, response.body});
    _cache[request.url] = picture;
    if (request.handler)
        request.handler(request.url, picture);
}

}  // namespace quox
