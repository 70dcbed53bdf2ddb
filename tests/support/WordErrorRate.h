#pragma once
// Word error rate of a transcript against what was said: the fewest words substituted,
// inserted or deleted to turn one into the other, over the words said. Case and punctuation
// do not count.
#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::string> Words(const std::string& text) {
    std::string cleaned;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '\'' || (u & 0x80)) cleaned.push_back(static_cast<char>(std::tolower(u)));
        else cleaned.push_back(' ');
    }
    std::vector<std::string> words;
    std::istringstream in(cleaned);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Edits between the word lists (substitutions, insertions, deletions).
inline std::size_t WordEdits(const std::string& said, const std::string& heard) {
    const auto a = Words(said), b = Words(heard);
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

inline double WordErrorRate(const std::string& said, const std::string& heard) {
    const auto n = Words(said).size();
    return n == 0 ? 0.0 : static_cast<double>(WordEdits(said, heard)) / static_cast<double>(n);
}

}  // namespace testing_support
