/*
 * Writes and reads dates, times and numbers in the text form of one culture, and chooses the
 * culture from a pinned override or the environment. One tokenizer splits date patterns for both
 * directions: formatting appends the text for each token, parsing moves a cursor through the input
 * and gathers fields, so a pattern means the same on both sides. Parsed fields are range-checked
 * together only after the whole text has been read. The known cultures sit in one table built on
 * first use, whose order decides both the fixed lookups and the language fallback. Number parsing
 * is separate: it normalizes the text and leaves conversion and range checks to from_chars.
 */
#include "engine/core/Culture.h"

#include <array>
#include <charconv>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

// A letter listed here needs a case in the switches of both ReadPattern and Format. Without one,
// its token would match or write nothing and raise no error.
bool IsPatternLetter(char c) {
    return c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 't';
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The cast matters: tolower is undefined for negative values, and bytes above 0x7F are negative
// where char is signed.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table unchecked; ParseGeneral tests the month
// before it calls this. February 2000 gives 29, February 1900 gives 28.
int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[static_cast<size_t>(month - 1)];
}

// Pads with zeros up to minDigits but does not shorten: 5 with 2 gives "05", 2024 with 2 gives
// "2024". The sign goes before the zeros and is not counted, so -5 gives "-05".
void AppendNumber(std::string& out, int value, int minDigits) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out += '-';
    for (int i = static_cast<int>(digits.size()); i < minDigits; ++i) out += '0';
    out += digits;
}

// One run of a pattern: a letter repeated `count` times, or literal text.
struct Token {
    char letter = 0;  // 0 for literal text
    int count = 0;
    std::string literal;
};

// Calls f once per token, left to right, and has no way to stop early. "dd/MM" gives d twice, the
// literal "/", then M twice.
template <typename F>
void ForEachToken(std::string_view pattern, F&& f) {
    size_t i = 0;
    while (i < pattern.size()) {
        Token token;
        const char c = pattern[i];
        if (IsPatternLetter(c)) {
            size_t j = i;
            while (j < pattern.size() && pattern[j] == c) ++j;
            token.letter = c;
            token.count = static_cast<int>(j - i);
            i = j;
        } else if (c == '\'') {
            // A quote without a partner takes the rest of the pattern as literal text; i then ends
            // one past the size, which the loop condition still handles.
            size_t j = pattern.find('\'', i + 1);
            if (j == std::string_view::npos) j = pattern.size();
            token.literal = std::string(pattern.substr(i + 1, j - i - 1));
            i = j + 1;
        } else if (c == '\\' && i + 1 < pattern.size()) {
            // A backslash makes the next character literal, even a pattern letter. As the last
            // character of the pattern it falls to the branch below and stands for itself.
            token.literal = std::string(1, pattern[i + 1]);
            i += 2;
        } else {
            token.literal = std::string(1, c);
            ++i;
        }
        f(token);
    }
}

// What a parse has found so far; -1 for a field the text has not given.
struct Fields {
    // The date and hour start at -1 so that a missing one fails the range checks in ParseGeneral.
    // Minute and second start at 0, so a pattern or text without them means zero.
    int year = -1, month = -1, day = -1;
    int hour24 = -1, hour12 = -1, minute = 0, second = 0;
    int pm = -1;  // 0 am, 1 pm, -1 not given
};

