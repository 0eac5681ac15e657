/*
 * Reads text assets through Assets and logs an error line when nothing comes back. The two JSON
 * loaders only pick a folder field and go through LoadAllAsset, so they report an empty folder the
 * same way.
 */
#include "ui/ResManager.h"

#include "platform/Log.h"

namespace quox {

std::optional<TextAsset> ResManager::LoadAsset(std::string_view name, std::string_view path) {
    // LoadText takes the folder first, the reverse of this function's own parameter order.
    std::optional<TextAsset> asset = Assets::LoadText(path, name);
    if (!asset) {
        Log::Error(std::string(kMissingResource) + std::string(name));
    }
    return asset;
}

std::vector<TextAsset> ResManager::LoadAllAsset(std::string_view path) {
    std::vector<TextAsset> assets = Assets::LoadAll(path);
    if (assets.empty()) {
        Log::Error(std::string(kMissingResource) + std::string(path));
    }
    return assets;
}

std::vector<TextAsset> ResManager::LoadAllJson() const {
    return LoadAllAsset(jsonPath);
}

std::vector<TextAsset> ResManager::LoadAllJson_Audit() const {
    return LoadAllAsset(jsonPath_Audit);
}

}  // namespace quox
