#pragma once
// The host of the headless runner: the method table answered from assets/host.json (a
// scenario overrides single answers), every call recorded, and rewarded videos, full-screen
// ads and WeChat logins answered as the scenario says, at the next frame or when it tells.
//
//   video      ok (the configured impression) | fail (empty) | hold
//   fullscreen skip ("true") | done ("false") | hold
//   wlogin     TEXT (that text) | fail (empty) | hold; by default the configured answer

#include <memory>
#include <string>
#include <string_view>

#include "online/ConfiguredHost.h"

namespace quox::sim {

class ScriptHost final : public ConfiguredHost {
public:
    explicit ScriptHost(HostConfig config);

    // Sets how later requests of kind ("video", "fullscreen", "wlogin") are answered; false
    // (error says what was expected) for an unknown kind or mode.
    bool SetMode(std::string_view kind, std::string_view mode, std::string* error);
    // Answers the oldest held request of kind at the next frame: value is a mode word of
    // that kind ("ok", "fail", "skip", "done") or, for anything else, the answer text itself.
    // False (error says why) when none is held.
    bool AnswerHeld(std::string_view kind, std::string_view value, std::string* error);
    // Requests of kind held so far and not yet answered.
    int Held(std::string_view kind) const;
    // True once the game asked to quit.
    bool QuitAsked() const { return _quitAsked; }
    // The host of the next launch of the game: the same answers (overrides included) and
    // modes; no calls recorded, nothing held, no quit asked.
    std::unique_ptr<ScriptHost> Relaunched() const;

protected:
    void OnPlayVideoAd(int adType) override;
    void OnPlayFullScreen() override;
    void OnWLogin() override;
    void OnQuit() override { _quitAsked = true; }

private:
    struct Mode {
        bool hold = false;
        std::string word;  // the mode word or the answer text (wlogin)
        int held = 0;
    };
    // The mode slot of kind, or none.
    Mode* Slot(std::string_view kind);
    // The answer text that value stands for with kind.
    std::string AnswerText(EHostAnswer kind, std::string_view value);
    void Request(EHostAnswer kind, Mode& mode);

    Mode _video{false, "ok", 0};
    Mode _fullScreen{false, "done", 0};
    Mode _wlogin{false, "", 0};  // empty word: the configured answer
    bool _wloginConfigured = true;
    bool _quitAsked = false;
};

}  // namespace quox::sim