// A forward-only cursor over text it does not own, so the text must outlive it. A failed read may
// already have moved the position and nothing rewinds it; the caller has to give up on the whole
// text.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    size_t SkipSpaces() {
        const size_t start = pos_;
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
        return pos_ - start;
    }
    // Takes at most maxDigits digits and sets out only on success, so a failed read leaves the
    // field at its old value. With 1 to 2 digits, "7/" gives 7, while "123" fails on the third
    // digit.
    bool Number(int minDigits, int maxDigits, int& out) {
        int digits = 0;
        int value = 0;
        while (pos_ < text_.size() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            ++digits;
        }
        if (digits < minDigits) return false;
        // A longer run of digits than the field allows is not this field.
        if (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) return false;
        out = value;
        return true;
    }
    bool Literal(std::string_view literal) {
        for (char c : literal) {
            // A blank in the pattern matches any run of blanks, including none, so "3:04:05PM"
            // fits "h:mm:ss tt".
            if (IsSpace(c)) {
                SkipSpaces();
                continue;
            }
            if (pos_ >= text_.size() || Lower(text_[pos_]) != Lower(c)) return false;
            ++pos_;
        }
        return true;
    }
    // The longer of the two when both match, so one that begins with the other is not cut short.
    bool Designator(std::string_view am, std::string_view pm, int& isPm) {
        int best = -1;
        size_t bestLength = 0;
        auto consider = [&](std::string_view d, int value) {
            // An empty designator is passed over, since it would match anywhere. At equal length
            // the first one considered wins, so am is preferred if both are the same text.
            if (d.empty() || text_.size() - pos_ < d.size() || d.size() <= bestLength) return;
            if (!EqualsIgnoreCase(text_.substr(pos_, d.size()), d)) return;
            best = value;
            bestLength = d.size();
        };
        consider(am, 0);
        consider(pm, 1);
        if (best < 0) return false;
        pos_ += bestLength;
        isPm = best;
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// Fills f from the text as the pattern directs. ParseGeneral calls it for the date and then for
// the time with the same reader and fields, so the second call continues where the first stopped.
bool ReadPattern(Reader& reader, std::string_view pattern, std::string_view am, std::string_view pm, Fields& f) {
    bool ok = true;
    ForEachToken(pattern, [&](const Token& t) {
        // The tokenizer cannot be stopped, so after a failure the remaining tokens are skipped
        // here; otherwise a later success would overwrite ok.
        if (!ok) return;
        if (t.letter == 0) {
            ok = reader.Literal(t.literal);
            return;
        }
        switch (t.letter) {
            case 'd': ok = reader.Number(1, 2, f.day); break;
            case 'M': ok = reader.Number(1, 2, f.month); break;
            // Three or more y letters demand exactly four digits. One or two read a short year and
            // place it in 2000 to 2099, so "24" becomes 2024.
            case 'y': ok = t.count >= 3 ? reader.Number(4, 4, f.year) : reader.Number(1, 2, f.year);
                if (ok && t.count < 3) f.year += 2000;
                break;
            case 'h': ok = reader.Number(1, 2, f.hour12); break;
            case 'H': ok = reader.Number(1, 2, f.hour24); break;
            case 'm': ok = reader.Number(1, 2, f.minute); break;
            case 's': ok = reader.Number(1, 2, f.second); break;
            case 't': ok = reader.Designator(am, pm, f.pm); break;
        }
    });
    return ok;
}

// Null means no override. Only the pointer is kept, so a pinned culture must stay alive until
// another value is set and no caller still uses the reference from Current.
std::atomic<const Culture*> overrideCulture{nullptr};

// Order matters: Invariant and EnUS take entries 0 and 1 by index, and FromLocale returns the
// first entry of a matching language, so en-US must stay ahead of en-GB. The static array lives
// until the program exits, which keeps the references and pointers handed out valid.
const std::array<Culture, 7>& Known() {
    static const std::array<Culture, 7> cultures{
        Culture("", "MM/dd/yyyy", "HH:mm:ss", "AM", "PM"),
        Culture("en-US", "M/d/yyyy", "h:mm:ss tt", "AM", "PM"),
        Culture("en-GB", "dd/MM/yyyy", "HH:mm:ss", "am", "pm"),
        Culture("de-DE", "dd.MM.yyyy", "HH:mm:ss", "AM", "PM", ','),
        Culture("fr-FR", "dd/MM/yyyy", "HH:mm:ss", "AM", "PM", ','),
        Culture("vi-VN", "dd/MM/yyyy", "HH:mm:ss", "SA", "CH", ','),
        Culture("ja-JP", "yyyy/MM/dd", "H:mm:ss", "\xE5\x8D\x88\xE5\x89\x8D", "\xE5\x8D\x88\xE5\xBE\x8C"),
    };
    return cultures;
}

}  // namespace

Culture::Culture(std::string name, std::string shortDatePattern, std::string longTimePattern,
                 std::string amDesignator, std::string pmDesignator, char decimalSeparator)
    : name_(std::move(name)),
      shortDate_(std::move(shortDatePattern)),
      longTime_(std::move(longTimePattern)),
      am_(std::move(amDesignator)),
      pm_(std::move(pmDesignator)),
      decimalSeparator_(decimalSeparator) {}

