#pragma once
// Names one voice loaded into a speech engine. A default handle names none; a handle stays a
// plain value after its voice is released, and the engine then refuses it.
#include <cstdint>

namespace platform::speech {

struct VoiceHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const VoiceHandle&) const = default;
};

}  // namespace platform::speech
