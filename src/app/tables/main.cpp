// quox-tables: checks the shipped tables and language texts, converts one table between
// JSON and the comma-separated form, and builds or opens the table-update package.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/JsonRecord.h"
#include "platform/Log.h"
#include "tables/TableChecker.h"
#include "tables/TableCsv.h"
#include "tables/TablePackage.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are, line endings included. An empty file gives an empty
// string; none means it could not be opened.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces an existing file but does not create its folder. A stream that failed to open stays
// failed through the write, so the one test at the end covers that case too.
bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// The result is used as an exit code: 0 without problems, 1 with at least one.
int Report(const std::vector<quox::TableProblem>& problems) {
    for (const auto& problem : problems)
        std::cout << problem.ToString() << '\n';
    if (!problems.empty())
        std::cout << problems.size() << " problem(s)\n";
    return problems.empty() ? 0 : 1;
}

// The app-wide table-package key, from the settings file.
std::optional<std::string> CipherKey(const std::string& settingsPath) {
    auto text = ReadFile(settingsPath);
    if (!text) {
        std::cerr << settingsPath << ": cannot be read\n";
        return std::nullopt;
    }
    // Malformed text throws and is reported in the catch; a setting that is absent or not a string
    // falls through to the last message instead.
    try {
        const auto settings = quox::Json::parse(*text);
        auto it = settings.find("AppCipherKey");
        if (it != settings.end() && it->is_string())
            return it->get<std::string>();
    } catch (const std::exception& e) {
        std::cerr << settingsPath << ": not JSON: " << e.what() << '\n';
        return std::nullopt;
    }
    std::cerr << settingsPath << ": no string setting \"AppCipherKey\"\n";
    return std::nullopt;
}

// A table name from a package may only name a file of the output folder.
bool IsPlainName(const std::string& name) {
    // Dots and slashes fail the test, so a name such as ../x cannot lead out of the folder. Taking
    // unsigned char keeps isalnum defined for bytes above 127.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_';
    });
}

