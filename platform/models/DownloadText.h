#pragma once
// Download figures in words, the same in the game's panel and on the command line:
// "12.3 MB", "4.1 MB/s", "about 2 min 5 s left".
#include <cstdint>
#include <string>

namespace platform::models {

// Decimal units as download tools show them: "861 B", "4.97 kB", "269 MB", "1.20 GB".
std::string BytesText(std::uint64_t bytes);
std::string SpeedText(double bytesPerSecond);
// "about 42 s left", "about 3 min 10 s left", "about 1 h 5 min left"; empty while the speed or
// the total is not known, and once the file is complete.
std::string TimeLeftText(std::uint64_t done, std::uint64_t total, double bytesPerSecond);

}  // namespace platform::models
