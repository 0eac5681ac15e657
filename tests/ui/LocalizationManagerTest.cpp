// The text service: the stored update over the built-in text, missing keys shown as
// themselves, composite formatting, the audit text, and the text asset loader.

#include "ui/LocalizationManager.h"

#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "ui/ResManager.h"

namespace quox {
namespace {

using uitest::ShellWorld;
using uitest::TempAssets;

// Members are destroyed in reverse order, so the shell, whose world holds a manager with a pointer
// to the store, goes before the store and the asset folder. Keep the shell declared last.
class LocalizationManagerTest : public ::testing::Test {
protected:
    // The value of blank is a single space, which still makes an entry with empty text, unlike a
    // line that ends right at its equals sign.
    LocalizationManagerTest()
        : assets({{"Config/Text.txt", "// main text\ngreet = 你好\ndays={0}天\nblank= \n"},
                  {"Config/Text_Audit.txt", "greet=Hello\n"},
                  {"Config/Hero.json", "[]"},
                  {"Config_Audit/Hero.json", "[]"}}) {}

    // The world is built here and not in the constructor, so a test can put an update into the
    // store before the manager first reads it.
    LocalizationManager& Start() {
        shell = std::make_unique<ShellWorld>(
            [this](Node& root) { root.Add<LocalizationManager>(&store); });
        return *LocalizationManager::Instance();
    }

    TempAssets assets;
    MemoryStore store;
    std::unique_ptr<ShellWorld> shell;
};

TEST_F(LocalizationManagerTest, TheBuiltInTextIsUsedWithoutAStoredUpdate) {
    LocalizationManager& texts = Start();
    EXPECT_EQ(texts.GetString("greet"), "你好");
    EXPECT_EQ(texts.GetStringFormat("days", 3), "3天");
}

TEST_F(LocalizationManagerTest, AStoredUpdateReplacesTheBuiltInText) {
    store.SetString("Text", "greet=新的\n");
    LocalizationManager& texts = Start();
    EXPECT_EQ(texts.GetString("greet"), "新的");
    EXPECT_FALSE(texts.HasKey("days"));  // the whole dictionary comes from the update
    store.DeleteKey("Text");
    // The store is read again only by this call. With the key gone, Init falls back to the text
    // asset and days is there again.
    texts.Init();
    EXPECT_EQ(texts.GetString("days"), "{0}天");
}

TEST_F(LocalizationManagerTest, AMissingKeyShowsTheKeyAndLogsIt) {
    LocalizationManager& texts = Start();
    LogCapture log;
    EXPECT_EQ(texts.GetString("nope"), "nope");
    EXPECT_TRUE(log.Has("can not find key in zhhans.txt, key : nope"));
    EXPECT_EQ(texts.GetStringFormat("nope", 1), "nope");
    // A key whose text is empty formats to the key as well.
    log.Clear();
    EXPECT_EQ(texts.GetString("blank"), "");
    EXPECT_EQ(texts.GetStringFormat("blank", 1), "blank");
    EXPECT_TRUE(log.Has("can not find key in zhhans.txt, key : blank"));
}

TEST_F(LocalizationManagerTest, SwitchAuditSwapsTheWholeDictionary) {
    LocalizationManager& texts = Start();
    texts.SwitchAudit();
    EXPECT_EQ(texts.GetString("greet"), "Hello");
    EXPECT_FALSE(texts.HasKey("days"));
    texts.Init();
    EXPECT_EQ(texts.GetString("greet"), "你好");
}

TEST_F(LocalizationManagerTest, RefreshDicReadsLanguageLines) {
    LocalizationManager& texts = Start();
    texts.RefreshDic(
        "title = Hello\\nWorld\r\n// skipped=yes\na=b=c\nx=\nno equals\n=lonely\ntitle2=one\n"
        "title2=two\n");
    const struct {
        const char* key;
        bool present;
        const char* text;
    } cases[] = {
        {"title", true, "Hello\nWorld"},
        {"// skipped", false, ""},
        {"a", true, "b=c"},
        {"x", false, ""},
        {"no equals", false, ""},
        {"", false, ""},
        {"title2", true, "two"},
        {"greet", false, ""},
    };
    for (const auto& c : cases) {
        // GetString answers a missing key with the key itself, so absence has to be checked
        // through HasKey.
        EXPECT_EQ(texts.HasKey(c.key), c.present) << c.key;
        if (c.present) {
            EXPECT_EQ(texts.GetString(c.key), c.text) << c.key;
        }
    }
}

TEST_F(LocalizationManagerTest, ResourcesLoadByFolderAndLogWhenMissing) {
    LogCapture log;
    EXPECT_EQ(ResManager::LoadAsset("Hero", "Config")->text, "[]");
    EXPECT_FALSE(ResManager::LoadAsset("Nope", "Config").has_value());
    EXPECT_TRUE(log.Has("加载资源出错 请检查路径或者名字是否正确 :Nope"));
    EXPECT_TRUE(ResManager::LoadAllAsset("Empty").empty());
    EXPECT_TRUE(log.Has("加载资源出错 请检查路径或者名字是否正确 :Empty"));

    ResManager res;
    std::vector<std::string> names;
    for (const auto& asset : res.LoadAllJson()) {
        names.push_back(asset.name);
    }
    // The two text files are listed beside Hero although the method's name speaks of JSON. The
    // audit folder's Hero is not mixed in, and the order of the names counts in this comparison.
    EXPECT_EQ(names, (std::vector<std::string>{"Hero", "Text", "Text_Audit"}));
    ASSERT_EQ(res.LoadAllJson_Audit().size(), 1u);
}

}  // namespace
}  // namespace quox