// Without a given name, Config/Hero.json becomes Hero; only the last extension is dropped.
std::string TableNameOf(const std::string& path, const std::string& given) {
    return given.empty() ? fs::path(path).stem().string() : given;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Quox table tooling: check, CSV <-> JSON, table-update packages"};
    // Exactly one subcommand must be given, so one of the branches below runs per call.
    app.require_subcommand(1);

    // The options are bound to these variables by reference and filled during parsing. One that is
    // not given keeps the value set here, which is how the defaults work.
    std::string checkDir = quox::Assets::PathOf("Config");
    auto* check =
        app.add_subcommand("check", "Check every table and both language texts of a folder");
    check->add_option("DIR", checkDir, "Table folder (default: the shipped Config folder)");

    // These are shared by several subcommands, which cannot clash because only one is parsed per
    // run.
    std::string inPath, outPath, tableName;
    auto* toCsv =
        app.add_subcommand("json2csv", "Convert one table from JSON to comma-separated text");
    toCsv->add_option("FILE", inPath, "Table JSON file")->required();
    toCsv->add_option("OUT", outPath, "Comma-separated file to write")->required();
    toCsv->add_option("--table", tableName, "Table name (default: the file name)");
    auto* toJson =
        app.add_subcommand("csv2json", "Convert one table from comma-separated text to JSON");
    toJson->add_option("FILE", inPath, "Comma-separated file")->required();
    toJson->add_option("OUT", outPath, "Table JSON file to write")->required();
    toJson->add_option("--table", tableName, "Table name (default: the file name)");

    std::string settingsPath = quox::Assets::PathOf("settings.json");
    std::string packDir;
    auto* pack = app.add_subcommand("pack", "Build a table-update package from a folder of tables");
    pack->add_option("DIR", packDir, "Folder of table JSON files (and Text.txt)")->required();
    pack->add_option("OUT", outPath, "Package file to write")->required();
    pack->add_option("--settings", settingsPath, "Settings file holding AppCipherKey");
    std::string unpackOut;
    auto* unpack =
        app.add_subcommand("unpack", "Open a table-update package and list or extract it");
    unpack->add_option("FILE", inPath, "Package file")->required();
    unpack->add_option("--out", unpackOut, "Folder to write the tables to");
    unpack->add_option("--settings", settingsPath, "Settings file holding AppCipherKey");

    // On a parse error or a help request this macro returns from main with the exit code of CLI11.
    CLI11_PARSE(app, argc, argv);
    quox::Log::SetSink(nullptr);

    // A subcommand converts to true when it was on the command line. The comma expression prints
    // the ok line and then yields 0.
    if (*check) {
        return Report(quox::TableChecker::CheckFolder(checkDir)) == 0
                   ? (std::cout << checkDir << ": ok\n", 0)
                   : 1;
    }
    if (*toCsv) {
        auto text = ReadFile(inPath);
        if (!text) {
            std::cout << inPath << ": cannot be read\n";
            return 1;
        }
        std::vector<quox::TableProblem> problems;
        quox::TableCsv::JsonToCsv(TableNameOf(inPath, tableName), *text, outPath, problems);
        return Report(problems);
    }
    if (*toJson) {
        std::vector<quox::TableProblem> problems;
        auto json = quox::TableCsv::CsvToJson(TableNameOf(inPath, tableName), inPath, problems);
        // Nothing is written without a converted text. A failed write joins the problem list, so
        // Report prints it and turns it into exit code 1.
        if (json && !WriteFile(outPath, *json))
            problems.push_back({outPath, "", "cannot be written"});
        return Report(problems);
    }
    if (*pack) {
        auto key = CipherKey(settingsPath);
        if (!key)
            return 1;
        quox::TableJson tables;
        std::vector<quox::TableProblem> problems;
        std::vector<fs::path> files;
        std::error_code ec;
        // With ec passed, a folder that cannot be opened gives an empty range instead of an
        // exception, so the loop is skipped and the check after it reports the failure.
        for (const auto& entry : fs::directory_iterator(packDir, ec)) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
        if (ec) {
            std::cout << packDir << ": cannot be read\n";
            return 1;
        }
        // Directory order is unspecified; sorting gives the same files the same order in the
        // package on each run.
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            const std::string name = path.stem().string();
            // Text.txt is the one file taken that is not JSON. It is packed under its stem, Text,
            // which unpack looks for to restore the .txt extension.
            const bool language = path.filename() == "Text.txt";
            if (path.extension() != ".json" && !language)
                continue;
            auto text = ReadFile(path);
            if (!text) {
                // Going on to the next file lets one run report the problems of the whole folder.
                problems.push_back({path.filename().string(), "", "cannot be read"});
                continue;
            }
            auto found =
                language
                    ? quox::TableChecker::CheckLanguageText(path.filename().string(), *text, false)
                    : quox::TableChecker::CheckTableText(path.filename().string(), name, *text);
            problems.insert(problems.end(), found.begin(), found.end());
            // A table with problems is added as well; that has no effect, since a single problem
            // ends the command before packing.
            tables.TableList.push_back({name, *text});
        }
        if (Report(problems) != 0)
            return 1;
        auto body = quox::TablePackage::Pack(tables, *key);
        if (!body || !WriteFile(outPath, *body)) {
            std::cout << outPath << ": cannot be written\n";
            return 1;
        }
        std::cout << outPath << ": " << tables.TableList.size() << " table(s)\n";
        return 0;
    }
    if (*unpack) {
        auto key = CipherKey(settingsPath);
        auto body = ReadFile(inPath);
        // CipherKey has already printed its own message, so nothing is added here.
        if (!key)
            return 1;
        if (!body) {
            std::cout << inPath << ": cannot be read\n";
            return 1;
        }
        std::string error;
        auto tables = quox::TablePackage::Unpack(*body, *key, &error);
        if (!tables) {
            std::cout << inPath << ": " << error << '\n';
            return 1;
        }
        // A table that cannot be written sets this to 1 but does not stop the ones after it.
        int status = 0;
        for (const quox::TableItem& item : tables->TableList) {
            std::cout << item.TableName << ' ' << item.TableValue.size() << " bytes\n";
            if (unpackOut.empty())
                continue;
            // The name comes from the package and is about to become a file name, so it is checked
            // before a path is built from it.
            if (!IsPlainName(item.TableName)) {
                std::cout << item.TableName << ": not a plain table name, not written\n";
                status = 1;
                continue;
            }
            const fs::path target =
                fs::path(unpackOut) /
                (item.TableName + (item.TableName == "Text" ? ".txt" : ".json"));
            // The error is not read: if the folder could not be made, the write below fails and is
            // reported.
            std::error_code made;
            fs::create_directories(unpackOut, made);
            if (!WriteFile(target, item.TableValue)) {
                std::cout << target.string() << ": cannot be written\n";
                status = 1;
            }
        }
        return status;
    }
    return 0;
}
