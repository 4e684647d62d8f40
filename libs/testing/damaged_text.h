// Random damage to a valid text, for the tests that feed a reader what a broken file may hold.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace test_util {

// The text after one to `most` random edits: a run of up to 8 characters cut, one character of
// `alphabet` put in, or one character replaced by any byte.
inline std::string RandomlyDamaged(std::string text, std::mt19937_64& random, const std::string& alphabet, int most)
{
    const int edits = 1 + static_cast<int>(random() % static_cast<std::uint64_t>(most));
    for (int edit = 0; edit < edits && !text.empty(); ++edit) {
        const std::size_t at = random() % text.size();
        switch (random() % 3) {
        case 0:
            text.erase(at, 1 + random() % 8);
            break;
        case 1:
            text.insert(at, 1, alphabet[random() % alphabet.size()]);
            break;
        default:
            text[at] = static_cast<char>(random() % 256);
        }
    }
    return text;
}

}  // namespace test_util
