// The identity records on each store, as two server machines see them: what one adds the
// other finds, the first verification of a player stays, and a log-in report is noted only
// for the player's own identifier. The PostgreSQL case runs on a throw-away cluster and skips,
// saying why, where none can start.
#include "server/IdentityStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "server/PostgresCluster.h"
#include "server/ServerProcess.h"

namespace quox::server {
namespace {

constexpr const char* kHashKey = "identity-test-hashing-key";

class IdentityStoreTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) == "postgresql") {
            std::string why;
            server_test::PostgresCluster* cluster = server_test::PostgresCluster::Shared(&why);
            if (!cluster) {
                GTEST_SKIP() << why;
            }
            std::string error;
            location = cluster->NewDatabase(&error);
            ASSERT_FALSE(location.empty()) << error;
        } else {
            location = dir.File("identity.db");
        }
        for (auto& machine : machines) {
            std::string error;
            machine = IdentityStore::Open(location, kHashKey, &error);
            ASSERT_TRUE(machine) << error;
        }
    }

    static IdentityRecord Record(const std::string& player, const std::string& pi) {
        return {player, "欧**", "11**************2X", "fingerprint-" + pi, "1949-12-31", 1, pi,
                "2026-01-14 10:00:00", ""};
    }

    server_test::TempDir dir;
    std::string location;
    std::unique_ptr<IdentityStore> machines[2];
};

TEST_P(IdentityStoreTest, TwoMachinesShareTheRecords) {
    std::optional<IdentityRecord> found;
    ASSERT_TRUE(machines[1]->Find("player-a", &found));
    EXPECT_FALSE(found);

    ASSERT_TRUE(machines[0]->Add(Record("player-a", "pi-a")));
    ASSERT_TRUE(machines[1]->Find("player-a", &found));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->maskedName, "欧**");
    EXPECT_EQ(found->cardHash, "fingerprint-pi-a");
    EXPECT_EQ(found->birthDate, "1949-12-31");
    EXPECT_EQ(found->status, 1);
    EXPECT_EQ(found->pi, "pi-a");

    // A second verification of the player, on the other machine, keeps the first.
    ASSERT_TRUE(machines[1]->Add(Record("player-a", "pi-other")));
    ASSERT_TRUE(machines[0]->Find("player-a", &found));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pi, "pi-a");

    bool noted = false;
    ASSERT_TRUE(machines[1]->RecordLogin("player-a", "pi-other", "2026-01-15 08:00:00", &noted));
    EXPECT_FALSE(noted) << "another player's identifier";
    ASSERT_TRUE(machines[1]->RecordLogin("player-a", "pi-a", "2026-01-15 08:00:00", &noted));
    EXPECT_TRUE(noted);
    ASSERT_TRUE(machines[0]->Find("player-a", &found));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->lastLoginAt, "2026-01-15 08:00:00");
}

INSTANTIATE_TEST_SUITE_P(Stores, IdentityStoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace quox::server
