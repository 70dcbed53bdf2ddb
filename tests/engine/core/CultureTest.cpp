/*
 * Checks how dates, times and numbers are written and read by culture, and how the current culture
 * is chosen. Most tests walk a table of cases, format or parse each text and compare the result
 * field by field. Refused input shows up as an empty optional. Cultures are shared objects, so
 * lookups are compared by address. The current culture depends on environment variables and on a
 * pinned value, both of which belong to the whole process and must be put back after use.
 */
#include "engine/core/Culture.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using engine::Culture;

// std::tm counts years from 1900 and months from 0, so Moment(2026, 1, 3, ...) stores the year 126
// and the month 0. The weekday, the day of the year and the daylight saving flag stay 0 and are
// not worked out.
std::tm Moment(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Sets or clears the locale variables for one test and puts the old values back.
class LocaleEnv {
public:
    // Starting from three unset variables keeps the settings of the machine that runs the tests
    // out of the result.
    LocaleEnv() {
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(kNames[i]);
            // The text is copied before unsetenv, which may invalidate the pointer. A variable
            // that was unset is kept apart from an empty one, so the destructor can restore
            // either.
            saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
            unsetenv(kNames[i]);
        }
    }
    ~LocaleEnv() {
        for (int i = 0; i < 3; ++i) {
            if (saved_[i]) setenv(kNames[i], saved_[i]->c_str(), 1);
            else unsetenv(kNames[i]);
        }
    }
    void Set(const char* name, const char* value) { setenv(name, value, 1); }

private:
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_TIME", "LANG"};
    std::optional<std::string> saved_[3];
};

// The text serves twice, as the expected output for the moment and as the input that is parsed
// back.
struct FormatCase {
    const char* culture;
    std::tm when;
    const char* text;
};

TEST(CultureTest, GeneralTextOfEachCulture) {
    // The 12-hour clock has two special hours: 0 is written as 12 AM and 12 as 12 PM, while 14
    // becomes 2 PM. Padding differs too: the invariant text writes month 1 as "01" and en-US as
    // "1", and ja-JP pads the day but not the hour.
    const FormatCase cases[] = {
        {"en-US", Moment(2026, 1, 3, 14, 30, 5), "1/3/2026 2:30:05 PM"},
        {"en-US", Moment(2026, 12, 25, 0, 0, 0), "12/25/2026 12:00:00 AM"},
        {"en-US", Moment(2026, 12, 25, 12, 7, 9), "12/25/2026 12:07:09 PM"},
        {"en-US", Moment(2026, 6, 1, 9, 5, 0), "6/1/2026 9:05:00 AM"},
        {"", Moment(2026, 1, 3, 14, 30, 5), "01/03/2026 14:30:05"},
        {"", Moment(2026, 6, 1, 0, 5, 0), "06/01/2026 00:05:00"},
        {"en-GB", Moment(2026, 1, 3, 14, 30, 5), "03/01/2026 14:30:05"},
        {"de-DE", Moment(2026, 1, 3, 9, 3, 5), "03.01.2026 09:03:05"},
        {"ja-JP", Moment(2026, 1, 3, 9, 3, 5), "2026/01/03 9:03:05"},
    };
    for (const FormatCase& c : cases) {
        const Culture* culture = Culture::Find(c.culture);
        ASSERT_NE(culture, nullptr) << c.culture;
        EXPECT_EQ(culture->FormatGeneral(c.when), c.text) << c.culture;
        const std::optional<std::tm> back = culture->ParseGeneral(c.text);
        ASSERT_TRUE(back.has_value()) << c.text;
        // Formatting again covers the whole text, including minutes and seconds; the field checks
        // after it show directly whether the hour, day or month went wrong.
        EXPECT_EQ(culture->FormatGeneral(*back), c.text);
        EXPECT_EQ(back->tm_hour, c.when.tm_hour) << c.text;
        EXPECT_EQ(back->tm_mday, c.when.tm_mday) << c.text;
        EXPECT_EQ(back->tm_mon, c.when.tm_mon) << c.text;
    }
}

// The moment is compared just for rows that must parse; refused rows carry an empty one.
struct ParseCase {
    const char* culture;
    const char* text;
    bool ok;
    std::tm when;
};

