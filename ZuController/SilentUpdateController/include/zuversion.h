#pragma once
// Version texts: numbers separated by "."; a part that is no decimal number reads as 0. Plain C++ so
// that the launcher, the controller and the update service share one rule.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace zu {

inline long long versionPartValue(const std::string &part)
{
    if (part.empty() || part.size() > 18)
        return 0; // 18 digits always fit: a longer part could only overflow
    long long value = 0;
    for (char c : part) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Empty parts are kept ("1..2" has three parts).
inline std::vector<long long> versionParts(const std::string &text)
{
    std::vector<long long> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto dot = text.find('.', start);
        parts.push_back(versionPartValue(text.substr(start, dot == std::string::npos ? dot : dot - start)));
        if (dot == std::string::npos)
            return parts;
        start = dot + 1;
    }
}

// Part by part, the first difference decides; a missing part counts as 0. At most maxParts parts are
// compared (0: all). Negative, zero or positive like strcmp.
inline int compareVersions(const std::string &a, const std::string &b, std::size_t maxParts = 0)
{
    const std::vector<long long> left = versionParts(a);
    const std::vector<long long> right = versionParts(b);
    std::size_t count = std::max(left.size(), right.size());
    if (maxParts != 0 && maxParts < count)
        count = maxParts;
    for (std::size_t i = 0; i < count; ++i) {
        const long long l = i < left.size() ? left[i] : 0;
        const long long r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

// Whether candidate is newer than current by their first three parts. A text with fewer than three
// parts cannot be compared: false.
inline bool isNewerVersion(const std::string &current, const std::string &candidate)
{
    if (versionParts(current).size() < 3 || versionParts(candidate).size() < 3)
        return false;
    return compareVersions(candidate, current, 3) > 0;
}

} // namespace zu
