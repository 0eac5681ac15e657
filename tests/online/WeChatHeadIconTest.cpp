// The WeChat avatar downloader on a scripted HTTP client: the size suffix, one download at a
// time after the frame's updates, the cache, and failed downloads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "online/HeadIcon.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace quox {
namespace {

// Checks the avatar downloader frame by frame: GetIcon queues an address, a later world step sends
// the request, the test answers it by hand, and the next step's poll delivers that answer.
// Requests go out one at a time, so how many frames are stepped between calls matters. Successful
// pictures are cached and passed to the recording handler; failures only reach the log.
HttpResponse Picture(std::string bytes) {
    HttpResponse response;
    response.result = HttpResponse::Result::Success;
    response.status = 200;
    response.body = std::move(bytes);
    return response;
}

class HeadIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink(nullptr);
        // Without this hook a scripted answer would never be delivered. It runs ahead of the
        // frame's updates, so an answer given between two steps arrives in the next one.
        world.AddPreFrameHook([this] { http.Poll(); });
        icons = &world.PersistentRoot().Add<HeadIcon>(http);
        world.Step(0.1f);
    }
    void TearDown() override { Log::ResetSink(); }

    HeadIcon::Handler Record() {
        return [this](const std::string& url, std::shared_ptr<const HeadPicture> picture) {
            answers.push_back(url + "=" + (picture ? picture->data : "none"));
        };
    }

    LogCapture log;
    FakeHttpClient http;
    // Declared after http because members are destroyed in reverse order: the world, whose hook
    // polls http, goes first.
    World world;
    HeadIcon* icons = nullptr;
    std::vector<std::string> answers;
};

TEST_F(HeadIconTest, DownloadsOneAtATimeAndAnswersFromTheCache) {
    icons->GetIcon("http://wx.test/a/", Record());
    icons->GetIcon("http://wx.test/b/", Record());
    EXPECT_EQ(http.History().size(), 0u) << "work starts after the frame's updates";
    world.Step(0.1f);
    ASSERT_EQ(http.History().size(), 1u);
    EXPECT_EQ(http.History()[0].url, "http://wx.test/a/96");
    EXPECT_EQ(http.History()[0].method, HttpRequest::Method::Get);
    world.Step(0.1f);
    EXPECT_EQ(http.History().size(), 1u) << "the second waits for the first";

    ASSERT_TRUE(http.Answer("http://wx.test/a/96", Picture("PNG-A")));
    // Two frames cover the handover: the first delivers picture a, and by the end of the second
    // the request for b has gone out.
    world.Step(0.1f);
    world.Step(0.1f);
    ASSERT_EQ(http.History().size(), 2u);
    EXPECT_EQ(http.History()[1].url, "http://wx.test/b/96");
    ASSERT_TRUE(http.Answer("http://wx.test/b/96", Picture("PNG-B")));
    world.Step(0.1f);

    // The cache is asked with the plain address, without the suffix, and still finds the picture.
    icons->GetIcon("http://wx.test/a/", Record());
    world.Step(0.1f);
    EXPECT_EQ(http.History().size(), 2u) << "a cached picture is not downloaded again";
    EXPECT_EQ(answers,
              (std::vector<std::string>{"http://wx.test/a/96=PNG-A", "http://wx.test/b/96=PNG-B",
                                        "http://wx.test/a/96=PNG-A"}));
    EXPECT_EQ(icons->Cached(), 2);
}

TEST_F(HeadIconTest, AFailedDownloadIsLoggedAndAnswersNothing) {
    icons->GetIcon("http://wx.test/c/", Record());
    world.Step(0.1f);
    HttpResponse refused;
    refused.result = HttpResponse::Result::ConnectionError;
    refused.error = "Could not resolve host";
    ASSERT_TRUE(http.Answer("http://wx.test/c/96", refused));
    // Queued while the first download is still unresolved. That this one gets sent and answered
    // below shows that a failure does not block the queue.
    icons->GetIcon("http://wx.test/d/", Record());
    world.Step(0.1f);
    world.Step(0.1f);
    // Carries a body on purpose: with a protocol error the bytes must not be taken for a picture,
    // cached or handed to the handler.
    HttpResponse missing = Picture("not here");
    missing.result = HttpResponse::Result::ProtocolError;
    missing.status = 404;
    ASSERT_TRUE(http.Answer("http://wx.test/d/96", missing));
    world.Step(0.1f);

    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(log.Contains("error:Could not resolve host"));
    EXPECT_TRUE(log.Contains("error:HTTP 404"));
    EXPECT_EQ(icons->Cached(), 0);
    EXPECT_EQ(icons->Pending(), 0);
}

}  // namespace
}  // namespace quox