TEST(CultureTest, ParserTakesLooseFormsAndRefusesImpossibleOnes) {
    const std::tm none{};
    // Extra spaces, leading zeros and a missing time are accepted, and without a time the result
    // is midnight. The calendar is checked as well: 29 February exists in 2024 but not in 2026,
    // and April has no day 31.
    const ParseCase cases[] = {
        {"en-US", "  1/3/2026   2:30:05 pm ", true, Moment(2026, 1, 3, 14, 30, 5)},
        {"en-US", "01/03/2026 02:30:05 PM", true, Moment(2026, 1, 3, 14, 30, 5)},
        {"en-US", "1/3/2026", true, Moment(2026, 1, 3, 0, 0, 0)},
        {"en-US", "2/29/2024 1:00:00 AM", true, Moment(2024, 2, 29, 1, 0, 0)},
        {"en-US", "2/29/2026 1:00:00 AM", false, none},
        {"en-US", "13/1/2026 1:00:00 AM", false, none},
        {"en-US", "1/3/2026 13:00:00 PM", false, none},
        {"en-US", "1/3/2026 0:00:00 AM", false, none},
        {"en-US", "1/3/2026 2:30:05", false, none},       // a 12-hour time needs its designator
        {"en-US", "1/3/2026 2:60:05 PM", false, none},
        {"en-US", "1/3/2026 2:30:05 PM x", false, none},
        {"en-US", "1/3/20262:30:05 PM", false, none},
        {"en-US", "1/3/26 2:30:05 PM", false, none},
        {"en-US", "", false, none},
        {"en-US", "01/03/2026 14:30:05", false, none},    // the invariant text is not en-US
        {"", "01/03/2026 14:30:05", true, Moment(2026, 1, 3, 14, 30, 5)},
        {"", "1/3/2026 14:30:05", true, Moment(2026, 1, 3, 14, 30, 5)},
        {"", "01/03/2026 24:00:00", false, none},
        {"", "1/3/2026 2:30:05 PM", false, none},
        {"de-DE", "31.12.2026 23:59:59", true, Moment(2026, 12, 31, 23, 59, 59)},
        {"de-DE", "31/12/2026 23:59:59", false, none},
        {"en-GB", "31/04/2026 10:00:00", false, none},
    };
    for (const ParseCase& c : cases) {
        const std::optional<std::tm> got = Culture::Find(c.culture)->ParseGeneral(c.text);
        ASSERT_EQ(got.has_value(), c.ok) << "'" << c.text << "' in '" << c.culture << "'";
        // A refused text has no fields to compare, and reading the empty optional would be
        // undefined.
        if (!c.ok) continue;
        EXPECT_EQ(got->tm_year, c.when.tm_year) << c.text;
        EXPECT_EQ(got->tm_mon, c.when.tm_mon) << c.text;
        EXPECT_EQ(got->tm_mday, c.when.tm_mday) << c.text;
        EXPECT_EQ(got->tm_hour, c.when.tm_hour) << c.text;
        EXPECT_EQ(got->tm_min, c.when.tm_min) << c.text;
        EXPECT_EQ(got->tm_sec, c.when.tm_sec) << c.text;
        // -1 tells mktime to find out by itself whether daylight saving time applies; 0 would
        // claim that it does not.
        EXPECT_EQ(got->tm_isdst, -1);
    }
}

TEST(CultureTest, ParsedTextFillsTheWeekday) {
    const std::optional<std::tm> t = Culture::EnUS().ParseGeneral("12/25/2026 8:00:00 AM");
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->tm_wday, 5);  // a Friday
    // Days of the year count from 0. In 2026, which is no leap year, 334 days lie before December,
    // and the 25th adds 24, giving 358.
    EXPECT_EQ(t->tm_yday, 358);
}

TEST(CultureTest, LocalMomentRoundTripsToTheSecond) {
    // The general text stops at seconds, so a fraction would be lost on the way and the comparison
    // with the original moment would fail.
    const auto when = engine::Clock::FromUnixSeconds(1767450605.0);  // a whole second
    for (const Culture* c : {&Culture::EnUS(), &Culture::Invariant(), Culture::Find("de-DE")}) {
        const std::string text = c->FormatGeneral(when);
        const auto back = c->ParseGeneralLocal(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, when) << text;
    }
}

// A null pointer leaves the variable unset, while "" sets it to an empty text; both must count as
// no choice.
struct LocaleCase {
    const char* lcAll;
    const char* lcTime;
    const char* lang;
    const char* culture;
};

