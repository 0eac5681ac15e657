// The scenario script parser: every line of the input goes through the word, number, expect
// and variable readers of quox-sim, as a script line would.
#include <map>

#include "FuzzInput.h"
#include "app/sim/ScriptText.h"

// Hands each trimmed line to the splitting and number readers, whose results are mostly dropped,
// then either stores a "let" variable or tries the rest as a check, whatever the command word is.
// The variables start afresh for each input and carry over from line to line, so a "let" affects
// only the checks below it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace sim = quox::sim;
    quox::fuzz::QuietLogs();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> variables{{"coins", "120"}, {"name", "quox"}};
    size_t at = 0;
    // The <= gives empty input one pass, and text after a last line feed too: for "a\n" at goes 0,
    // 2, 3.
    while (at <= text.size()) {
        const size_t feed = text.find('\n', at);
        const size_t end = feed == std::string_view::npos ? text.size() : feed;
        const std::string_view line = sim::Trim(text.substr(at, end - at));
        at = end + 1;
        const auto [command, rest] = sim::SplitWord(line);
        sim::Words(rest);
        sim::QuotedWords(rest);
        sim::ParseInteger(command);
        sim::ParseNumber(command);
        if (command == "let") {
            const auto [name, value] = sim::SplitWord(rest);
            if (sim::IsVariableName(name))
                variables[std::string(name)] = sim::Unquote(value);
            continue;
        }
        std::string_view check = rest;
        // Only the inner check goes on to SplitExpect; without a split, the whole rest does.
        if (const std::optional<sim::WithinParts> within = sim::SplitWithin(rest)) {
            check = within->check;
            sim::ParseNumber(within->seconds);
        }
        const std::optional<sim::ExpectParts> parts = sim::SplitExpect(check);
        if (!parts)
            continue;
        std::string error;
        const std::optional<std::string> wanted =
            sim::ExpandVariable(parts->value, variables, &error);
        if (wanted)
            sim::Compare(parts->expr, parts->op, *wanted, &error);
    }
    return 0;
}
