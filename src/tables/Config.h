#pragma once
// Typed access to the settings table ConfigTbl (key → value text).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quox {

// A setting that could not be read. Thrown by Config::Get: it abandons the caller's
// operation, and the frame loop (or the operation's owner) catches it and logs what().
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The key has no row and no default was given (logged "不存在的配置,key:" + key).
class ConfigKeyNotFound : public ConfigError {
public:
    using ConfigError::ConfigError;
};
// The value text does not convert to the type asked for.
class ConfigFormatError : public ConfigError {
public:
    using ConfigError::ConfigError;
};

class Config {
public:
    // The value of setting key as T (int, int64_t, float, double or std::string). A missing
    // key logs "不存在的配置,key:" + key and throws ConfigKeyNotFound; a value that does not
    // convert throws ConfigFormatError.
    template <class T>
    static T Get(std::string_view key);
    // As above, but a missing key (or a missing settings table) gives defaultValue
    // silently; a value that does not convert still throws ConfigFormatError.
    template <class T>
    static T Get(std::string_view key, T defaultValue);
};

extern template int Config::Get<int>(std::string_view);
extern template int64_t Config::Get<int64_t>(std::string_view);
extern template float Config::Get<float>(std::string_view);
extern template double Config::Get<double>(std::string_view);
extern template std::string Config::Get<std::string>(std::string_view);
extern template int Config::Get<int>(std::string_view, int);
extern template int64_t Config::Get<int64_t>(std::string_view, int64_t);
extern template float Config::Get<float>(std::string_view, float);
extern template double Config::Get<double>(std::string_view, double);
extern template std::string Config::Get<std::string>(std::string_view, std::string);

}  // namespace quox
