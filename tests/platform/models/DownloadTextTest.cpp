#include "platform/models/DownloadText.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::models;

TEST(DownloadTextTest, FiguresReadAsDownloadToolsShowThem) {
    struct Case {
        std::uint64_t bytes;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{{0, "0 B"}, {861, "861 B"}, {4972, "4.97 kB"}, {63531379, "63.5 MB"},
                                           {269060552, "269 MB"}, {1200000000, "1.20 GB"}})
        EXPECT_EQ(BytesText(c.bytes), c.text);
    EXPECT_EQ(SpeedText(4100000), "4.10 MB/s");
    EXPECT_EQ(SpeedText(0), "");

    struct Left {
        std::uint64_t done, total;
        double speed;
        std::string text;
    };
    for (const Left& c : std::vector<Left>{{0, 1000, 100, "about 10 s left"},
                                           {0, 125000, 1000, "about 2 min 5 s left"},
                                           {0, 3900000, 1000, "about 1 h 5 min left"},
                                           {1000, 1000, 100, ""},  // complete
                                           {0, 0, 100, ""},        // size not known yet
                                           {0, 1000, 0, ""}})      // no speed yet
        EXPECT_EQ(TimeLeftText(c.done, c.total, c.speed), c.text) << c.done << " of " << c.total;
}

}  // namespace
