#pragma once
// Text helpers of the scenario runner: words, numbers, quoting and the comparisons of
// expect.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quox::sim {

// text without leading and trailing blanks.
std::string_view Trim(std::string_view text);
// The first word and the rest, both trimmed.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view text);
// The words of text, split at blanks.
std::vector<std::string_view> Words(std::string_view text);
// One word of a line; quoted when it was written in double quotes.
struct ScriptWord {
    std::string text;
    bool quoted = false;
};
// The words of text, where a double-quoted part (blanks inside) is one word without its
// quotes; none when a quote is not closed.
std::optional<std::vector<ScriptWord>> QuotedWords(std::string_view text);
// A whole decimal number (optional sign), none for anything else.
std::optional<long long> ParseInteger(std::string_view text);
// A decimal number (as written in scripts: 3, -1.5, 1e3), none for anything else.
std::optional<double> ParseNumber(std::string_view text);
// text without one pair of surrounding double quotes.
std::string Unquote(std::string_view text);
// The parts joined by separator.
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

// An expect line split at its operator.
struct ExpectParts {
    std::string expr;
    std::string op;
    std::string value;  // unquoted
};
// "EXPR OP VALUE" with OP the first word that is an operator; none without one or without
// a value on both sides.
std::optional<ExpectParts> SplitExpect(std::string_view text);
// Whether actual OP wanted holds: == and != compare as numbers when both read as numbers,
// else as texts; <, <=, >, >= need numbers; contains looks for wanted inside actual,
// !contains holds when it is not there. None
// (error says why) when the operator cannot apply.
std::optional<bool> Compare(const std::string& actual, std::string_view op,
                            const std::string& wanted, std::string* error);

// True for a variable name of let: letters, digits and '_', not starting with a digit.
bool IsVariableName(std::string_view name);
// A value of expect with its variable expanded: "$NAME" is the value let stored under
// NAME, "$NAME+N" / "$NAME-N" that value (a number) plus / minus the number N; any value
// not starting with '$' stays as written. None (error says why) for an unknown name, a
// malformed form or a sum on a value that is not a number.
std::optional<std::string> ExpandVariable(const std::string& value,
                                          const std::map<std::string, std::string>& variables,
                                          std::string* error);

// An expect line "… within SECONDS" split at its last two words; none without them.
struct WithinParts {
    std::string_view check;    // the "EXPR OP VALUE" part
    std::string_view seconds;  // the word after within, not yet read as a number
};
std::optional<WithinParts> SplitWithin(std::string_view text);

}  // namespace quox::sim
