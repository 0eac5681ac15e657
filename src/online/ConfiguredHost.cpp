/*
 * Answers the host interface from a configuration and keeps a list of the calls made. Queries
 * return the configured value; reports and ad requests are also logged, and those with an On...
 * hook then pass control to the derived host. A derived host replies by queuing text through
 * Answer, and nothing reaches the listener until DeliverCallbacks runs. Callers therefore get
 * their answer after the request has returned, not inside it.
 */
#include "online/ConfiguredHost.h"

#include <utility>

#include "core/StringFormat.h"
#include "platform/Log.h"

namespace quox {

namespace {

// Joins the arguments with commas and no spaces, as in "uiEvent(ui_sign,CloseBtn)". Commas inside
// an argument are not escaped, so the text is meant for reading and comparing, not for splitting.
std::string Args(std::string_view name, std::initializer_list<std::string> args) {
    std::string call(name);
    call += "(";
    bool first = true;
    for (const std::string& arg : args) {
        if (!first) {
            call += ",";
        }
        call += arg;
        first = false;
    }
    return call + ")";
}

const char* AnswerName(EHostAnswer kind) {
    switch (kind) {
        case EHostAnswer::Video:
            return "PlayVideoCallBack";
        case EHostAnswer::FullScreen:
            return "PlayFullScreenCallBack";
        case EHostAnswer::WLogin:
            return "WLoginCallBack";
    }
    // Reached only by a value outside the enum. A new kind needs a case here and another in
    // DeliverCallbacks.
    return "?";
}

}  // namespace

ConfiguredHost::ConfiguredHost(HostConfig config) : _config(std::move(config)) {}

// Works on a copy, so the configured show id stays as it is and the numbers don't pile up: "show"
// gives "show1", then "show2", not "show12". The counter moves on each call, so call this once per
// answered video.
std::string ConfiguredHost::VideoAnswer() {
    AAdInfo info = _config.playVideoAd;
    ++_videoCount;
    info.a_showId = info.a_showId + std::to_string(_videoCount);
    return ToJsonText(info);
}

void ConfiguredHost::Answer(EHostAnswer kind, std::string text) {
    _answers.push_back({kind, std::move(text)});
}

// Logs before the move, since the text can't be relied on once it has been moved into the list.
void ConfiguredHost::Record(std::string call, bool report) {
    if (report) {
        Log::Info("host " + call);
    }
    _calls.push_back(std::move(call));
}

// Like the other queries, this reads the configuration at the time of the call, so a change made
// through Config() shows in the next answer. Queries are recorded but kept out of the log.
int ConfiguredHost::getAppID() {
    Record("getAppID", false);
    return _config.getAppID;
}

int ConfiguredHost::getSubAppID() {
    Record("getSubAppID", false);
    return _config.getSubAppID;
}

std::string ConfiguredHost::getSubPackID() {
    Record("getSubPackID", false);
    return _config.getSubPackID;
}

int ConfiguredHost::getChannelId() {
    Record("getChannelId", false);
    return _config.getChannelId;
}

int ConfiguredHost::getAnalyticChannelId() {
    Record("getAnalyticChannelId", false);
    return _config.getAnalyticChannelId;
}

std::string ConfiguredHost::getPackageName() {
    Record("getPackageName", false);
    return _config.getPackageName;
}

std::string ConfiguredHost::getDeviceUDID() {
    Record("getDeviceUDID", false);
    return _config.getDeviceUDID;
}

std::string ConfiguredHost::getGameId() {
    Record("getGameId", false);
    return _config.getGameId;
}

int ConfiguredHost::getVersion() {
    Record("getVersion", false);
    return _config.getVersion;
}

bool ConfiguredHost::checkID() {
    Record("checkID", false);
    return _config.checkID;
}

bool ConfiguredHost::checkUpdate() {
    Record("checkUpdate", false);
    return _config.checkUpdate;
}

bool ConfiguredHost::checkAudit() {
    Record("checkAudit", false);
    return _config.checkAudit;
}

std::string ConfiguredHost::auditTime() {
    Record("auditTime", false);
    return _config.auditTime;
}

std::string ConfiguredHost::getVersionURL() {
    Record("getVersionURL", false);
    return _config.getVersionURL;
}

void ConfiguredHost::clickLogin() {
    Record("clickLogin", true);
}

void ConfiguredHost::SDKRegister(const std::string& playerId) {
    Record(Args("SDKRegister", {playerId}), true);
}

void ConfiguredHost::SDKLogin(const std::string& playerId) {
    Record(Args("SDKLogin", {playerId}), true);
}

void ConfiguredHost::gameEntrance() {
    Record("gameEntrance", true);
}

void ConfiguredHost::levelUp(int level) {
    Record(Args("levelUp", {std::to_string(level)}), true);
}

void ConfiguredHost::getRedPocket(float amount) {
    Record(Args("getRedPocket", {FloatToText(amount)}), true);
}

void ConfiguredHost::guide(int guideStep) {
    Record(Args("guide", {std::to_string(guideStep)}), true);
}

void ConfiguredHost::uiEvent(const std::string& window, const std::string& btn) {
    Record(Args("uiEvent", {window, btn}), true);
}

// The call is recorded before the hook runs, so anything the hook itself records comes after it in
// the list. The other calls with a hook keep the same order.
void ConfiguredHost::playVideoAd(int adType) {
    Record(Args("playVideoAd", {std::to_string(adType)}), true);
    OnPlayVideoAd(adType);
}

void ConfiguredHost::playFullScreen() {
    Record("playFullScreen", true);
    OnPlayFullScreen();
}

void ConfiguredHost::showFeedAd() {
    Record("showFeedAd", true);
    OnShowFeedAd();
}

void ConfiguredHost::closeFeedAd() {
    Record("closeFeedAd", true);
    OnCloseFeedAd();
}

void ConfiguredHost::showBannerAd() {
    Record("showBannerAd", true);
    OnShowBannerAd();
}

void ConfiguredHost::closeBannerAd() {
    Record("closeBannerAd", true);
    OnCloseBannerAd();
}

void ConfiguredHost::showInteractionAd() {
    Record("showInteractionAd", true);
    OnShowInteractionAd();
}

// Has no hook, unlike the ad calls around it: the call is recorded and logged, and no answer is
// queued.
void ConfiguredHost::showRecommendationList() {
    Record("showRecommendationList", true);
}

void ConfiguredHost::wLogin() {
    Record("wLogin", true);
    OnWLogin();
}

void ConfiguredHost::OpenURL(const std::string& url) {
    // The address comes from a server reply: it is shown, never handed to a shell.
    Record(Args("OpenURL", {url}), true);
}

void ConfiguredHost::Quit() {
    Record("Quit", true);
    OnQuit();
}

// Does nothing when no answer is waiting; otherwise it empties the queue first and then works
// through what it held.
void ConfiguredHost::DeliverCallbacks() {
    if (_answers.empty()) {
        return;
    }
    // Takes the whole queue out before the first callback. A listener may start another ad whose
    // answer is queued at once; that lands in the now empty _answers and can't disturb this loop
    // or extend it.
    std::vector<PendingAnswer> due = std::exchange(_answers, {});
    for (PendingAnswer& answer : due) {
        // Asked again for each answer, because the callback before it may have changed or removed
        // the listener.
        IHostListener* listener = Listener();
        if (listener == nullptr) {
            Log::Error(std::string("host answer dropped, nobody listens: ") +
                       AnswerName(answer.kind));
            continue;
        }
        // A login answer names the player's account: not written to the log.
        const bool quiet = answer.kind == EHostAnswer::WLogin;
        // For a login the log shows only whether there was any text: "(…)" for some, "()" for
        // none. The listener still receives the full text.
        Log::Info(std::string("host answers ") + AnswerName(answer.kind) + "(" +
                  (quiet ? std::string(answer.text.empty() ? "" : "…") : answer.text) + ")");
        switch (answer.kind) {
            case EHostAnswer::Video:
                listener->PlayVideoCallBack(answer.text);
                break;
            case EHostAnswer::FullScreen:
                listener->PlayFullScreenCallBack(answer.text);
                break;
            case EHostAnswer::WLogin:
                listener->WLoginCallBack(answer.text);
                break;
        }
    }
}

}  // namespace quox
