#include "widgets/text/LumbrixLabelUtil.h"

#include "config/LumbrixConfig.h"
#include "engine/Tarvel2DGame.h"
#include "engine/text/FontRegistry.h"
#include "engine/text/LocalizationBundle.h"
#include "engine/util/Log.h"
#include "widgets/text/Messages.h"

#include <algorithm>
#include <optional>

namespace lumbrix {

namespace {

std::optional<std::string>& CachedLanguage() {
    static std::optional<std::string> language;
    return language;
}

bool Contains(const std::vector<std::string>& list, const std::string& code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

} // namespace

const std::vector<std::string>& LumbrixLabelUtil::AsianLanguages() {
    static const std::vector<std::string> list{"ja", "ko"};
    return list;
}

const std::vector<std::string>& LumbrixLabelUtil::SupportedLanguages() {
    static const std::vector<std::string> list{"de", "es", "fr", "it", "nl", "ru", "uk", "zh"};
    return list;
}

const std::string& LumbrixLabelUtil::Language() {
    std::optional<std::string>& language = CachedLanguage();
    if (!language) {
        language = tarvel2d::LocalizationBundle::CurrentLocale();
    }
    return *language;
}

bool LumbrixLabelUtil::IsAsian() {
    return Contains(AsianLanguages(), Language());
}

bool LumbrixLabelUtil::IsCjk() {
    return IsAsian() || Language() == "zh";
}

bool LumbrixLabelUtil::IsSupported() {
    return IsAsian() || Contains(SupportedLanguages(), Language());
}

bool LumbrixLabelUtil::IsUnsupported() {
    return !IsSupported();
}

float LumbrixLabelUtil::ScaleFactor(bool scaleByLanguage) {
    if (!scaleByLanguage) {
        return 1.4f;
    }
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
    label.SetScale(label.Scale() * ScaleFactor(scaleByLanguage));
    // No text of the tables may take more than the screen: a longer one is cut where it leaves it.
    if (label.Scale() > 0.0f) {
        label.SetPlace(LumbrixConfig::RootSize() / label.Scale());
    }
    label.SetAlignment(tarvel2d::TextAlign::Center);
    label.SetAnchor({0.5f, 0.5f});
    label.SetPendingAnchorY(0.5f);
    return label;
}

void LumbrixLabelUtil::LoadFonts(tarvel2d::Tarvel2DGame& game) {
    const tarvel2d::Logger log = tarvel2d::Log::For(LogCategory);
    const std::string wanted = Language();
    try {
        game.LoadFonts(wanted);
    } catch (const std::exception& error) {
        if (wanted.empty()) {
            throw;
        }
        log.Warn(
            "LanguageFontFailed",
            "The font of language {Language} cannot be loaded; the game shows its default texts: {Error}",
            wanted, std::string(error.what()));
        CachedLanguage() = std::string();
        game.LoadFonts(Language());
    }
    const tarvel2d::FontRegistry& fonts = game.Fonts();
    const char* group = IsAsian() ? "Asian" : IsCjk() ? "Chinese" : IsSupported() ? "supported" : "default";
    log.Info("LanguageChosen",
             "Language {Language} ({Group} texts): font {Font}, face {Face}, entry {Entry}, from {Path}",
             Language().empty() ? std::string("none") : Language(), std::string(group), fonts.FontFile(),
             fonts.FaceIndex(), fonts.Entry(), fonts.FontPath());
}

void LumbrixLabelUtil::ResetLanguage() {
    CachedLanguage().reset();
}

} // namespace lumbrix
