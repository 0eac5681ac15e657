#pragma once
// Turns text keys into display texts. The dictionary comes from the language text stored by
// a server update when there is one, else from the built-in asset; audit mode swaps in the
// neutral audit text.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ShellFaces.h"
#include "core/SingletonBehaviour.h"
#include "core/StringFormat.h"

namespace quox {

class IKeyValueStore;

class LocalizationManager : public SingletonBehaviour<LocalizationManager>, public ITexts {
public:
    static constexpr const char* TypeName = "LocalizationManager";

    // Reads stored language updates from store (none: the built-in asset only).
    explicit LocalizationManager(IKeyValueStore* store = nullptr);

    // Folder of both language assets.
    std::string folder = "Config";
    // The main language asset; its name is also the store key of a downloaded update.
    std::string textAsset = "Text";
    // The language asset of audit mode.
    std::string Text_Audit = "Text_Audit";

    // The display text of key; the key itself (and an error line) when it is unknown.
    std::string GetString(std::string_view key) const override;
    // The text of key with "{0}", "{1}", … filled from pars; the key itself when the key is
    // unknown or its text is empty.
    std::string GetStringFormat(std::string_view key,
                                const std::vector<FormatArg>& pars) const override;
    // As above with the values given in place.
    template <class... Args>
    std::string GetStringFormat(std::string_view key, const Args&... args) const {
        return GetStringFormat(key, std::vector<FormatArg>{FormatArg(args)...});
    }
    // Replaces the whole dictionary with the one read from a full language text.
    void RefreshDic(std::string_view val);
    // Replaces the whole dictionary with the one of the audit language asset.
    void SwitchAudit();
    // Reloads the dictionary as at creation (stored update, else the asset).
    void Init();
    // True when key has a text.
    bool HasKey(std::string_view key) const { return _dic.contains(std::string(key)); }

protected:
    // Registers the service and loads the dictionary.
    void OnCreate() override;

private:
    void LoadAsset(const std::string& name);

    IKeyValueStore* _store;
    std::unordered_map<std::string, std::string> _dic;
};

}  // namespace quox
