// The libcurl client behind MakeCurlHttpClient: one multi handle, advanced once per Poll.
//
// libcurl is opened at run time, on a worker thread the first client starts. Its libraries
// (TLS, HTTP/2, Kerberos, LDAP and the rest: a quarter of what the game loads) then load
// beside the game's start-up instead of before its first frame. Requests sent meanwhile wait
// for it and start at the first Poll after it is in.

#include <curl/curl.h>
#include <dlfcn.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <new>
#include <system_error>
#include <type_traits>
#include <unordered_map>

#include "platform/Http.h"
#include "platform/Log.h"

namespace quox {

namespace {

// A reply larger than this is refused rather than held in memory (table updates are a few MiB).
constexpr size_t kMaxReplyBytes = size_t{64} << 20;
constexpr long kMaxRedirects = 8;

// The library by its ABI name: the one the game is built against.
constexpr const char* kCurlLibrary = "libcurl.so.4";

// The libcurl functions the client calls.
struct CurlApi {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_strerror) multi_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_cleanup) url_cleanup = nullptr;
    decltype(&curl_url_set) url_set = nullptr;
    decltype(&curl_url_get) url_get = nullptr;
    decltype(&curl_free) free = nullptr;
};

struct LoadedCurl {
    CurlApi api;
    std::string failure;  // why the library cannot be used; empty when it can
};

// Opens libcurl, finds its functions and initialises it (once per process; never closed).
LoadedCurl LoadCurl() {
    LoadedCurl loaded;
    void* library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        loaded.failure = fmt::format("cannot load {}: {}", kCurlLibrary, why ? why : "not found");
        return loaded;
    }
    CurlApi& api = loaded.api;
    auto bind = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
            dlsym(library, name));
        if (function == nullptr && loaded.failure.empty())
            loaded.failure = fmt::format("{} has no {}", kCurlLibrary, name);
    };
    bind(api.global_init, "curl_global_init");
    bind(api.easy_init, "curl_easy_init");
    bind(api.easy_cleanup, "curl_easy_cleanup");
    bind(api.easy_setopt, "curl_easy_setopt");
    bind(api.easy_getinfo, "curl_easy_getinfo");
    bind(api.easy_strerror, "curl_easy_strerror");
    bind(api.multi_init, "curl_multi_init");
    bind(api.multi_cleanup, "curl_multi_cleanup");
    bind(api.multi_add_handle, "curl_multi_add_handle");
    bind(api.multi_remove_handle, "curl_multi_remove_handle");
    bind(api.multi_perform, "curl_multi_perform");
    bind(api.multi_info_read, "curl_multi_info_read");
    bind(api.multi_strerror, "curl_multi_strerror");
    bind(api.slist_append, "curl_slist_append");
    bind(api.slist_free_all, "curl_slist_free_all");
    bind(api.url, "curl_url");
    bind(api.url_cleanup, "curl_url_cleanup");
    bind(api.url_set, "curl_url_set");
    bind(api.url_get, "curl_url_get");
    bind(api.free, "curl_free");
    if (loaded.failure.empty() && api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        loaded.failure = "curl_global_init failed";
    return loaded;
}

// The process's libcurl, loading on a worker from the first call on.
std::shared_future<LoadedCurl>& CurlLoading() {
    static std::shared_future<LoadedCurl> loading = [] {
        try {
            return std::async(std::launch::async, &LoadCurl).share();
        } catch (const std::system_error&) {
            return std::async(std::launch::deferred, &LoadCurl).share();  // no thread to spare
        }
    }();
    return loading;
}

