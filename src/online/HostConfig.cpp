/*
 * Builds the table of canned host answers from JSON in layers: Load reads the shipped asset, lays
 * the override file over it and gives the merged text to Parse. Set changes a single answer later
 * by turning the whole record into JSON, replacing one member and reading everything back, so the
 * record's own field list decides which names exist. ValueLike ties a replacement to the JSON type
 * of the value it replaces.
 */
#include "online/HostConfig.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Assets.h"
#include "platform/Log.h"

namespace quox {

namespace {

// value read as the JSON type of current; none when it does not read as that type.
std::optional<Json> ValueLike(const Json& current, std::string_view value) {
    // Texts are not parsed: "123" stays a string, and quotes typed around a value become part of
    // it.
    if (current.is_string()) {
        return Json(std::string(value));
    }
    if (current.is_boolean()) {
        if (value == "true") {
            return Json(true);
        }
        if (value == "false") {
            return Json(false);
        }
        return std::nullopt;
    }
    if (current.is_number_integer()) {
        int number = 0;
        const char* end = value.data() + value.size();
        const auto [ptr, ec] = std::from_chars(value.data(), end, number);
        // The whole text must be consumed and fit an int: "12" gives 12, while "12x", "+12", an
        // empty text and "3000000000" give none.
        if (ec != std::errc() || ptr != end) {
            return std::nullopt;
        }
        return Json(number);
    }
    // Floats and objects arrive here; with exceptions turned off, bad JSON comes back as a
    // discarded value.
    Json parsed = Json::parse(value, nullptr, false);
    if (parsed.is_discarded() || parsed.type() != current.type()) {
        // A float member also takes an integer text.
        if (!parsed.is_discarded() && current.is_number_float() && parsed.is_number()) {
            // For videoSeconds the text "3" parses as an integer, fails the type comparison above
            // and becomes 3.0 here.
            return Json(parsed.get<double>());
        }
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

std::optional<HostConfig> HostConfig::Load() {
    std::optional<TextAsset> asset = Assets::LoadText("", "host");
    if (!asset) {
        Log::Error("host.json is missing from the assets");
        return std::nullopt;
    }
    Json document = Json::parse(asset->text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        Log::Error("host.json is unreadable: not a JSON object");
        return std::nullopt;
    }
    // A file named by QUOX_HOST overrides the shipped answers member by member.
    if (const char* path = std::getenv("QUOX_HOST"); path != nullptr && *path != '\0') {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Json overrides = Json::parse(text.str(), nullptr, false);
        // An override file that cannot be opened or parsed is logged and skipped, and the shipped
        // answers still load.
        if (!in || overrides.is_discarded() || !overrides.is_object()) {
            Log::Error(std::string("host override file is not a JSON object: ") + path);
        } else {
            for (auto it = overrides.begin(); it != overrides.end(); ++it) {
                // Members are replaced whole: an override of playVideoAd drops the shipped object
                // instead of merging into it.
                document[it.key()] = it.value();
            }
        }
    }
    std::string error;
    // The merged document is parsed as one, so an override member that does not fit makes Load
    // return none even when host.json itself fits.
    std::optional<HostConfig> config = Parse(document.dump(), &error);
    if (!config) {
        Log::Error("host.json is unreadable: " + error);
    }
    return config;
}

std::optional<HostConfig> HostConfig::Parse(std::string_view text, std::string* error) {
    return FromJsonText<HostConfig>(text, error);
}

bool HostConfig::Set(std::string_view method, std::string_view value, std::string* error) {
    Json document;
    to_json(document, *this);
    auto member = document.find(std::string(method));
    if (member == document.end()) {
        if (error) {
            *error = "no host method " + std::string(method);
        }
        return false;
    }
    std::optional<Json> replaced = ValueLike(*member, value);
    if (!replaced) {
        if (error) {
            *error = "host method " + std::string(method) + " does not answer \"" +
                     std::string(value) + "\" (wanted " + member->type_name() + ")";
        }
        return false;
    }
    *member = std::move(*replaced);
    // ValueLike compares only the outer type of an object, so a misfit among its members can first
    // show up here, as an exception that becomes a false return.
    try {
        from_json(document, *this);
    } catch (const std::exception& e) {
        if (error) {
            *error = e.what();
        }
        return false;
    }
    return true;
}

std::vector<std::string> HostConfig::MethodNames() {
    std::vector<std::string> names;
    // The typed null pointer only selects the field list of HostConfig; no object is read.
    for (const char* name : RecordFields(static_cast<const HostConfig*>(nullptr))) {
        names.emplace_back(name);
    }
    return names;
}

}  // namespace quox
