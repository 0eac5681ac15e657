// The table text reader: "NAME" on the first line (an asset name such as Hero), the table's
// JSON text below. The text is read as the registry reads it and checked as quox-tables
// checks it.
#include "FuzzInput.h"
#include "tables/TableChecker.h"
#include "tables/TableManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quox::fuzz::QuietLogs();
    const quox::fuzz::FuzzInput input = quox::fuzz::ReadInput(data, size);
    const std::string name(input.Word(0, "Hero"));
    quox::TableManager::EParseError error = quox::TableManager::EParseError::None;
    quox::TableManager::ParseTable(name, input.rest, &error);
    if (error != quox::TableManager::EParseError::NoClass)
        quox::TableChecker::CheckTableText(name + ".json", name, input.rest);
    return 0;
}
