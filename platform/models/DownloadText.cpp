/*
 * Turns byte counts, speeds and remaining time into short display text; an empty string means
 * there is no figure worth showing.
 */
#include "platform/models/DownloadText.h"

#include <cmath>
#include <cstdio>

namespace platform::models {

std::string BytesText(std::uint64_t bytes) {
    static constexpr const char* kUnits[] = {"B", "kB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    // Stops at TB, so larger counts only grow in number: 12,300,000 is divided twice and prints as
    // "12.3 MB".
    while (value >= 1000.0 && unit < 4) {
        value /= 1000.0;
        ++unit;
    }
    char text[32];
    if (unit == 0) std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
    else if (value < 10.0) std::snprintf(text, sizeof text, "%.2f %s", value, kUnits[unit]);
    else if (value < 100.0) std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    else std::snprintf(text, sizeof text, "%.0f %s", value, kUnits[unit]);
    return text;
}

std::string SpeedText(double bytesPerSecond) {
    // The negated comparison also catches NaN, which compares false with everything.
    if (!(bytesPerSecond > 0) || !std::isfinite(bytesPerSecond)) return "";
    return BytesText(static_cast<std::uint64_t>(bytesPerSecond)) + "/s";
}

std::string TimeLeftText(std::uint64_t done, std::uint64_t total, double bytesPerSecond) {
    // Ruling out done >= total also keeps the unsigned subtraction below from wrapping.
    if (total == 0 || done >= total || !(bytesPerSecond > 0) || !std::isfinite(bytesPerSecond)) return "";
    // Rounded up, so an unfinished file shows at least 1 s.
    const double seconds = std::ceil(static_cast<double>(total - done) / bytesPerSecond);
    // Also keeps the cast below in range.
    if (seconds > 1e7) return "";
    const auto whole = static_cast<long long>(seconds);
    char text[48];
    if (whole < 60) std::snprintf(text, sizeof text, "about %lld s left", whole);
    else if (whole < 3600) std::snprintf(text, sizeof text, "about %lld min %lld s left", whole / 60, whole % 60);
    else std::snprintf(text, sizeof text, "about %lld h %lld min left", whole / 3600, (whole % 3600) / 60);
    return text;
}

}  // namespace platform::models
