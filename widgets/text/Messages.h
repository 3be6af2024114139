#pragma once

#include "widgets/text/TextFormat.h"

#include <string>

namespace tarvel2d {
class IFileLoader;
class LocalizationBundle;
} // namespace tarvel2d

namespace lumbrix {

// Every text the player reads: the "values" string table of the player's language, falling back
// to the default table. Read on first use; the language does not change afterwards. A default table
// that cannot be read fails the first use (and every later one) with a RequiredContentException
// naming it: the game has nothing to show without it.
class Messages {
public:
    static constexpr const char* TableName = "values";

    // The key's text, tidied (trimmed, indentation after line breaks and blank lines removed);
    // the key itself when neither table has a text for it; "" for an empty key.
    static std::string Localize(const std::string& key);
    // COMPLETE_TEXT_n.
    static std::string CompleteText(int stars);

    static const tarvel2d::LocalizationBundle& CurrentBundle();
    static const tarvel2d::LocalizationBundle& DefaultBundle();

    static const std::string& LevelText();
    static const std::string& BestScoreText();
    static const std::string& EnergyBonusText();
    static const std::string& TimeBonusText();
    static const std::string& TotalText();
    static const std::string& StarsAndScoreText();
    // "Level {0}-{1}" with the chapter and level numbers.
    static const TextFormat& LevelFormat();
    // "{0}/{1}  Score: {2}" with stars, the most stars and the score.
    static const TextFormat& StarsAndScoreFormat();

    // Trims the text and drops the white space after each line break.
    static std::string Tidy(const std::string& text);

    // For probes and tests: forget the tables; the next use reads them through files (the game's
    // file loader when none is given).
    static void Reset(tarvel2d::IFileLoader* files = nullptr);
    // Forgets the tables read, not where from: the next use reads them again for the language of
    // LumbrixLabelUtil::Language(), which was given up.
    static void Reload();
};

} // namespace lumbrix
