/*
 * Maps level file numbers to chapters: sample numbers by arithmetic and other numbers through
 * LevelTable. It also takes a level number out of a file name.
 */
#include "progress/LevelNumbers.h"

#include "progress/LevelTable.h"
#include "config/LumbrixConstants.h"

#include <exception>

namespace lumbrix {

LevelPosition LevelNumbers::SamplePosition(int file) {
    // For example, file 1203 gives slot 3 of chapter 2.
    return LevelPosition((file - FirstSample) % 100, (file - FirstSample) / 100);
}

std::optional<int> LevelNumbers::ChapterOf(int file) {
    if (IsSample(file)) {
        const int chapter = SamplePosition(file).Chapter;
        // Sample numbers beyond the last chapter's block of a hundred have no chapter.
        if (chapter < LumbrixConstants::ChapterCount)
            return chapter;
        return std::nullopt;
    }
    if (file < 0)
        return std::nullopt;
    try {
        // GetLevelPosition throws for an unknown number, which is caught and turned into none;
        // file 169 gives chapter 0.
        return LevelTable::GetLevelPosition(file).Chapter;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<int> LevelNumbers::FromFileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string prefix = "level";
    const std::string suffix = "iPhone.xml";
    // The name must have at least one character between "level" and "iPhone.xml", and both matches
    // are case-sensitive.
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // At most nine digits, so the value stays below 1,000,000,000 and fits in an int.
    if (digits.size() > 9)
        return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace lumbrix