TEST(CultureTest, DeviceCultureComesFromTheEnvironment) {
    // LC_ALL beats LC_TIME, which beats LANG, and an empty variable passes the choice on to the
    // next. The encoding and the "@euro" part are ignored. A region without a culture of its own
    // takes one of the same language, so de_AT gives de-DE, and an unknown language ends at en-US.
    const LocaleCase cases[] = {
        {nullptr, nullptr, nullptr, "en-US"},
        {"", "", "", "en-US"},
        {nullptr, nullptr, "de_DE.UTF-8", "de-DE"},
        {nullptr, "en_GB.UTF-8", "de_DE.UTF-8", "en-GB"},
        {"fr_FR@euro", "en_GB.UTF-8", "de_DE.UTF-8", "fr-FR"},
        {"", "", "C.UTF-8", ""},
        {nullptr, nullptr, "POSIX", ""},
        {nullptr, nullptr, "de_AT.UTF-8", "de-DE"},   // same language
        {nullptr, nullptr, "en_AU.UTF-8", "en-US"},
        {nullptr, nullptr, "xx_YY.UTF-8", "en-US"},   // unknown language
    };
    for (const LocaleCase& c : cases) {
        // Made anew for each row, so no variable from the row before is still set.
        LocaleEnv env;
        if (c.lcAll) env.Set("LC_ALL", c.lcAll);
        if (c.lcTime) env.Set("LC_TIME", c.lcTime);
        if (c.lang) env.Set("LANG", c.lang);
        EXPECT_EQ(Culture::Current().Name(), c.culture)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcTime ? c.lcTime : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST(CultureTest, PinnedCultureWinsOverTheEnvironment) {
    LocaleEnv env;
    env.Set("LANG", "de_DE.UTF-8");
    Culture::SetCurrent(&Culture::Invariant());
    EXPECT_EQ(Culture::Current().Name(), "");
    // Null removes the pin, and the environment decides again. The pin is shared by the whole
    // process, so leaving it set would affect later tests.
    Culture::SetCurrent(nullptr);
    EXPECT_EQ(Culture::Current().Name(), "de-DE");
}

TEST(CultureTest, FindAcceptsBothSeparatorsAndAnyCase) {
    EXPECT_EQ(Culture::Find("en_us"), &Culture::EnUS());
    EXPECT_EQ(Culture::Find("EN-US"), &Culture::EnUS());
    EXPECT_EQ(Culture::Find(""), &Culture::Invariant());
    // A bare language is not enough for Find, although the lookup from the environment does fall
    // back by language.
    EXPECT_EQ(Culture::Find("en"), nullptr);
    EXPECT_EQ(Culture::Find("zz-ZZ"), nullptr);
}

TEST(CultureTest, QuotedTextInAPatternIsLiteral) {
    // The quotes keep the h between them from being read as an hour field: HH gives 14, 'h' gives
    // h and mm gives 30.
    EXPECT_EQ(Culture::Invariant().Format(Moment(2026, 1, 3, 14, 30, 5), "HH'h'mm, dd/MM"), "14h30, 03/01");
}

struct NumberCase {
    const char* text;
    const Culture* culture;
    std::optional<float> expected;
};

TEST(CultureTest, NumbersAreReadWithTheCulturesDecimalSeparatorOnly) {
    const Culture* dot = &Culture::EnUS();
    const Culture* comma = Culture::Find("de-DE");
    ASSERT_NE(comma, nullptr);
    // The other separator is refused, not skipped: "1.5" in de-DE does not turn into 15, and
    // "1,000" in en-US is no thousand. "1e99" is well formed but lies beyond the range of a float,
    // so it is refused too.
    const NumberCase cases[] = {
        {"1.5", dot, 1.5f},       {" 1.5 ", dot, 1.5f},   {"+2", dot, 2.0f},        {"-0.25", dot, -0.25f},
        {".5", dot, 0.5f},        {"5.", dot, 5.0f},      {"1e3", dot, 1000.0f},    {"1.5E-1", dot, 0.15f},
        {"1,5", comma, 1.5f},     {"1.5", comma, {}},     {"1,5", dot, {}},         {"1.0.3", dot, {}},
        {"1,000", dot, {}},       {"", dot, {}},          {".", dot, {}},           {"1e", dot, {}},
        {"abc", dot, {}},         {"1.5x", dot, {}},      {"+-1", dot, {}},         {"1e99", dot, {}},
        {"0.1", &Culture::Invariant(), 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in \"" + c.culture->Name() + "\"");
        EXPECT_EQ(c.culture->ParseFloat(c.text), c.expected);
    }
    // Compared as numbers, not part by part: 1.10 is less than 1.9.
    EXPECT_LT(*dot->ParseFloat("1.10"), *dot->ParseFloat("1.9"));
}

TEST(CultureTest, WholeNumbersAreReadWithin32Bits) {
    const Culture& c = Culture::EnUS();
    EXPECT_EQ(c.ParseInt32("5"), 5);
    EXPECT_EQ(c.ParseInt32(" -12 "), -12);
    EXPECT_EQ(c.ParseInt32("+7"), 7);
    EXPECT_EQ(c.ParseInt32("2147483647"), 2147483647);
    // 2147483648 is one more than the largest 32-bit integer and must be refused instead of
    // wrapping to a negative number.
    for (const char* bad : {"", "+", "+-1", "--1", "2147483648", "5.0", "1,000", "5 coins", "0x10"})
        EXPECT_EQ(c.ParseInt32(bad), std::nullopt) << bad;
}

}  // namespace