// The loaded library, once it is in (it may have failed: see its failure); none before.
const LoadedCurl* CurlIfLoaded() {
    std::shared_future<LoadedCurl>& loading = CurlLoading();
    if (loading.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
        return nullptr;
    return &loading.get();
}

// The functions, for code that runs only once the library is in (every curl handle exists
// only then).
const CurlApi& Curl() {
    return CurlLoading().get().api;
}

struct EasyCleanup {
    void operator()(CURL* easy) const { Curl().easy_cleanup(easy); }
};
struct MultiCleanup {
    void operator()(CURLM* multi) const { Curl().multi_cleanup(multi); }
};
struct SlistFree {
    void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};
struct UrlCleanup {
    void operator()(CURLU* url) const { Curl().url_cleanup(url); }
};
struct CurlFree {
    void operator()(char* text) const { Curl().free(text); }
};

const char* MethodName(HttpRequest::Method method) {
    return method == HttpRequest::Method::Post ? "POST" : "GET";
}

// The URL as it may appear in a log: no query, fragment or user credentials, since those may
// carry tokens.
std::string UrlForLog(const std::string& url) {
    const LoadedCurl* curl = CurlIfLoaded();
    if (curl != nullptr && curl->failure.empty()) {
        const CurlApi& api = curl->api;
        std::unique_ptr<CURLU, UrlCleanup> handle(api.url());
        if (handle && api.url_set(handle.get(), CURLUPART_URL, url.c_str(),
                                  CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
            api.url_set(handle.get(), CURLUPART_QUERY, nullptr, 0);
            api.url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0);
            api.url_set(handle.get(), CURLUPART_USER, nullptr, 0);
            api.url_set(handle.get(), CURLUPART_PASSWORD, nullptr, 0);
            char* raw = nullptr;
            if (api.url_get(handle.get(), CURLUPART_URL, &raw, 0) == CURLUE_OK && raw != nullptr) {
                std::unique_ptr<char, CurlFree> text(raw);
                return std::string(text.get());
            }
        }
    }
    // Not a URL curl understands (or no curl): keep what is before any query or fragment,
    // without credentials before the host.
    std::string kept = url.substr(0, url.find_first_of("?#"));
    const size_t host = kept.find("://");
    const size_t start = host == std::string::npos ? 0 : host + 3;
    const size_t at = kept.find('@', start);
    if (at != std::string::npos && at < kept.find('/', start))
        kept.erase(start, at + 1 - start);
    return kept;
}

// Header names are tokens and values hold no line breaks, so no header can smuggle another.
bool HeaderIsSafe(const std::string& name, const std::string& value) {
    if (name.empty()) {
        return false;
    }
    const bool nameOk = std::all_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 32 && u < 127 && c != ':';
    });
    const bool valueOk = value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
    return nameOk && valueOk;
}

class CurlHttpClient final : public IHttpClient {
public:
    CurlHttpClient() = default;

    ~CurlHttpClient() override {
        // Requests in flight are abandoned; their callbacks are dropped unrun.
        for (auto& [easy, transfer] : _transfers) {
            if (_multi) {
                Curl().multi_remove_handle(_multi.get(), easy);
            }
        }
        _transfers.clear();
    }

    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Send(HttpRequest request, HttpCallback done) override {
        auto transfer = std::make_unique<Transfer>();
        transfer->request = std::move(request);
        transfer->done = std::move(done);
        if (!_waiting.empty() || !StartWhenLoaded(transfer)) {
            _waiting.push_back(std::move(transfer));  // in order, once libcurl is in
        }
    }

    void Poll() override {
        while (!_waiting.empty() && StartWhenLoaded(_waiting.front())) {
            _waiting.erase(_waiting.begin());
        }
        std::vector<Finished> finished;
        finished.swap(_refused);
        if (!_transfers.empty()) {
            const CurlApi& curl = Curl();
            int running = 0;
            const CURLMcode rc = curl.multi_perform(_multi.get(), &running);
            if (rc != CURLM_OK) {
                Log::Error(fmt::format("HTTP: curl_multi_perform: {}", curl.multi_strerror(rc)));
            }
            int left = 0;
            while (CURLMsg* message = curl.multi_info_read(_multi.get(), &left)) {
                if (message->msg != CURLMSG_DONE) {
                    continue;
                }
                CURL* easy = message->easy_handle;
                const CURLcode result = message->data.result;
                auto it = _transfers.find(easy);
                if (it == _transfers.end()) {
                    continue;
                }
                std::unique_ptr<Transfer> transfer = std::move(it->second);
                _transfers.erase(it);
                curl.multi_remove_handle(_multi.get(), easy);
                HttpResponse response = Complete(*transfer, result);
                finished.push_back({std::move(transfer->done), std::move(response)});
            }
        }
        // Callbacks run only after the bookkeeping is done, so one may Send again (its request
        // starts at the next Poll) and InFlight no longer counts the finished ones.
        for (Finished& item : finished) {
            if (item.done) {
                item.done(item.response);
            }
        }
    }

    int InFlight() const override {
        return static_cast<int>(_waiting.size() + _transfers.size() + _refused.size());
    }

private:
    struct Transfer {
        HttpRequest request;
        HttpCallback done;
        std::unique_ptr<CURL, EasyCleanup> easy;
        std::unique_ptr<curl_slist, SlistFree> headers;
        std::string reply;
        bool replyTooLarge = false;
        std::array<char, CURL_ERROR_SIZE> error{};
    };

    struct Finished {
        HttpCallback done;
        HttpResponse response;
    };

    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (transfer->reply.size() + bytes > kMaxReplyBytes) {
            transfer->replyTooLarge = true;
            return 0;  // curl ends the transfer with a write error
        }
        try {
            transfer->reply.append(data, bytes);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        return bytes;
    }

