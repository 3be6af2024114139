#pragma once

#include "widgets/text/LumbrixLabel.h"

#include <memory>
#include <string>

namespace tarvel2d {
class Tarvel2DGame;
} // namespace tarvel2d

namespace lumbrix {

// Makes the labels of the game's screens, and decides once per run the player's language group,
// which picks the font entry, the label scale and some layouts.
class LumbrixLabelUtil {
public:
    // The code of the language shown: the user's locale's when the list of languages
    // (widgets/text/Languages) has a table for it, else "" for the default texts (English), which
    // matches no font entry but "default". LoadFonts gives up a language whose table or font
    // cannot be read.
    static const std::string& Language();
    static bool IsAsian();
    static bool IsCjk();
    static bool IsSupported();
    static bool IsUnsupported();

    // 0.98 for Asian languages, 1.19 for the supported ones, else 1.4; always 1.4 unscaled.
    static float ScaleFactor(bool scaleByLanguage);

    // Sized to its text, showing Localize(key), centred.
    static std::shared_ptr<LumbrixLabel> CreateLabel(float fontSize, const std::string& key,
                                                     bool scaleByLanguage);
    // As CreateLabel scaled by language, with the lines closer together.
    static std::shared_ptr<LumbrixLabel> CreateMultilineLabel(float fontSize, const std::string& key);
    // Scales the label, centres its text and anchors it at its middle; its place is the screen.
    static tarvel2d::Label& ProcessLabel(tarvel2d::Label& label, bool scaleByLanguage);

    // Reads the string tables, loads the font entry of Language() and logs the language shown and
    // the font, with one warning for each font file passed over. When the language's table is
    // damaged (the table says which and why) or no copy of its font can be used (a font the system
    // lacks, or only damaged copies) the run goes on as for a language without texts of its own:
    // the default font, the default table and their layouts. An unreadable font list costs only
    // the languages that need a font of their own (FontRegistry::StandInFile stands in for its
    // default). A default table that cannot be read is a RequiredContentException;
    // FontUnavailableException when the default font cannot be used either.
    static void LoadFonts(tarvel2d::Tarvel2DGame& game);

    static constexpr const char* LogCategory = "Lumbrix.Text";

    // For tests: the next use reads the language from the environment again, and its tables.
    static void ResetLanguage();
};

} // namespace lumbrix
