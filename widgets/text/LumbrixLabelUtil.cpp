/*
 * Decides the language shown, keeps it in a cache shared by every caller, and derives the label
 * scale and layout group from it. Messages reads its tables for Language(), so each time LoadFonts
 * gives up a language it clears the cache to "" and calls Messages::Reload, so the default tables
 * are read next. LoadFonts checks the table before loading the font, then checks whether the font
 * registry had to fall back, and logs the outcome.
 */
#include "widgets/text/LumbrixLabelUtil.h"

#include "config/LumbrixConfig.h"
#include "engine/Tarvel2DGame.h"
#include "engine/text/FontRegistry.h"
#include "engine/text/FontUnavailableException.h"
#include "engine/text/LocalizationBundle.h"
#include "engine/util/Log.h"
#include "widgets/text/Languages.h"
#include "widgets/text/Messages.h"

#include <optional>

namespace lumbrix {

namespace {

std::optional<std::string>& CachedLanguage() {
    // nullopt means not yet decided; "" means the default texts.
    static std::optional<std::string> language;
    return language;
}

// The listed language shown, or none for the default texts.
const Languages::Language* Shown() {
    // An empty Language() matches no listed code, so the default texts give nullptr.
    return Languages::Find(LumbrixLabelUtil::Language());
}

} // namespace

const std::string& LumbrixLabelUtil::Language() {
    std::optional<std::string>& language = CachedLanguage();
    if (!language) {
        const std::string asked = tarvel2d::LocalizationBundle::CurrentLocale();
        // A locale without a table of its own is kept as ""; so is the default language's own
        // code, since Find skips it.
        language = Languages::Find(asked) != nullptr ? asked : std::string();
    }
    return *language;
}

bool LumbrixLabelUtil::IsAsian() {
    const Languages::Language* shown = Shown();
    // False for the default texts.
    return shown != nullptr && shown->TextGroup == Languages::Group::Asian;
}

bool LumbrixLabelUtil::IsCjk() {
    const Languages::Language* shown = Shown();
    // Chinese counts here but not in IsAsian, so it takes the supported scale below.
    return shown != nullptr &&
           (shown->TextGroup == Languages::Group::Asian || shown->TextGroup == Languages::Group::Chinese);
}

bool LumbrixLabelUtil::IsSupported() {
    return Shown() != nullptr;
}

bool LumbrixLabelUtil::IsUnsupported() {
    return !IsSupported();
}

float LumbrixLabelUtil::ScaleFactor(bool scaleByLanguage) {
    if (!scaleByLanguage) {
        return 1.4f;
    }
    // For example, an Asian-group language gives 0.98, a Chinese-group one 1.19 and the default
    // texts 1.4.
    if (IsAsian()) {
        return 0.98f;
    }
    return IsSupported() ? 1.19f : 1.4f;
}

std::shared_ptr<LumbrixLabel> LumbrixLabelUtil::CreateLabel(float fontSize, const std::string& key,
                                                            bool scaleByLanguage) {
    auto label = std::make_shared<LumbrixLabel>(fontSize);
    label->SetAnchor({0.0f, 0.0f});
    label->SetSizeFromText(true);
    // The text is set before ProcessLabel, so the size taken from it exists when the label is
    // scaled.
    label->SetTextString(Messages::Localize(key));
    ProcessLabel(*label, scaleByLanguage);
    return label;
}

std::shared_ptr<LumbrixLabel> LumbrixLabelUtil::CreateMultilineLabel(float fontSize, const std::string& key) {
    std::shared_ptr<LumbrixLabel> label = CreateLabel(fontSize, key, true);
    label->SetLineSpacing(-6.0f);
    label->SetPendingAnchorY(0.5f);
    return label;
}

tarvel2d::Label& LumbrixLabelUtil::ProcessLabel(tarvel2d::Label& label, bool scaleByLanguage) {
    // Multiplies the label's current scale, so processing a label twice compounds: 1.19 twice
    // gives about 1.416.
    label.SetScale(label.Scale() * ScaleFactor(scaleByLanguage));
    // No text of the tables may take more than the screen: a longer one is cut where it leaves it.
    if (label.Scale() > 0.0f) {
        // Dividing by the scale makes the place span the root size on screen; the guard avoids a
        // division by zero.
        label.SetPlace(LumbrixConfig::RootSize() / label.Scale());
    }
    label.SetAlignment(tarvel2d::TextAlign::Center);
    label.SetAnchor({0.5f, 0.5f});
    label.SetPendingAnchorY(0.5f);
    return label;
}

void LumbrixLabelUtil::LoadFonts(tarvel2d::Tarvel2DGame& game) {
    const tarvel2d::Logger log = tarvel2d::Log::For(LogCategory);
    const std::string asked = tarvel2d::LocalizationBundle::CurrentLocale();
    // Logged only when the locale asked for something, was refused, and is not the default
    // language's code.
    if (!asked.empty() && Language() != asked && asked != Languages::Default().Code) {
        log.Info("LanguageWithoutTexts",
                 "The locale asks for language {Asked}, which the game has no texts for: it shows {Shown}",
                 asked, Languages::Default().Name);
    }
    // The tables first: a damaged table of the language (the table warned, naming it) costs the
    // language, and its font is then not wanted.
    const tarvel2d::LocalizationBundle& table = Messages::CurrentBundle();
    // A table that reports another language than the one asked for stands for a damaged one, so
    // the language drops to the default texts.
    if (!Language().empty() && table.TableLanguage() != Language()) {
        CachedLanguage() = std::string();
    }
    const std::string wanted = Language();
    try {
        game.LoadFonts(wanted);
    } catch (const tarvel2d::FontUnavailableException& error) {
        // Every language falls back to the default entry's font: without it nothing can be shown.
        if (wanted.empty() || error.DefaultEntry()) {
            // Rethrown when the default font itself failed, since no fallback remains.
            throw;
        }
        log.Warn("LanguageFontFailed",
                 "The font of language {Language} cannot be used; the game shows its default texts: {Error}",
                 wanted, std::string(error.what()));
        CachedLanguage() = std::string();
        Messages::Reload();
        // This second load is not caught, so a failure of the default font leaves LoadFonts with
        // its exception.
        game.LoadFonts(Language());
    }
    const tarvel2d::FontRegistry& fonts = game.Fonts();
    for (const tarvel2d::FontRegistry::Rejection& rejected : fonts.Rejected()) {
        // One warning for each font file the registry passed over.
        log.Warn("FontRejected", "{Problem} The game uses {Path}.", rejected.Problem, fonts.FontPath());
    }
    // The stand-in is the Latin and Cyrillic font, which has no CJK letters.
    if (fonts.StandIn() && IsCjk()) {
        log.Warn(
            "LanguageFontFailed",
            fonts.ListUnreadable()
                ? "The font list cannot be read, so the font of language {Language} is unknown; the game "
                  "shows its default texts."
                : "The font list names no usable font for language {Language}; the game shows its default "
                  "texts.",
            Language());
        // The language is dropped and the tables are reread so the texts match the font that was
        // loaded.
        CachedLanguage() = std::string();
        Messages::Reload();
    }
    const Languages::Language* shown = Shown();
    // No listed language means the default group.
    const Languages::Group group = shown != nullptr ? shown->TextGroup : Languages::Group::Default;
    log.Info("LanguageChosen",
             "Language {Language} ({Group} texts): font {Font}, face {Face}, entry {Entry}, from {Path}",
             shown != nullptr ? shown->Code : Languages::Default().Code, std::string(Languages::GroupName(group)),
             fonts.FontFile(), fonts.FaceIndex(), fonts.Entry(), fonts.FontPath());
}

void LumbrixLabelUtil::ResetLanguage() {
    // Back to nullopt, so the next Language() reads the locale again.
    CachedLanguage().reset();
    // The tables read for the language before are stale now.
    Messages::Reload();
}

} // namespace lumbrix
