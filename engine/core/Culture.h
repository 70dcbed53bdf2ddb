#pragma once
// How dates, times and numbers are written as text in one culture (en-US, the invariant culture
// and a few more), and which culture the device uses. Game texts that store a moment in the
// player's own culture (chat times, the energy refill time) write it with FormatGeneral and read it
// back with ParseGeneral, so the text round-trips on the same device; numbers that come as text
// (the cloud's version gate) are read with ParseFloat and ParseInt32.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Clock.h"

namespace engine {

class Culture {
public:
    // name is the BCP 47 form ("en-US"); the invariant culture's name is empty. Patterns use the
    // custom date and time letters of the common framework form: d dd M MM yyyy h hh H HH mm ss tt.
    Culture(std::string name, std::string shortDatePattern, std::string longTimePattern,
            std::string amDesignator, std::string pmDesignator, char decimalSeparator = '.');

    static const Culture& Invariant();
    static const Culture& EnUS();
    // A known culture by name ("en-US", "en_US", "de-DE", case-insensitive); the invariant
    // culture for "" or "C"/"POSIX"; nullptr when not known.
    static const Culture* Find(std::string_view name);
    // The culture of a POSIX locale value such as "de_DE.UTF-8" or "C": a known culture, else
    // the first known culture of the same language, else en-US.
    static const Culture& FromLocale(std::string_view locale);
    // The device culture: the override when one is set, otherwise LC_ALL, LC_TIME, then LANG
    // (the first that is set and not empty), en-US when none is.
    static const Culture& Current();
    // For the program and tests: pins the current culture (nullptr goes back to the environment).
    static void SetCurrent(const Culture* culture);

    const std::string& Name() const { return name_; }
    const std::string& ShortDatePattern() const { return shortDate_; }
    const std::string& LongTimePattern() const { return longTime_; }
    // The general date and time pattern: short date, a space, long time.
    std::string GeneralPattern() const { return shortDate_ + " " + longTime_; }
    // The character between the whole and the fractional part of a number ('.' or ',').
    char DecimalSeparator() const { return decimalSeparator_; }

    // Writes the broken-down time (fields of std::tm: tm_year from 1900, tm_mon from 0).
    std::string FormatGeneral(const std::tm& when) const;
    // Writes a moment in local time.
    std::string FormatGeneral(Clock::TimePoint when) const;
    // Writes with any pattern of the letters above; other characters are copied, text inside
    // single quotes is literal.
    std::string Format(const std::tm& when, std::string_view pattern) const;

    // Reads a text written with the general pattern. The numbers may have one or two digits
    // where the pattern has them, the designators match in any case, spaces around the text and
    // between date and time are loose; the time may be left out (midnight). Anything else, or an
    // impossible date, gives nothing. tm_wday/tm_yday are filled, tm_isdst is -1.
    std::optional<std::tm> ParseGeneral(std::string_view text) const;
    // The same, read as a local time and turned into a moment.
    std::optional<Clock::TimePoint> ParseGeneralLocal(std::string_view text) const;

    // Reads a decimal number: blanks around it, an optional sign, digits with at most one decimal
    // separator of this culture, an optional exponent (e or E, optional sign, digits). Group
    // separators are not taken, so "1.5" is no number at all where the separator is a comma
    // (rather than fifteen), and "1.0.3" is none anywhere. Out of the float's range: nothing.
    std::optional<float> ParseFloat(std::string_view text) const;
    // Reads a whole number: blanks around it, an optional sign, digits, within 32 bits.
    std::optional<std::int32_t> ParseInt32(std::string_view text) const;

private:
    std::string name_;
    std::string shortDate_;
    std::string longTime_;
    std::string am_;
    std::string pm_;
    char decimalSeparator_ = '.';
};

}  // namespace engine
