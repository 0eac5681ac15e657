/*
 * Cuts script lines into words, numbers and expect parts, and judges comparisons on them.
 * SplitWithin takes a time limit off the end of a line, leaving a check in the form SplitExpect
 * reads; ExpandVariable resolves a value starting with '$', and Compare gives the verdict. The
 * splitters share kBlanks, so they agree on where a word ends. Results of type string_view point
 * into the caller's text, which must outlive them.
 */
#include "ScriptText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "core/StringFormat.h"

namespace quox::sim {

namespace {

// The carriage return counts as a blank, so a line with CR LF endings leaves none on its last
// word; a line feed does not count.
constexpr std::string_view kBlanks = " \t\r";

bool IsOperator(std::string_view word) {
    return word == "==" || word == "!=" || word == "<" || word == "<=" || word == ">" ||
           word == ">=" || word == "contains" || word == "!contains";
}

}  // namespace

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::pair<std::string_view, std::string_view> SplitWord(std::string_view text) {
    text = Trim(text);
    const size_t blank = text.find_first_of(kBlanks);
    if (blank == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, blank), Trim(text.substr(blank))};
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    // SplitWord trims both parts, so an empty word can only mean that nothing is left, and runs of
    // blanks yield no empty words.
    for (auto [word, rest] = SplitWord(text); !word.empty();
         std::tie(word, rest) = SplitWord(rest)) {
        words.push_back(word);
    }
    return words;
}

std::optional<std::vector<ScriptWord>> QuotedWords(std::string_view text) {
    std::vector<ScriptWord> words;
    size_t i = 0;
    while (true) {
        i = text.find_first_not_of(kBlanks, i);
        if (i == std::string_view::npos) {
            return words;
        }
        if (text[i] == '"') {
            const size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            words.push_back({std::string(text.substr(i + 1, close - i - 1)), true});
            // No blank is needed after the closing quote: "a b"c gives the quoted word a b, then
            // the bare word c. A quote in the middle of a bare word stays an ordinary character of
            // it.
            i = close + 1;
            continue;
        }
        size_t end = text.find_first_of(kBlanks, i);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        words.push_back({std::string(text.substr(i, end - i)), false});
        i = end;
    }
}

std::optional<long long> ParseInteger(std::string_view text) {
    text = Trim(text);
    // std::from_chars takes a leading minus but not a plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // ptr must reach the end, so 12x gives none instead of 12; a value too large for long long
    // sets ec and gives none too.
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseNumber(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also reads inf and nan; isfinite turns them away, so comparisons and sums work on
    // finite operands.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string Unquote(std::string_view text) {
    text = Trim(text);
    // The length check keeps a lone quote from serving as both ends.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    return std::string(text);
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            joined += separator;
        }
        joined += parts[i];
    }
    return joined;
}

std::optional<ExpectParts> SplitExpect(std::string_view text) {
    text = Trim(text);
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(kBlanks, at);
        if (start == std::string_view::npos) {
            break;
        }
        size_t end = text.find_first_of(kBlanks, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view word = text.substr(start, end - start);
        // An operator must be a word of its own and not the first one: a==b is not split, while
        // name contains x == y splits at contains and keeps x == y as the value.
        if (start > 0 && IsOperator(word)) {
            const std::string_view expr = Trim(text.substr(0, start));
            const std::string_view value = Trim(text.substr(end));
            // Emptiness is tested before Unquote, so a value written as "" passes and becomes the
            // empty text, while a missing value gives none.
            if (expr.empty() || value.empty()) {
                return std::nullopt;
            }
            return ExpectParts{std::string(expr), std::string(word), Unquote(value)};
        }
        at = end;
    }
    return std::nullopt;
}

std::optional<bool> Compare(const std::string& actual, std::string_view op,
                            const std::string& wanted, std::string* error) {
    if (op == "contains" || op == "!contains") {
        return (actual.find(wanted) != std::string::npos) == (op == "contains");
    }
    const std::optional<double> a = ParseNumber(actual);
    const std::optional<double> w = ParseNumber(wanted);
    if (op == "==" || op == "!=") {
        bool equal = actual == wanted;
        if (a && w) {
            // The tolerance is absolute up to 1 and grows with wanted beyond it: 0.1 + 0.2 equals
            // 0.3, and a wanted 1000000 accepts a difference of up to 0.001. When both sides are
            // numbers this replaces the text result, so 1 equals 1.0.
            equal = std::fabs(*a - *w) <= 1e-9 * std::max(1.0, std::fabs(*w));
        }
        return op == "==" ? equal : !equal;
    }
    if (!a || !w) {
        error->assign(1, '"').append(op).append("\" compares numbers; got \"");
        error->append(actual).append("\" and \"").append(wanted).append(1, '"');
        return std::nullopt;
    }
    if (op == "<") {
        return *a < *w;
    }
    if (op == "<=") {
        return *a <= *w;
    }
    if (op == ">") {
        return *a > *w;
    }
    if (op == ">=") {
        return *a >= *w;
    }
    *error = "unknown operator " + std::string(op);
    return std::nullopt;
}

bool IsVariableName(std::string_view name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())) != 0) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
}

std::optional<std::string> ExpandVariable(const std::string& value,
                                          const std::map<std::string, std::string>& variables,
                                          std::string* error) {
    if (!value.starts_with('$')) {
        return value;
    }
    const size_t end = value.find_first_of("+-", 1);
    // For $gold+5 the sign is at index 5, so the name is the 4 characters from index 1. Without a
    // sign, npos as the length takes the rest of the value.
    const std::string name = value.substr(1, end == std::string::npos ? end : end - 1);
    if (!IsVariableName(name)) {
        *error = "expected $NAME, $NAME+NUMBER or $NAME-NUMBER; got \"" + value + "\"";
        return std::nullopt;
    }
    const auto found = variables.find(name);
    if (found == variables.end()) {
        *error = "no variable $" + name + " (let " + name + " EXPR sets it)";
        return std::nullopt;
    }
    if (end == std::string::npos) {
        return found->second;
    }
    const std::optional<double> base = ParseNumber(found->second);
    const std::optional<double> step = ParseNumber(std::string_view(value).substr(end + 1));
    // ParseNumber would accept a sign of its own, so a second one is refused here: $gold+-5 is
    // malformed. An empty step already fails as a number, before the character after the sign is
    // looked at.
    if (!step || value[end + 1] == '+' || value[end + 1] == '-') {
        *error = "expected $NAME, $NAME+NUMBER or $NAME-NUMBER; got \"" + value + "\"";
        return std::nullopt;
    }
    if (!base) {
        *error = "$" + name + " is \"" + found->second + "\", not a number";
        return std::nullopt;
    }
    return DoubleToText(value[end] == '+' ? *base + *step : *base - *step);
}

std::optional<WithinParts> SplitWithin(std::string_view text) {
    text = Trim(text);
    const size_t lastBlank = text.find_last_of(kBlanks);
    if (lastBlank == std::string_view::npos) {
        return std::nullopt;
    }
    // With gold > 5 within 2, the last blank sets off 2, head becomes gold > 5 within, and its
    // last word has to be within; the check left over is gold > 5.
    const std::string_view head = Trim(text.substr(0, lastBlank));
    const size_t wordBlank = head.find_last_of(kBlanks);
    if (wordBlank == std::string_view::npos || head.substr(wordBlank + 1) != "within") {
        return std::nullopt;
    }
    return WithinParts{Trim(head.substr(0, wordBlank)), text.substr(lastBlank + 1)};
}

}  // namespace quox::sim
