/*
 * Answers the game's video, full-screen and login requests as a scenario dictates. Each kind has a
 * mode slot; an incoming request goes through Request, which either answers it from the slot or
 * counts it as held. SetMode changes a slot for later requests, and AnswerHeld releases one held
 * request with a given value. Both the immediate and the released answers end in the base class's
 * Answer, and Relaunched carries the modes into a new host.
 */
#include "ScriptHost.h"

#include <utility>

namespace quox::sim {

namespace {

// Falls back to Video, so callers must have checked the word first; AnswerHeld does so through
// Slot.
EHostAnswer KindOf(std::string_view kind) {
    if (kind == "fullscreen") {
        return EHostAnswer::FullScreen;
    }
    if (kind == "wlogin") {
        return EHostAnswer::WLogin;
    }
    return EHostAnswer::Video;
}

}  // namespace

ScriptHost::ScriptHost(HostConfig config) : ConfiguredHost(std::move(config)) {}

// Copies the configuration with its overrides and each mode, but sets the held counts to 0: a
// request of the closed game has nobody left to answer.
std::unique_ptr<ScriptHost> ScriptHost::Relaunched() const {
    auto next = std::make_unique<ScriptHost>(Config());
    for (auto [mode, from] : {std::pair{&next->_video, &_video},
                              std::pair{&next->_fullScreen, &_fullScreen},
                              std::pair{&next->_wlogin, &_wlogin}}) {
        *mode = Mode{from->hold, from->word, 0};
    }
    next->_wloginConfigured = _wloginConfigured;
    return next;
}

// Maps a script word to its slot; null is how both callers detect an unknown kind.
ScriptHost::Mode* ScriptHost::Slot(std::string_view kind) {
    if (kind == "video") {
        return &_video;
    }
    if (kind == "fullscreen") {
        return &_fullScreen;
    }
    if (kind == "wlogin") {
        return &_wlogin;
    }
    return nullptr;
}

// Checks the mode before it changes the slot, so a refused line leaves the earlier mode in force.
// Requests already held stay held when the mode changes.
bool ScriptHost::SetMode(std::string_view kind, std::string_view mode, std::string* error) {
    Mode* slot = Slot(kind);
    if (slot == nullptr) {
        *error =
            "expected host video|fullscreen|wlogin MODE, host answer KIND VALUE or host set "
            "NAME VALUE, got host " +
            std::string(kind);
        return false;
    }
    // Leaves the word alone, and for wlogin also the configured answer.
    if (mode == "hold") {
        slot->hold = true;
        return true;
    }
    if (kind == "video" && mode != "ok" && mode != "fail") {
        *error = "expected host video ok|fail|hold";
        return false;
    }
    if (kind == "fullscreen" && mode != "skip" && mode != "done") {
        *error = "expected host fullscreen skip|done|hold";
        return false;
    }
    if (kind == "wlogin" && mode.empty()) {
        *error = "expected host wlogin TEXT|fail|hold";
        return false;
    }
    slot->hold = false;
    slot->word = std::string(mode);
    // From here on the script's text replaces the configured login answer, including the empty
    // text that fail stands for.
    if (kind == "wlogin") {
        _wloginConfigured = false;
    }
    return true;
}

// Turns a mode word into the text the game receives: for full-screen ads skip gives "true" and
// done gives "false", for a video fail gives "". Other values pass through unchanged, so a script
// can send an answer of its own.
std::string ScriptHost::AnswerText(EHostAnswer kind, std::string_view value) {
    switch (kind) {
        case EHostAnswer::Video:
            if (value == "ok") {
                return VideoAnswer();
            }
            return value == "fail" ? "" : std::string(value);
        case EHostAnswer::FullScreen:
            if (value == "skip") {
                return "true";
            }
            return value == "done" ? "false" : std::string(value);
        case EHostAnswer::WLogin:
            return value == "fail" ? "" : std::string(value);
    }
    return std::string(value);
}

// Held requests are merely counted; their answer text is worked out when AnswerHeld releases them.
void ScriptHost::Request(EHostAnswer kind, Mode& mode) {
    if (mode.hold) {
        ++mode.held;
        return;
    }
    // The configured text bypasses AnswerText, so it is sent literally even if it happens to equal
    // a mode word.
    if (kind == EHostAnswer::WLogin && _wloginConfigured) {
        Answer(kind, Config().wLogin);
        return;
    }
    Answer(kind, AnswerText(kind, mode.word));
}

// Releases one request per call: with two held, the first call leaves one. The mode is not
// touched, so later requests are still held under hold.
bool ScriptHost::AnswerHeld(std::string_view kind, std::string_view value, std::string* error) {
    Mode* slot = Slot(kind);
    if (slot == nullptr) {
        *error = "expected host answer video|fullscreen|wlogin VALUE";
        return false;
    }
    if (slot->held == 0) {
        *error = "no " + std::string(kind) + " request is held";
        return false;
    }
    --slot->held;
    Answer(KindOf(kind), AnswerText(KindOf(kind), value));
    return true;
}

// Spelled out per kind because Slot is not const. An unknown kind counts as 0.
int ScriptHost::Held(std::string_view kind) const {
    if (kind == "video") {
        return _video.held;
    }
    if (kind == "fullscreen") {
        return _fullScreen.held;
    }
    return kind == "wlogin" ? _wlogin.held : 0;
}

// The ad type plays no part: videos of all types share one mode and one held count.
void ScriptHost::OnPlayVideoAd(int /*adType*/) {
    Request(EHostAnswer::Video, _video);
}

void ScriptHost::OnPlayFullScreen() {
    Request(EHostAnswer::FullScreen, _fullScreen);
}

void ScriptHost::OnWLogin() {
    Request(EHostAnswer::WLogin, _wlogin);
}

}  // namespace quox::sim
