// The shipped tables and texts: they check clean, load as the boot loads them and survive
// the comma-separated round trip unchanged.

#include <gtest/gtest.h>

#include <filesystem>

#include "TablesTestSupport.h"
#include "platform/Log.h"
#include "tables/Config.h"
#include "tables/TableChecker.h"
#include "tables/TableCsv.h"
#include "tables/TableList.h"
#include "tables/TableManager.h"
#include "tables/TableSchema.h"

namespace quox {
namespace {

// Runs the real asset folders through the checker, the boot loader and the CSV converter, then
// compares balance figures between rows. The two tests that load tables share the static registry:
// they point the assets root at the shipped folder, call Init, read typed tables and clear the
// registry at the end. The other two work from files and texts alone. Joined puts one problem on
// each line, so a failure prints the whole report.
std::string Joined(const std::vector<TableProblem>& problems) {
    std::string text;
    for (const auto& problem : problems)
        text += problem.ToString() + "\n";
    return text;
}

TEST(ShippedDataTest, BothFoldersCheckClean) {
    for (const char* folder : {"Config", "Config_Audit"}) {
        const auto problems = TableChecker::CheckFolder(test::ShippedAssets() + "/" + folder);
        EXPECT_TRUE(problems.empty()) << folder << ":\n" << Joined(problems);
    }
}

TEST(ShippedDataTest, BootLoadsEveryTableOfBothFoldersWithoutAnError) {
    test::AssetsRootGuard root(test::ShippedAssets());
    for (bool audit : {false, true}) {
        // Declared inside the loop, so the lines of the first folder cannot count against the
        // second.
        LogCapture log;
        TableManager::Init(audit);
        EXPECT_TRUE(log.Lines().empty()) << log.Joined();
        for (const std::string& name : TableManager::KnownClassNames()) {
            EXPECT_TRUE(TableManager::Find(name)) << name << (audit ? " (audit)" : "");
        }
        // The same 72 rows that the checker demands of Hero.
        EXPECT_EQ(TableManager::GetTable<HeroTbl>()->list.size(), 72u);
        EXPECT_EQ(Config::Get<int>("CreateEnergyTime"), 10);
    }
    TableManager::Clear();
}

TEST(ShippedDataTest, EveryTableIsCanonicalAndSurvivesTheCsvRoundTrip) {
    test::TempDir dir;
    for (const char* folder : {"Config", "Config_Audit"}) {
        for (const TableSchema& schema : TableSchema::All()) {
            const std::string label = std::string(folder) + "/" + schema.assetName;
            const std::string text = test::ReadText(std::filesystem::path(test::ShippedAssets()) /
                                                    folder / (schema.assetName + ".json"));
            // Checked before the round trip: the converted text is later compared with the file
            // character by character, which only works if the file already has the canonical
            // layout.
            EXPECT_EQ(schema.CanonicalText(Json::parse(text)), text) << label;

            std::vector<TableProblem> problems;
            const std::string csv = dir / (schema.assetName + ".csv");
            // A failed conversion ends the test here, because the next step reads the CSV file
            // this one writes.
            ASSERT_TRUE(TableCsv::JsonToCsv(schema.assetName, text, csv, problems))
                << label << Joined(problems);
            auto back = TableCsv::CsvToJson(schema.assetName, csv, problems);
            ASSERT_TRUE(back) << label << Joined(problems);
            EXPECT_EQ(*back, text) << label;
        }
    }
}

TEST(ShippedDataTest, TheNumbersKeepTheirIntent) {
    test::AssetsRootGuard root(test::ShippedAssets());
    TableManager::Init(false);
    const auto heroes = TableManager::GetTable<HeroTbl>();
    // Compares neighbours, so it starts at the second row.
    for (size_t i = 1; i < heroes->list.size(); ++i) {
        const HeroConfig& low = heroes->list[i - 1];
        // With an attack of 100 in one row, the next row needs at least 139.
        const HeroConfig& high = heroes->list[i];
        // A merge always gives a clearly stronger hero, and what a buy gives never falls.
        EXPECT_GE(static_cast<double>(high.Attack), 1.39 * static_cast<double>(low.Attack))
            << high.Level;
        EXPECT_GE(high.BuyLevelMax, low.BuyLevelMax) << high.Level;
        EXPECT_LT(high.BuyLevelMax, high.Level) << high.Level;
        EXPECT_LE(high.BuyFSAdRate + high.MergeFSAdPro, 10) << high.Level;
    }
    // The strongest boss stays far inside a 64-bit health.
    const auto enemies = TableManager::GetTable<EnemyTbl>();
    for (const EnemyConfig& enemy : enemies->list) {
        // Computed in double, so the product itself cannot wrap. A signed 64-bit number ends near
        // 9.2e18, which leaves about nine times the limit of 1e18.
        const double health =
            enemy.baseHealth * static_cast<double>(heroes->list.back().Attack) * enemy.healthRadio;
        EXPECT_LT(health, 1e18) << enemy.type;
    }
    // Every fifth battle level brings a boss, and no other does.
    const auto levels = TableManager::GetTable<LevelTbl>();
    // A level without rows counts as having no boss, so a missing level 10 fails while a missing
    // level 11 passes.
    for (int id = 1; id <= 50; ++id) {
        bool boss = false;
        for (const LevelConfig& row :
             levels->GetConfigAll([id](const LevelConfig& r) { return r.id == id; })) {
            auto enemy =
                enemies->GetConfig([&row](const EnemyConfig& e) { return e.type == row.type; });
            // A row whose type has no enemy gives null and counts as no boss.
            boss = boss || (enemy && enemy->isBoss == 1);
        }
        EXPECT_EQ(boss, id % 5 == 0) << id;
    }
    // The first withdrawal tier is 0.3 yuan and the tiers rise.
    const auto tiers = TableManager::GetTable<WithDrawTbl>();
    // 0.3 has no exact binary form, hence the float comparison with its small tolerance.
    EXPECT_FLOAT_EQ(tiers->list.front().amount, 0.3f);
    for (size_t i = 1; i < tiers->list.size(); ++i)
        EXPECT_GT(tiers->list[i].amount, tiers->list[i - 1].amount);
    TableManager::Clear();
}

}  // namespace
}  // namespace quox