    // Starts the transfer, or refuses it, once libcurl is in; false (the transfer kept) while
    // it is still loading.
    bool StartWhenLoaded(std::unique_ptr<Transfer>& transfer) {
        const LoadedCurl* curl = CurlIfLoaded();
        if (curl == nullptr) {
            return false;
        }
        std::string problem = curl->failure;
        if (problem.empty()) {
            if (!_multi) {
                _multi.reset(curl->api.multi_init());
            }
            problem = Start(curl->api, *transfer);
        }
        if (!problem.empty()) {
            Fail(std::move(*transfer), problem);
        } else {
            CURL* easy = transfer->easy.get();
            _transfers.emplace(easy, std::move(transfer));
        }
        return true;
    }

    // Sets the transfer up and hands it to the multi handle; the reason when it cannot start.
    std::string Start(const CurlApi& curl, Transfer& transfer) {
        const HttpRequest& request = transfer.request;
        if (!_multi) {
            return "the HTTP client could not be created";
        }
        for (const auto& [name, value] : request.headers) {
            if (!HeaderIsSafe(name, value)) {
                return fmt::format("refused header \"{}\": bad characters", name);
            }
            // "Name;" is curl's way of sending a header with an empty value.
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            curl_slist* appended = curl.slist_append(transfer.headers.get(), line.c_str());
            if (appended == nullptr) {
                return "out of memory";
            }
            transfer.headers.release();
            transfer.headers.reset(appended);
        }

        transfer.easy.reset(curl.easy_init());
        CURL* easy = transfer.easy.get();
        if (easy == nullptr) {
            return "curl_easy_init failed";
        }
        CURLcode rc = CURLE_OK;
        auto set = [&](CURLoption option, auto value) {
            if (rc == CURLE_OK) {
                rc = curl.easy_setopt(easy, option, value);
            }
        };
        // A redirect never leaves TLS once the request started on it.
        const bool secure = request.url.rfind("https:", 0) == 0;
        set(CURLOPT_URL, request.url.c_str());
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, kMaxRedirects);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_TIMEOUT, static_cast<long>(std::max(0, request.timeoutSeconds)));
        set(CURLOPT_ERRORBUFFER, transfer.error.data());
        set(CURLOPT_WRITEFUNCTION, &CurlHttpClient::OnData);
        set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
        set(CURLOPT_HTTPHEADER, transfer.headers.get());
        if (request.method == HttpRequest::Method::Post) {
            set(CURLOPT_POST, 1L);
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            set(CURLOPT_POSTFIELDS, request.body.c_str());
        } else {
            set(CURLOPT_HTTPGET, 1L);
        }
        if (rc != CURLE_OK) {
            return transfer.error[0] != '\0' ? std::string(transfer.error.data())
                                             : std::string(curl.easy_strerror(rc));
        }
        const CURLMcode added = curl.multi_add_handle(_multi.get(), easy);
        if (added != CURLM_OK) {
            return curl.multi_strerror(added);
        }
        return std::string();
    }

    // A request that never started still ends in one callback, from the next Poll.
    void Fail(Transfer transfer, const std::string& error) {
        LogFailure(transfer.request, error);
        HttpResponse response;
        response.result = HttpResponse::Result::ConnectionError;
        response.error = error;
        _refused.push_back({std::move(transfer.done), std::move(response)});
    }

    static void LogFailure(const HttpRequest& request, const std::string& error) {
        Log::Error(fmt::format("HTTP {} {} failed: {}", MethodName(request.method),
                               UrlForLog(request.url), error));
    }

    static HttpResponse Complete(Transfer& transfer, CURLcode result) {
        HttpResponse response;
        if (result == CURLE_OK) {
            long status = 0;
            Curl().easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
            if (status > 0) {
                response.status = static_cast<int>(status);
                response.body = std::move(transfer.reply);
                response.result = status >= 200 && status < 300
                                      ? HttpResponse::Result::Success
                                      : HttpResponse::Result::ProtocolError;
                return response;
            }
            response.error = "no HTTP status in the reply";
        } else if (transfer.replyTooLarge) {
            response.error = fmt::format("reply larger than {} bytes", kMaxReplyBytes);
        } else {
            response.error = transfer.error[0] != '\0' ? std::string(transfer.error.data())
                                                       : std::string(Curl().easy_strerror(result));
        }
        response.result = HttpResponse::Result::ConnectionError;
        LogFailure(transfer.request, response.error);
        return response;
    }

    std::vector<std::unique_ptr<Transfer>> _waiting;  // sent while libcurl was loading
    std::unique_ptr<CURLM, MultiCleanup> _multi;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> _transfers;
    std::vector<Finished> _refused;  // requests that could not start, answered at the next Poll
};

}  // namespace

std::unique_ptr<IHttpClient> MakeCurlHttpClient() {
    return std::make_unique<CurlHttpClient>();
}

}  // namespace quox
