/*
 * Checks the log from both ends: what a sink receives and what a LogCapture records. The sink is
 * shared by the whole program, so the fixture puts the stderr one back after each test. Captures
 * work beside the sink, can be nested and can end in any order, and each records the lines logged
 * during its own life.
 */
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quox {
namespace {

// Restores the stderr sink whatever a test installed.
class LogTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so a sink that refers to a test's local variables does not
    // stay installed for the next test.
    void TearDown() override { Log::ResetSink(); }
};

TEST_F(LogTest, DefaultSinkWritesTaggedLinesToStderr) {
    ::testing::internal::CaptureStderr();
    Log::Info("boot started");
    Log::Error("audio is not found 404 : click");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[info] boot started\n[error] audio is not found 404 : click\n");
}

TEST_F(LogTest, CustomSinkGetsEveryLineAndNullSilencesStderr) {
    std::vector<LogLine> seen;
    // The sink holds a reference to the local list, so the list must outlive every line logged
    // through it.
    Log::SetSink([&](const LogLine& line) { seen.push_back(line); });
    Log::Error("加载资源出错 请检查路径或者名字是否正确 :Hero");
    Log::Info("second");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].level, LogLevel::Error);
    EXPECT_EQ(seen[0].text, "加载资源出错 请检查路径或者名字是否正确 :Hero");
    EXPECT_EQ(seen[1].level, LogLevel::Info);

    Log::SetSink(nullptr);
    LogCapture capture;  // a silent sink does not stop captures
    ::testing::internal::CaptureStderr();
    Log::Info("quiet");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(capture.Has("quiet"));
    // Still 2: "quiet" did not reach the sink that was replaced.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(LogTest, CaptureRecordsLevelsAndAnswersQueries) {
    Log::SetSink(nullptr);
    Log::Info("before any capture");
    LogCapture capture;
    Log::Info("needCheckID:True/False");
    Log::Error("value 12a can't parse as int");
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(capture.Lines()[1].level, LogLevel::Error);

    EXPECT_TRUE(capture.Has("value 12a can't parse as int"));
    EXPECT_FALSE(capture.Has("value 12a"));  // Has is a whole-line match
    EXPECT_TRUE(capture.Contains("12a"));
    EXPECT_FALSE(capture.Contains("before any capture"));
    // Joined puts a newline between lines and none after the last.
    EXPECT_EQ(capture.Joined(), "needCheckID:True/False\nvalue 12a can't parse as int");

    // Clearing drops the recorded lines but does not end the capture.
    capture.Clear();
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(capture.Joined(), "");
    Log::Info("after clear");
    EXPECT_TRUE(capture.Has("after clear"));
}

TEST_F(LogTest, NestedCapturesEachSeeEveryLineWhileAlive) {
    Log::SetSink(nullptr);
    LogCapture outer;
    Log::Info("one");
    {
        LogCapture inner;
        Log::Info("two");
        EXPECT_EQ(inner.Joined(), "two");
    }
    Log::Info("three");
    // The line logged during the inner capture is in the outer one as well; the inner does not
    // take it away.
    EXPECT_EQ(outer.Joined(), "one\ntwo\nthree");
}

TEST_F(LogTest, CapturesMayEndOutOfOrder) {
    Log::SetSink(nullptr);
    // Held by pointer so that each can be ended at a chosen moment, which scopes would allow in
    // reverse order alone.
    auto first = std::make_unique<LogCapture>();
    auto second = std::make_unique<LogCapture>();
    auto third = std::make_unique<LogCapture>();
    Log::Info("a");
    second.reset();  // from the middle of the stack
    Log::Info("b");
    first.reset();
    Log::Info("c");
    EXPECT_EQ(third->Joined(), "a\nb\nc");
    third.reset();

    LogCapture fresh;  // nothing dangling is left behind
    Log::Info("d");
    EXPECT_EQ(fresh.Joined(), "d");
}

}  // namespace
}  // namespace quox
