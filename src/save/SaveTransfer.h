#pragma once
// Support and test tools: the stored player and public records as one JSON document
// {"player": {…}, "public": {…}}, and such a document written back into a store.

#include <string>
#include <vector>

#include "platform/JsonRecord.h"

namespace quox {

class IKeyValueStore;
class ICryption;

class SaveTransfer {
public:
    struct Exported {
        Json document = Json::object();   // the records that could be read
        std::vector<std::string> errors;  // one line per stored record that could not
    };

    // The deciphered records of store as they are stored; a record that is absent is left
    // out, one that cannot be deciphered or parsed is left out and named in errors.
    static Exported Export(IKeyValueStore& store, ICryption& cipher);
    // Writes the members "player" and "public" of document (either may be absent), each read
    // as its record and written as the game writes it (EndTime kept), enciphered. False with
    // error when document is not such an object or a member does not fit its record; then
    // nothing is written.
    static bool Import(IKeyValueStore& store, ICryption& cipher, const Json& document,
                       std::string* error);
};

}  // namespace quox
