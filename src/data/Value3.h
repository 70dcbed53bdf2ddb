#pragma once
// Three floats as the save document stores positions and Euler angles. Kept separate from the
// engine's Vector3 so the saved form never changes when the math library does.

namespace Scripts::Data {

struct Value3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const Value3&) const = default;
};

}  // namespace Scripts::Data
