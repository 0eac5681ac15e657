// The language text reader: "main" or "audit" on the first line, a language text (key=value
// lines) below. The text is read into its dictionary and checked for the keys the game uses.
#include "FuzzInput.h"
#include "tables/ByteReader.h"
#include "tables/TableChecker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quox::fuzz::QuietLogs();
    const quox::fuzz::FuzzInput input = quox::fuzz::ReadInput(data, size);
    quox::ByteReader reader(input.rest);
    reader.ReadDictionary();
    quox::TableChecker::CheckLanguageText("Text.txt", input.rest, input.Word(0) == "audit");
    return 0;
}
