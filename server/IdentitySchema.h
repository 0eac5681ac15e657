#pragma once
// The table of the identity records, the same on SQLite and PostgreSQL.

namespace quox::server {

inline constexpr const char* kIdentitiesTable = R"sql(
CREATE TABLE IF NOT EXISTS identities (
    player_id TEXT PRIMARY KEY,
    masked_name TEXT NOT NULL,
    masked_card TEXT NOT NULL,
    card_hash TEXT NOT NULL,
    birth_date TEXT NOT NULL,
    status INTEGER NOT NULL,
    pi TEXT NOT NULL UNIQUE,
    verified_at TEXT NOT NULL,
    last_login_at TEXT NOT NULL DEFAULT ''
);
)sql";

}  // namespace quox::server
