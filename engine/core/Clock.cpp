/*
 * Gives the current time as a replaceable source plus an offset, and converts moments to local
 * time, text and Unix seconds. Source and offset are one state for the whole process, guarded by a
 * mutex; the conversions do not touch it.
 */
#include "engine/core/Clock.h"

#include <mutex>

namespace engine {
namespace {
struct ClockState {
    std::mutex mutex;
    std::function<Clock::TimePoint()> source;
    std::chrono::milliseconds offset{0};
};
ClockState& State() {
    // Built on first use, so the clock also works during static initialisation elsewhere.
    static ClockState s;
    return s;
}
}  // namespace

Clock::TimePoint Clock::Now() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The source runs with the mutex held, so it must not call Now or the setters itself.
    const TimePoint base = s.source ? s.source() : std::chrono::system_clock::now();
    return base + s.offset;
}

void Clock::SetSource(std::function<TimePoint()> source) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.source = std::move(source);
}

void Clock::Advance(std::chrono::milliseconds amount) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.offset += amount;
}

void Clock::Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.source = nullptr;
    s.offset = std::chrono::milliseconds(0);
}

std::tm Clock::LocalTime(TimePoint when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

std::string Clock::FormatLocal(TimePoint when, const char* format) {
    const std::tm tm = LocalTime(when);
    char buffer[128];
    // strftime returns 0 when the result and its terminator do not fit in 128 bytes; the text is
    // then empty.
    const size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
    return std::string(buffer, n);
}

double Clock::ToUnixSeconds(TimePoint when) {
    return std::chrono::duration<double>(when.time_since_epoch()).count();
}

Clock::TimePoint Clock::FromUnixSeconds(double seconds) {
    return TimePoint(std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds)));
}

}  // namespace engine
