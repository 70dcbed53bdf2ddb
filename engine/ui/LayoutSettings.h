#pragma once
// The record a layout component keeps of its plain layout settings, to tell the layout when one
// of them changed since it last asked.
#include <utility>

namespace engine {

template <class T>
class LayoutSettings {
public:
    // True when now differs from the record (and the record takes it), or on the first call.
    bool Changed(T now) {
        if (known_ && now == last_) return false;
        last_ = std::move(now);
        known_ = true;
        return true;
    }

private:
    T last_{};
    bool known_ = false;
};

}  // namespace engine
