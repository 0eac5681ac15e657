// The libcurl client behind MakeCurlHttpClient: one multi handle, advanced once per Poll.

#include <curl/curl.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/Http.h"
#include "platform/Log.h"

namespace quox {

namespace {

// A reply larger than this is refused rather than held in memory (table updates are a few MiB).
constexpr size_t kMaxReplyBytes = size_t{64} << 20;
constexpr long kMaxRedirects = 8;

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiCleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlFree {
    void operator()(char* text) const { curl_free(text); }
};

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

const char* MethodName(HttpRequest::Method method) {
    return method == HttpRequest::Method::Post ? "POST" : "GET";
}

// The URL as it may appear in a log: no query, fragment or user credentials, since those may
// carry tokens.
std::string UrlForLog(const std::string& url) {
    std::unique_ptr<CURLU, UrlCleanup> handle(curl_url());
    if (handle && curl_url_set(handle.get(), CURLUPART_URL, url.c_str(),
                               CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        curl_url_set(handle.get(), CURLUPART_QUERY, nullptr, 0);
        curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0);
        curl_url_set(handle.get(), CURLUPART_USER, nullptr, 0);
        curl_url_set(handle.get(), CURLUPART_PASSWORD, nullptr, 0);
        char* raw = nullptr;
        if (curl_url_get(handle.get(), CURLUPART_URL, &raw, 0) == CURLUE_OK && raw != nullptr) {
            std::unique_ptr<char, CurlFree> text(raw);
            return std::string(text.get());
        }
    }
    // Not a URL curl understands: keep what is before any query or fragment.
    return url.substr(0, url.find_first_of("?#"));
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
    CurlHttpClient() : _multi(curl_multi_init()) {}

    ~CurlHttpClient() override {
        // Requests in flight are abandoned; their callbacks are dropped unrun.
        for (auto& [easy, transfer] : _transfers) {
            if (_multi) {
                curl_multi_remove_handle(_multi.get(), easy);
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
        const std::string problem = Start(*transfer);
        if (!problem.empty()) {
            Fail(std::move(*transfer), problem);
            return;
        }
        CURL* easy = transfer->easy.get();
        _transfers.emplace(easy, std::move(transfer));
    }

    void Poll() override {
        std::vector<Finished> finished;
        finished.swap(_refused);
        if (!_transfers.empty()) {
            int running = 0;
            const CURLMcode rc = curl_multi_perform(_multi.get(), &running);
            if (rc != CURLM_OK) {
                Log::Error(fmt::format("HTTP: curl_multi_perform: {}", curl_multi_strerror(rc)));
            }
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(_multi.get(), &left)) {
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
                curl_multi_remove_handle(_multi.get(), easy);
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

    int InFlight() const override { return static_cast<int>(_transfers.size() + _refused.size()); }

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

    // Sets the transfer up and hands it to the multi handle; the reason when it cannot start.
    std::string Start(Transfer& transfer) {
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
            curl_slist* appended = curl_slist_append(transfer.headers.get(), line.c_str());
            if (appended == nullptr) {
                return "out of memory";
            }
            transfer.headers.release();
            transfer.headers.reset(appended);
        }

        transfer.easy.reset(curl_easy_init());
        CURL* easy = transfer.easy.get();
        if (easy == nullptr) {
            return "curl_easy_init failed";
        }
        CURLcode rc = CURLE_OK;
        auto set = [&](CURLoption option, auto value) {
            if (rc == CURLE_OK) {
                rc = curl_easy_setopt(easy, option, value);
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
                                             : std::string(curl_easy_strerror(rc));
        }
        const CURLMcode added = curl_multi_add_handle(_multi.get(), easy);
        if (added != CURLM_OK) {
            return curl_multi_strerror(added);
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
            curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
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
                                                       : std::string(curl_easy_strerror(result));
        }
        response.result = HttpResponse::Result::ConnectionError;
        LogFailure(transfer.request, response.error);
        return response;
    }

    std::unique_ptr<CURLM, MultiCleanup> _multi;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> _transfers;
    std::vector<Finished> _refused;  // requests that could not start, answered at the next Poll
};

}  // namespace

std::unique_ptr<IHttpClient> MakeCurlHttpClient() {
    InitCurlOnce();
    return std::make_unique<CurlHttpClient>();
}

}  // namespace quox
