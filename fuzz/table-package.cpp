// The table-update package: "plain" on the first line and a TableJson document below (the
// harness enciphers it with the app key, as the server would), or anything else and the
// package text as it arrives. Every table it holds is read as the boot reads it.
#include "FuzzInput.h"
#include "platform/Settings.h"
#include "save/Cryption.h"
#include "tables/ByteReader.h"
#include "tables/TableManager.h"
#include "tables/TablePackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quox::fuzz::QuietLogs();
    const quox::fuzz::FuzzInput input = quox::fuzz::ReadInput(data, size);
    static const std::string key = quox::Settings::Get("AppCipherKey").value_or("");
    std::string body(input.rest);
    if (input.Word(0) == "plain") {
        quox::Cryption cipher(key);
        body = cipher.ConductEncryption(input.rest).value_or("");
    }
    const std::optional<quox::TableJson> tables = quox::TablePackage::Unpack(body, key);
    if (!tables)
        return 0;
    for (const quox::TableItem& item : tables->TableList) {
        if (item.TableName == "Text" || item.TableName == "Text_Audit")
            quox::ByteReader(item.TableValue).ReadDictionary();
        else
            quox::TableManager::ParseTable(item.TableName, item.TableValue);
    }
    return 0;
}
