#pragma once
// The table-update package: Base64 text of the AES-128-ECB/PKCS#7 ciphertext of a TableJson
// document, enciphered with the app-wide key (setting "AppCipherKey").

#include "platform/JsonRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quox {

// One table (or the main language text) to replace.
struct TableItem {
    std::string TableName;
    std::string TableValue;
};
QUOX_RECORD(TableItem, TableName, TableValue)

// The tables of one update, applied in list order.
struct TableJson {
    std::vector<TableItem> TableList;
};
QUOX_RECORD(TableJson, TableList)

class TablePackage {
public:
    // The package text of tables; none when the key is not an AES key.
    static std::optional<std::string> Pack(const TableJson& tables, std::string_view key);
    // The tables of a package text; none when it is not Base64, does not decipher with
    // key or is not a TableJson document (error, when given, says which).
    static std::optional<TableJson> Unpack(std::string_view body, std::string_view key,
                                           std::string* error = nullptr);
};

}  // namespace quox
