#pragma once
// What a host without a real SDK answers, read from the assets file "host.json". Members are
// named after the host methods that return them, so a scenario can override one by its
// method name ("checkUpdate", "auditTime", …).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/AAdInfo.h"
#include "platform/JsonRecord.h"

namespace quox {

struct HostConfig {
    int getAppID = 0;
    int getSubAppID = 0;
    std::string getSubPackID;
    int getChannelId = 0;
    int getAnalyticChannelId = 0;
    std::string getPackageName;
    std::string getDeviceUDID;
    std::string getGameId;
    int getVersion = 0;
    bool checkID = false;
    bool checkUpdate = false;
    bool checkAudit = false;
    std::string auditTime;  // "yyyy-MM-dd"
    std::string getVersionURL;
    std::string wLogin;           // the WeChat login answer, "openid:userid"
    AAdInfo playVideoAd;          // the impression a watched video reports
    float videoSeconds = 3;       // length of a desktop rewarded video
    float fullScreenSeconds = 5;  // a desktop full-screen ad ends by itself after this

    // The file "host.json" of the assets root, with the members of the file named by the
    // environment variable QUOX_HOST (when set) over it; none (logged) when it is missing or
    // unreadable.
    static std::optional<HostConfig> Load();
    // The record of a JSON text; none (error receives why) when it does not fit.
    static std::optional<HostConfig> Parse(std::string_view text, std::string* error = nullptr);
    // Overrides the answer of one host method by name: numbers and switches must read as
    // their type, texts are taken as written. False (error receives why) for an unknown name
    // or a value of the wrong type.
    bool Set(std::string_view method, std::string_view value, std::string* error = nullptr);
    // The names Set accepts.
    static std::vector<std::string> MethodNames();
};
QUOX_RECORD(HostConfig, getAppID, getSubAppID, getSubPackID, getChannelId, getAnalyticChannelId,
            getPackageName, getDeviceUDID, getGameId, getVersion, checkID, checkUpdate, checkAudit,
            auditTime, getVersionURL, wLogin, playVideoAd, videoSeconds, fullScreenSeconds)

}  // namespace quox
