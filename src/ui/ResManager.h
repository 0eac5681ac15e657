#pragma once
// Loads the configuration text assets by folder and name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "platform/Assets.h"

namespace quox {

class ResManager : public SingletonBehaviour<ResManager> {
public:
    static constexpr const char* TypeName = "ResManager";

    // Folder of the configuration text assets.
    std::string jsonPath = "Config";
    // Folder of the audit-mode configuration text assets.
    std::string jsonPath_Audit = "Config_Audit";

    // The asset name in folder path; none (and the missing-resource line) when absent.
    static std::optional<TextAsset> LoadAsset(std::string_view name, std::string_view path);
    // Every asset of folder path, by name; the missing-resource line when there is none.
    static std::vector<TextAsset> LoadAllAsset(std::string_view path);
    // Every text asset of the configuration folder (the language texts included).
    std::vector<TextAsset> LoadAllJson() const;
    // Every text asset of the audit configuration folder.
    std::vector<TextAsset> LoadAllJson_Audit() const;

    // The error line of a missing resource, followed by the name or folder.
    static constexpr std::string_view kMissingResource =
        "加载资源出错 请检查路径或者名字是否正确 :";
};

}  // namespace quox
