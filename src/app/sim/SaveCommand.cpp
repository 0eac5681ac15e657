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
#include "save/AddressMask.h"
#include "save/Cryption.h"
#include "save/SaveTransfer.h"

namespace quox::sim {

namespace {

// Values the command line fills for both subcommands. Show uses just the store path; file is set
// by import, where it is a required argument.
struct SaveOptions {
    std::string store = DefaultStorePath();
    std::string file;
};

// Ends the command through CLI11 with exit code 1. Being noreturn, it lets callers use the checked
// value right after the test, as SaveCipher does with *key.
[[noreturn]] void Fail(const std::string& message) {
    std::cerr << "quox-sim save: " << message << "\n";
    throw CLI::RuntimeError(1);
}

// Builds the cipher that both subcommands need. A missing key and a key of the wrong length end
// the command with separate messages, before any record is read or written.
Cryption SaveCipher() {
    std::optional<std::string> key = Settings::Get("SaveCipherKey");
    if (!key)
        Fail("the setting SaveCipherKey is missing");
    Cryption cipher(*key);
    if (!cipher.IsValid())
        Fail("the setting SaveCipherKey is not a 16-, 24- or 32-byte key");
    return cipher;
}

// Never returns null: either failure leaves through Fail. Show passes mustExist so that a mistyped
// path is reported as missing; import passes false and leaves a missing path to Open.
std::unique_ptr<SqliteStore> OpenStore(const std::string& path, bool mustExist) {
    if (mustExist && !std::filesystem::exists(path))
        Fail("no store at " + path);
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(path);
    if (!store)
        Fail("cannot open the store " + path);
    return store;
}

// Exports the records, masks the address list inside the exported copy and prints the result. The
// store itself is not written.
void Show(const SaveOptions& options) {
    std::unique_ptr<SqliteStore> store = OpenStore(options.store, true);
    Cryption cipher = SaveCipher();
    SaveTransfer::Exported exported = SaveTransfer::Export(*store, cipher);
    // The player's postal address is shown masked, never in the clear.
    Json* player = exported.document.contains("player") ? &exported.document["player"] : nullptr;
    if (player != nullptr && player->contains("AddressList")) {
        Json& list = (*player)["AddressList"];
        // The array test sits in the loop condition, so a list of another type is left as it is.
        for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
            // The mask depends on the entry's position as well as its text. KeepMaskedAddress must
            // call Mask with the same index to recognise the result.
            list[i] = list[i].is_string() ? AddressMask::Mask(i, list[i].get<std::string>())
                                          : std::string("****");
        }
    }
    // The replace handler turns invalid UTF-8 into replacement characters, where the default
    // handler would throw and print nothing.
    std::cout << exported.document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
              << "\n";
    for (const std::string& error : exported.errors)
        std::cerr << "quox-sim save: " << error << "\n";
    // Export errors do not hold back the records that could be read: they are printed first, and
    // the exit code then tells a calling script that something was wrong.
    if (!exported.errors.empty())
        throw CLI::RuntimeError(1);
}

// An address entry that the document holds masked, as show printed it, keeps the stored
// entry it stands for, so that a shown document imported again loses nothing.
void KeepMaskedAddress(IKeyValueStore& store, ICryption& cipher, Json& document) {
    // Read from the store before the import changes it, since the real addresses exist nowhere
    // else.
    const Json stored = SaveTransfer::Export(store, cipher).document;
    if (!document.contains("player") || !document["player"].is_object() ||
        !document["player"].contains("AddressList") || !stored.contains("player")) {
        return;
    }
    Json& list = document["player"]["AddressList"];
    // value() returns a temporary, whose life the const reference extends to the end of the
    // function. A record without the list gives an empty array and so no matches.
    const Json& before = stored["player"].value("AddressList", Json::array());
    for (size_t i = 0; list.is_array() && i < list.size() && i < before.size(); ++i) {
        // Entry 0 is restored when it equals Mask(0, stored entry 0). An edited entry differs from
        // that mask and is imported as written.
        if (list[i].is_string() && before[i].is_string() &&
            list[i] == AddressMask::Mask(i, before[i].get<std::string>())) {
            list[i] = before[i];
        }
    }
}

void Import(const SaveOptions& options) {
    std::ifstream in(options.file, std::ios::binary);
    if (!in)
        Fail("cannot read " + options.file);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error yields a discarded value, which the next test
    // reports.
    Json document = Json::parse(text.str(), nullptr, false);
    if (document.is_discarded())
        Fail(options.file + " is not JSON");
    std::unique_ptr<SqliteStore> store = OpenStore(options.store, false);
    Cryption cipher = SaveCipher();
    // Must run before Import, or the masks would be written over the real addresses.
    KeepMaskedAddress(*store, cipher, document);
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
        "show", "print the deciphered records as {\"player\": …, \"public\": …} (the "
                "player's postal address masked)");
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
