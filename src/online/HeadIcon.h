#pragma once
// A small downloader of avatar pictures. GetIcon queues a request for the URL with the size
// suffix "96" appended; after each frame's updates the service works on one request at a
// time: a URL in its cache is answered at once, any other is downloaded with an HTTP GET,
// cached and then answered. A failed download logs "error:<text>" and answers nothing.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/SingletonBehaviour.h"
#include "platform/Http.h"
#include "platform/Routine.h"

namespace quox {

// A downloaded avatar: the encoded picture as the server sent it, shown whole.
struct HeadPicture {
    std::string url;
    std::string data;
};

class HeadIcon : public SingletonBehaviour<HeadIcon> {
public:
    static constexpr const char* TypeName = "HeadIcon";
    // Receives the requested URL (with its suffix) and the picture.
    using Handler =
        std::function<void(const std::string& url, std::shared_ptr<const HeadPicture> picture)>;
    // Seconds a download may take.
    static constexpr int DownloadTimeout = 10;

    // A downloader sending through http (borrowed; polled by its owner).
    explicit HeadIcon(IHttpClient& http);

    // Queues the picture of url + "96" for handler (may be empty).
    void GetIcon(const std::string& url, Handler handler);
    // Requests waiting, the one being downloaded included.
    int Pending() const { return static_cast<int>(_queue.size()) + (_downloading ? 1 : 0); }
    // Pictures kept.
    int Cached() const { return static_cast<int>(_cache.size()); }

protected:
    // Starts the routine that works on the queue.
    void OnEnable() override;

private:
    struct IconRequest {
        std::string url;
        Handler handler;
    };
    // One request taken from the queue and its answer once it has come.
    struct Download {
        IconRequest request;
        std::optional<HttpResponse> response;
    };
    Routine Work();
    // Takes the next request: a cached one is answered now (none returned), any other starts
    // its download.
    std::shared_ptr<Download> Next();
    // Caches and answers a finished download, or logs its failure.
    void Finish(const Download& download);

    IHttpClient& _http;
    std::deque<IconRequest> _queue;
    std::map<std::string, std::shared_ptr<const HeadPicture>> _cache;
    bool _downloading = false;
    std::shared_ptr<Download> _current;
};

}  // namespace quox
