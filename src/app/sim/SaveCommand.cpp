// quox-sim save show | import: the deciphered records of a store, and records written into
// one as the game saves them (support and testing tools).

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "SimCommand.h"
#include "platform/KeyValueStore.h"
#include "platform/Settings.h"
#include "save/Cryption.h"
#include "save/SaveTransfer.h"

namespace quox::sim {

namespace {

struct SaveOptions {
    std::string store = DefaultStorePath();
    std::string file;
};

[[noreturn]] void Fail(const std::string& message) {
    std::cerr << "quox-sim save: " << message << "\n";
    throw CLI::RuntimeError(1);
}

Cryption SaveCipher() {
    std::optional<std::string> key = Settings::Get("SaveCipherKey");
    if (!key)
        Fail("the setting SaveCipherKey is missing");
    Cryption cipher(*key);
    if (!cipher.IsValid())
        Fail("the setting SaveCipherKey is not a 16-, 24- or 32-byte key");
    return cipher;
}

std::unique_ptr<SqliteStore> OpenStore(const std::string& path, bool mustExist) {
    if (mustExist && !std::filesystem::exists(path))
        Fail("no store at " + path);
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(path);
    if (!store)
        Fail("cannot open the store " + path);
    return store;
}

void Show(const SaveOptions& options) {
    std::unique_ptr<SqliteStore> store = OpenStore(options.store, true);
    Cryption cipher = SaveCipher();
    const SaveTransfer::Exported exported = SaveTransfer::Export(*store, cipher);
    std::cout << exported.document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
              << "\n";
    for (const std::string& error : exported.errors)
        std::cerr << "quox-sim save: " << error << "\n";
    if (!exported.errors.empty())
        throw CLI::RuntimeError(1);
}

void Import(const SaveOptions& options) {
    std::ifstream in(options.file, std::ios::binary);
    if (!in)
        Fail("cannot read " + options.file);
    std::stringstream text;
    text << in.rdbuf();
    const Json document = Json::parse(text.str(), nullptr, false);
    if (document.is_discarded())
        Fail(options.file + " is not JSON");
    std::unique_ptr<SqliteStore> store = OpenStore(options.store, false);
    Cryption cipher = SaveCipher();
    std::string error;
    if (!SaveTransfer::Import(*store, cipher, document, &error))
        Fail(error);
    std::cout << "imported " << options.file << " into " << options.store << "\n";
}

void RegisterSave(CLI::App& app) {
    auto options = std::make_shared<SaveOptions>();
    CLI::App* save = app.add_subcommand("save", "show or import the saved records of a store");
    save->require_subcommand(1);

    CLI::App* show = save->add_subcommand(
        "show", "print the deciphered records as {\"player\": …, \"public\": …}");
    show->add_option("--store", options->store, "SQLite store file")->capture_default_str();
    show->callback([options] { Show(*options); });

    CLI::App* import = save->add_subcommand(
        "import", "write the records of a {\"player\", \"public\"} file, enciphered");
    import->add_option("FILE", options->file, "JSON file of the records")->required();
    import->add_option("--store", options->store, "SQLite store file")->capture_default_str();
    import->callback([options] { Import(*options);
});
}  // namespace

}  // namespace quox::sim

QUOX_SIM_COMMAND("save", RegisterSave);

}  // namespace quox::sim
