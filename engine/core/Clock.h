#pragma once
// The local wall clock (date and time of day). Game code reads the time only through here, so
// tests and the automation runner can set or move it.
#include <chrono>
#include <ctime>
#include <functional>
#include <string>

namespace engine {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    // Replaces the source of Now (the system clock when none is set); the offset still applies.
    static void SetSource(std::function<TimePoint()> source);
    // Moves the clock forward (or back, for a negative amount) from whatever its source says.
    static void Advance(std::chrono::milliseconds amount);
    static void Reset();

    // Broken-down local time of a moment.
    static std::tm LocalTime(TimePoint when);
    // strftime formatting of the local time, e.g. "%m%d%Y%H%M%S".
    static std::string FormatLocal(TimePoint when, const char* format);
    // Seconds since the Unix epoch.
    static double ToUnixSeconds(TimePoint when);
    static TimePoint FromUnixSeconds(double seconds);
};

}  // namespace engine
