/*
 * Loads two string tables, the current language's and the default one, into one process-wide state
 * on first use, and keeps six often-shown texts and two parsed formats from them. Localize tries
 * the current table, then the default, then gives back the key. Reload and Reset drop the loaded
 * tables so the next call reads them again; Reset also changes the file loader they are read
 * through. The current table follows LumbrixLabelUtil::Language(), so the label utility decides
 * which table is read.
 */
#include "widgets/text/Messages.h"

#include "engine/content/RequiredContentException.h"
#include "engine/text/LocalizationBundle.h"
#include "engine/util/Exceptions.h"
#include "widgets/text/LumbrixLabelUtil.h"

#include <memory>
#include <optional>

namespace lumbrix {

namespace {

struct Tables {
    std::unique_ptr<tarvel2d::LocalizationBundle> Current;
    // The fallback for any key the current table lacks.
    std::unique_ptr<tarvel2d::LocalizationBundle> Default;
    std::string Level, BestScore, EnergyBonus, TimeBonus, Total, StarsAndScore;
    TextFormat LevelFormat, StarsAndScoreFormat;
};

struct MessageState {
    // Not owned; null means the bundle's own file loading is used.
    tarvel2d::IFileLoader* Files = nullptr;
    // Null until the first use and after Reload or Reset.
    std::unique_ptr<Tables> Loaded;
};

MessageState& CurrentMessages() {
    static MessageState state;
    return state;
}

std::unique_ptr<tarvel2d::LocalizationBundle> OpenTable(std::optional<std::string> locale) {
    MessageState& state = CurrentMessages();
    if (state.Files != nullptr) {
        return std::make_unique<tarvel2d::LocalizationBundle>(Messages::TableName, std::move(locale),
                                                              *state.Files);
    }
    return std::make_unique<tarvel2d::LocalizationBundle>(Messages::TableName, std::move(locale));
}

// Both tables, then the cached texts in their fixed order.
Tables& Get() {
    MessageState& state = CurrentMessages();
    if (!state.Loaded) {
        auto tables = std::make_unique<Tables>();
        // The current language's table, unless the label utility has none for it or gave it up
        // (its table is damaged or its font could not be loaded): then the default one.
        const std::string& language = LumbrixLabelUtil::Language();
        try {
            // When the language is the locale itself, nullopt leaves the choice to the bundle;
            // otherwise the language is named, "" for the default table.
            tables->Current = OpenTable(language == tarvel2d::LocalizationBundle::CurrentLocale()
                                            ? std::nullopt
                                            : std::optional<std::string>(language));
            // An empty locale opens the default table.
            tables->Default = OpenTable(std::string());
        } catch (const tarvel2d::FileNotFoundException& error) {
            // A language's table that cannot be opened falls back; only the default table's fails.
            throw tarvel2d::RequiredContentException("The game cannot start without its default texts: Resources/" +
                                                     std::string(Messages::TableName) + ".xml cannot be opened (" +
                                                     error.what() + ").");
        } catch (const tarvel2d::IOException& error) {
            throw tarvel2d::RequiredContentException("The game cannot start without its default texts: " +
                                                     std::string(error.what()));
        } catch (const tarvel2d::InvalidDataException& error) {
            throw tarvel2d::RequiredContentException("The game cannot start without its default texts: " +
                                                     std::string(error.what()));
        }
        // Stored before the texts below are filled: Localize reads state.Loaded, and without it
        // Localize would call Get again and recurse.
        state.Loaded = std::move(tables);
        Tables& made = *state.Loaded;
        made.Level = Messages::Localize("LEVEL");
        made.BestScore = Messages::Localize("BEST_SCORE");
        made.EnergyBonus = Messages::Localize("ENERGY_BONUS");
        made.TimeBonus = Messages::Localize("TIME_BONUS");
        made.Total = Messages::Localize("TOTAL");
        made.StarsAndScore = Messages::Localize("STARS_AND_SCORE");
        // Parsed from the texts just looked up, so the formats match them.
        made.LevelFormat = TextFormat(made.Level);
        made.StarsAndScoreFormat = TextFormat(made.StarsAndScore);
    }
    return *state.Loaded;
}

bool IsSpace(char c) {
    // The same characters C's isspace takes in the "C" locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

std::string Messages::Tidy(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    // Trims both ends first; an all-space text ends with begin == end and gives "".
    while (begin < end && IsSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsSpace(text[end - 1])) {
        --end;
    }
    std::string out;
    out.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        out += text[i];
        // After a line break every following white space is skipped, further breaks included, so
        // "a\n  \n  b" becomes "a\nb".
        if (text[i] == '\n') {
            while (i + 1 < end && IsSpace(text[i + 1])) {
                ++i;
            }
        }
    }
    return out;
}

std::string Messages::Localize(const std::string& key) {
    // An empty key never touches the tables, so it cannot trigger their loading.
    if (key.empty()) {
        return {};
    }
    // The cached texts are looked up while the tables are being set up.
    MessageState& state = CurrentMessages();
    const Tables& tables = state.Loaded ? *state.Loaded : Get();
    // The current language's text wins; the default table is read only when it lacks the key.
    std::optional<std::string> text = tables.Current->GetString(key);
    if (!text) {
        text = tables.Default->GetString(key);
    }
    // An empty text counts as missing, so the key is shown instead.
    if (!text || text->empty()) {
        return key;
    }
    return Tidy(*text);
}

std::string Messages::CompleteText(int stars) {
    // For example, 3 stars looks up "COMPLETE_TEXT_3".
    return Localize("COMPLETE_TEXT_" + std::to_string(stars));
}

const tarvel2d::LocalizationBundle& Messages::CurrentBundle() {
    return *Get().Current;
}

const tarvel2d::LocalizationBundle& Messages::DefaultBundle() {
    return *Get().Default;
}

const std::string& Messages::LevelText() {
    return Get().Level;
}

const std::string& Messages::BestScoreText() {
    return Get().BestScore;
}

const std::string& Messages::EnergyBonusText() {
    return Get().EnergyBonus;
}

const std::string& Messages::TimeBonusText() {
    return Get().TimeBonus;
}

const std::string& Messages::TotalText() {
    return Get().Total;
}

const std::string& Messages::StarsAndScoreText() {
    return Get().StarsAndScore;
}

const TextFormat& Messages::LevelFormat() {
    return Get().LevelFormat;
}

const TextFormat& Messages::StarsAndScoreFormat() {
    return Get().StarsAndScoreFormat;
}

void Messages::Reload() {
    // Keeps Files, so the tables are reread from the same place.
    CurrentMessages().Loaded.reset();
}

void Messages::Reset(tarvel2d::IFileLoader* files) {
    MessageState& state = CurrentMessages();
    // The loader is only pointed to, not owned, and must outlive its use here.
    state.Files = files;
    state.Loaded.reset();
}

} // namespace lumbrix
