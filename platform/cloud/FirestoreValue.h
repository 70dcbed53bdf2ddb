#pragma once
// The typed value encoding of Cloud Firestore's REST documents: every field is an object naming
// its type ({"integerValue": "12"}, {"stringValue": "x"}, ...). Turns document fields into that
// form and back; a value of a type the game has no use for is an error naming the field.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"
#include "platform/cloud/DocumentFields.h"

namespace platform::cloud {

class FirestoreValue {
public:
    static nlohmann::json Encode(const FieldValue& value);
    static engine::Result<FieldValue> Decode(const nlohmann::json& value);

    // {"fields": {...}} as a document write sends it.
    static nlohmann::json EncodeDocument(const DocumentFields& fields);
    // The "fields" of a document as the service returns it (a document with none has none).
    static engine::Result<DocumentFields> DecodeDocument(const nlohmann::json& document);
    // A document's text as the service or the device's store holds it, read through OutsideJson;
    // the error reads after a subject ("the answer " + text).
    static engine::Result<DocumentFields> ReadDocument(std::string_view text);

    // The text form of a value, as a number or a flag reads when written out ("2", "1.5", "true").
    static std::string Text(const FieldValue& value);
};

}  // namespace platform::cloud
