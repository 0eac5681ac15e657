/*
 * Answers lookups from one merged JSON object, read on the first lookup, with run-time overrides
 * searched ahead of it. One mutex guards both objects and the loaded flag. Find hands back a copy,
 * so Get and GetInt convert the value after the lock is released. Reload only clears the file
 * values and the flag; the next lookup does the reading.
 */
#include "platform/Settings.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Assets.h"
#include "platform/JsonValue.h"
#include "platform/Log.h"

namespace quox {

namespace {

struct SettingsState {
    std::mutex mutex;
    bool loaded = false;
    nlohmann::json values = nlohmann::json::object();
    // Set in the running program; they win over both files and survive Reload.
    nlohmann::json overrides = nlohmann::json::object();
};

SettingsState& State() {
    // A function-local static is built on first use, with thread-safe initialisation, so lookups
    // work even from other static initialisers.
    static SettingsState state;
    return state;
}

// Merges the members of the object in file path into values; logs why when it cannot.
void MergeFile(const std::string& path, nlohmann::json& values) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("settings file not found: " + path);
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text comes back as a discarded value, which is tested
    // next.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("settings file is not a JSON object: " + path);
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        values[it.key()] = it.value();
}

// The member of key, overrides first; none when absent or null.
std::optional<nlohmann::json> Find(std::string_view key) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.loaded) {
        // Set before the files are read, so a missing or malformed file is not retried and logged
        // again on later lookups; only Reload clears it.
        state.loaded = true;
        state.values = nlohmann::json::object();
        MergeFile(Assets::PathOf("settings.json"), state.values);
        // Merged second so that its members replace those of the first file, whole values at a
        // time. An empty variable counts as unset.
        if (const char* overridePath = std::getenv("QUOX_SETTINGS");
            overridePath && *overridePath) {
            MergeFile(overridePath, state.values);
        }
    }
    const nlohmann::json* found = nullptr;
    if (auto it = state.overrides.find(key); it != state.overrides.end()) {
        found = &*it;
    } else if (auto jt = state.values.find(key); jt != state.values.end()) {
        found = &*jt;
    }
    // A null member counts as absent, so a null in the second file hides the first file's value.
    if (found == nullptr || found->is_null())
        return std::nullopt;
    return *found;
}

}  // namespace

std::optional<std::string> Settings::Get(std::string_view key) {
    std::optional<nlohmann::json> value = Find(key);
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return value->get<std::string>();
    // Other types become JSON text: the number 5 gives "5" and true gives "true".
    return value->dump();
}

std::optional<int> Settings::GetInt(std::string_view key, std::string* why) {
    std::optional<nlohmann::json> value = Find(key);
    if (!value)
        return std::nullopt;
    std::string reason;
    // Override stores strings, so a number set that way has to be parsed from text here.
    if (value->is_string()) {
        if (std::optional<int> number = ParseNumberText<int>(value->get<std::string>(), &reason))
            return number;
    } else {
        try {
            int number = 0;
            ReadJsonValue(*value, number);
            return number;
        } catch (const JsonValueError& e) {
            reason = e.Reason();
        }
    }
    // Reached only when a value exists but does not convert. An absent key has returned earlier
    // without touching why, which lets the caller tell the two apart.
    if (why)
        *why = "setting " + std::string(key) + ": " + reason;
    return std::nullopt;
}

void Settings::Override(std::string_view key, std::string_view value) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    state.overrides[std::string(key)] = std::string(value);
}

void Settings::ClearOverrides() {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    state.overrides = nlohmann::json::object();
}

void Settings::Reload() {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    state.loaded = false;
    state.values = nlohmann::json::object();
}

}  // namespace quox
