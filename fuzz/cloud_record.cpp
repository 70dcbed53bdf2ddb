// Feeds arbitrary text to the reader of a cloud record (a Firestore document as the service or
// the device's store holds it): no crash, no leak, and every record taken writes a document that
// reads back to the same fields.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "engine/core/OutsideJson.h"
#include "platform/cloud/FirestoreValue.h"

namespace {

bool Same(const platform::cloud::FieldValue& a, const platform::cloud::FieldValue& b) {
    const auto* x = std::get_if<double>(&a);
    const auto* y = std::get_if<double>(&b);
    if (x && y && std::isnan(*x)) return std::isnan(*y);
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::cloud::FirestoreValue;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto fields = FirestoreValue::ReadDocument(text);
    if (!fields) {
        if (fields.error().text.empty()) std::abort();
        return 0;
    }
    if (!engine::OutsideJson::Refusal(text).empty()) std::abort();
    const auto again = FirestoreValue::ReadDocument(FirestoreValue::EncodeDocument(*fields).dump());
    if (!again || again->size() != fields->size()) {
        std::fprintf(stderr, "a record taken did not read back\n");
        std::abort();
    }
    for (const auto& [name, value] : *fields) {
        const auto it = again->find(name);
        if (it == again->end() || !Same(value, it->second)) {
            std::fprintf(stderr, "field %s changed on the way back\n", name.c_str());
            std::abort();
        }
    }
    return 0;
}