const Culture& Culture::Invariant() { return Known()[0]; }
const Culture& Culture::EnUS() { return Known()[1]; }

const Culture* Culture::Find(std::string_view name) {
    if (name.empty() || name == "C" || name == "POSIX") return &Invariant();
    for (const Culture& c : Known()) {
        if (c.name_.size() != name.size() || c.name_.empty()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i) {
            // An underscore in the asked name counts as a hyphen, so "de_DE" and "DE-de" both find
            // "de-DE".
            const char a = name[i] == '_' ? '-' : Lower(name[i]);
            same = a == Lower(c.name_[i]);
        }
        if (same) return &c;
    }
    return nullptr;
}

const Culture& Culture::FromLocale(std::string_view locale) {
    // "de_DE.UTF-8@euro": the codeset and the modifier say nothing about date patterns.
    const size_t cut = locale.find_first_of(".@");
    // With neither mark present, cut is npos and substr keeps the whole text. "C.UTF-8" becomes
    // "C" and so gives the invariant culture.
    const std::string_view name = locale.substr(0, cut);
    if (name.empty() || name == "C" || name == "POSIX") return Invariant();
    if (const Culture* c = Find(name)) return *c;
    // Falls back on the language alone: "de_AT" is not in the table, its language "de" matches the
    // front of "de-DE", and that entry is returned.
    const std::string_view language = name.substr(0, name.find_first_of("_-"));
    for (const Culture& c : Known()) {
        if (c.name_.empty()) continue;
        if (EqualsIgnoreCase(std::string_view(c.name_).substr(0, c.name_.find('-')), language)) return c;
    }
    return EnUS();
}

// Reads the environment on each call without a pin. The first variable with a value decides: if
// LC_ALL names an unknown language the result is en-US, and LANG is not consulted.
const Culture& Culture::Current() {
    if (const Culture* pinned = overrideCulture.load()) return *pinned;
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(var);
        if (value != nullptr && *value != '\0') return FromLocale(value);
    }
    return EnUS();
}

void Culture::SetCurrent(const Culture* culture) { overrideCulture.store(culture); }

std::string Culture::Format(const std::tm& when, std::string_view pattern) const {
    std::string out;
    ForEachToken(pattern, [&](const Token& t) {
        if (t.letter == 0) {
            out += t.literal;
            return;
        }
        const int pad = t.count >= 2 ? 2 : 1;
        switch (t.letter) {
            case 'd': AppendNumber(out, when.tm_mday, pad); break;
            case 'M': AppendNumber(out, when.tm_mon + 1, pad); break;
            case 'y':
                // Long years are padded to the letter count; short ones keep the last two digits,
                // so 2005 gives "05" for yy and "5" for y.
                if (t.count >= 3) AppendNumber(out, when.tm_year + 1900, t.count);
                else AppendNumber(out, (when.tm_year + 1900) % 100, pad);
                break;
            // On the 12-hour clock, hours 0 and 12 are both written as 12, and 15 as 3. Only the
            // designator tells them apart, which is why ParseGeneral insists on one.
            case 'h': AppendNumber(out, when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12, pad); break;
            case 'H': AppendNumber(out, when.tm_hour, pad); break;
            case 'm': AppendNumber(out, when.tm_min, pad); break;
            case 's': AppendNumber(out, when.tm_sec, pad); break;
            case 't': out += when.tm_hour < 12 ? am_ : pm_; break;
        }
    });
    return out;
}

std::string Culture::FormatGeneral(const std::tm& when) const { return Format(when, GeneralPattern()); }

std::string Culture::FormatGeneral(Clock::TimePoint when) const { return FormatGeneral(Clock::LocalTime(when)); }

