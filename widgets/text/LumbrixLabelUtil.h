#pragma once

#include "widgets/text/LumbrixLabel.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvel2d {
class Tarvel2DGame;
} // namespace tarvel2d

namespace lumbrix {

// Makes the labels of the game's screens, and decides once per run the player's language group,
// which picks the font entry, the label scale and some layouts.
class LumbrixLabelUtil {
public:
    static const std::vector<std::string>& AsianLanguages();
    static const std::vector<std::string>& SupportedLanguages();

    // The two-letter code of the user's language; "" when the environment names none, which
    // matches no list and no font entry but "default".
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

    // Loads the font entry of Language() and logs the language and the font. When that entry's
    // font cannot be loaded (a font the system lacks) the run goes on as for a language without
    // texts of its own: the default font, the default table and their layouts.
    static void LoadFonts(tarvel2d::Tarvel2DGame& game);

    static constexpr const char* LogCategory = "Lumbrix.Text";

    // For tests: the next use reads the language from the environment again.
    static void ResetLanguage();
};

} // namespace lumbrix