// Reads date and time as two patterns rather than the joined general one, so that the text may end
// after the date. The fields are checked only once all text is consumed.
std::optional<std::tm> Culture::ParseGeneral(std::string_view text) const {
    Reader reader(text);
    Fields f;
    reader.SkipSpaces();
    if (!ReadPattern(reader, shortDate_, am_, pm_, f)) return std::nullopt;
    // Blanks are counted because at least one must separate date and time; trailing blanks after a
    // date alone are accepted too.
    const bool spaced = reader.SkipSpaces() > 0;
    if (!reader.AtEnd()) {
        if (!spaced || !ReadPattern(reader, longTime_, am_, pm_, f)) return std::nullopt;
        reader.SkipSpaces();
        if (!reader.AtEnd()) return std::nullopt;
    } else {
        // Needed for a date alone: the hour would otherwise stay -1 and be refused below. It gives
        // midnight under 12-hour patterns too, as hour12 is still unset.
        f.hour24 = 0;
    }

    int hour = f.hour24;
    if (f.hour12 >= 0) {
        if (f.hour12 < 1 || f.hour12 > 12 || f.pm < 0) return std::nullopt;
        // The remainder turns 12 into 0 before the afternoon offset: 12 AM gives 0, 12 PM gives
        // 12, 3 PM gives 15.
        hour = f.hour12 % 12 + (f.pm == 1 ? 12 : 0);
    } else if (f.pm >= 0 && hour >= 0) {
        // A 24-hour text with a designator: the designator must agree with the hour.
        if ((hour >= 12) != (f.pm == 1)) return std::nullopt;
    }
    // The month is checked on its own line before the day, because DaysInMonth indexes its table
    // with it.
    if (f.year < 1 || f.year > 9999 || f.month < 1 || f.month > 12) return std::nullopt;
    if (f.day < 1 || f.day > DaysInMonth(f.year, f.month)) return std::nullopt;
    if (hour < 0 || hour > 23 || f.minute > 59 || f.second > 59) return std::nullopt;

    std::tm out{};
    out.tm_year = f.year - 1900;
    out.tm_mon = f.month - 1;
    out.tm_mday = f.day;
    out.tm_hour = hour;
    out.tm_min = f.minute;
    out.tm_sec = f.second;
    // Works on a copy, since timegm rewrites the fields it is given. It reads them as UTC, so no
    // daylight saving change can shift the date.
    std::tm days = out;
    timegm(&days);  // only for the weekday and the day of the year
    out.tm_wday = days.tm_wday;
    out.tm_yday = days.tm_yday;
    // Leaves it to mktime in ParseGeneralLocal to work out whether daylight saving applies at that
    // local time.
    out.tm_isdst = -1;
    return out;
}

std::optional<Clock::TimePoint> Culture::ParseGeneralLocal(std::string_view text) const {
    std::optional<std::tm> parsed = ParseGeneral(text);
    if (!parsed) return std::nullopt;
    std::tm local = *parsed;
    const std::time_t t = std::mktime(&local);
    return std::chrono::system_clock::from_time_t(t);
}

}  // namespace engine

namespace engine {
namespace {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<float> Culture::ParseFloat(std::string_view text) const {
    text = TrimBlanks(text);
    // Rewritten in the one form from_chars reads: no '+', a dot, the exponent as given.
    std::string plain;
    // The text is checked by hand up to the exponent, so forms from_chars would accept, such as
    // "inf" and "nan", fail for lack of digits.
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') plain += '-';
        ++i;
    }
    int digits = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            plain += c;
            ++digits;
        } else if (c == decimalSeparator_ && !separator) {
            plain += '.';
            separator = true;
        } else {
            break;
        }
    }
    // Counts digits on both sides of the separator, so ".5" and "5." pass but a lone sign or
    // separator does not.
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
        const size_t start = i;
        while (i < text.size() && IsDigit(text[i])) plain += text[i++];
        // An exponent mark must be followed by digits: "1e" and "1e+" are refused.
        if (i == start) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    float value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A value too large for a float, such as "1e99", arrives here as an error rather than as
    // infinity.
    if (error != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
    return value;
}

std::optional<std::int32_t> Culture::ParseInt32(std::string_view text) const {
    text = TrimBlanks(text);
    // from_chars takes a '-' but no '+'; after a '+' no second sign may follow.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || !IsDigit(text.front())) return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses empty text, trailing characters as in "12abc", and values outside 32 bits such as
    // "2147483648".
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace engine
