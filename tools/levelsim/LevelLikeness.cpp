/*
 * Compares level files by the kinds and pixel positions of their playable items. Read turns a
 * level XML into a flat list of items, dropping hints and foregrounds that have no clip type.
 * Compare pairs each part of one layout (the whole, plus either half with enough items) with each
 * part of the other, both plain and mirrored. For each pairing it tries the zero shift and every
 * shift that lands an item of the rarest shared kind on a like item. Overlay scores each try by
 * greedy one-to-one matching within Reach, and Compare keeps the best score with text saying how
 * it was reached. Nothing is shared between calls.
 */
#include "tools/levelsim/LevelLikeness.h"

#include "world/builder/ItemValues.h"
#include "content/levels/LevelFileError.h"
#include "content/levels/LevelXmlReader.h"
#include "engine/util/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <tuple>

namespace lumbrix {

namespace {

// Level files hold physics units of 30 pixels.
constexpr float PixelsPerUnit = 30.0f;

// Name is the prefix used in Score.How, empty for the whole layout.
struct Part {
    const char* Name;
    std::vector<LevelLikeness::Item> Items;
};

std::vector<Part> PartsOf(const LevelLikeness::Layout& layout) {
    // The whole layout is always the first part. An item exactly at the middle goes to the right
    // half. A half joins only with at least HalfItems items: 10 items split 7/3 give the whole and
    // the left half only.
    std::vector<Part> parts{{"", layout.Items}};
    Part left{"left half of ", {}};
    Part right{"right half of ", {}};
    for (const LevelLikeness::Item& item : layout.Items)
        (item.At.X < layout.Width / 2.0f ? left : right).Items.push_back(item);
    for (Part* half : {&left, &right})
        if (half->Items.size() >= LevelLikeness::HalfItems)
            parts.push_back(*half);
    return parts;
}

} // namespace

LevelLikeness::Layout LevelLikeness::Read(const std::string& path) {
    Layout layout;
    layout.Name = path;
    try {
        std::ifstream stream(path, std::ios::in | std::ios::binary);
        if (!stream.is_open())
            throw tarvel2d::FileNotFoundException("The file cannot be opened.", path);
        const std::shared_ptr<Level> level = LevelXmlReader::Read(stream);
        if (!level->LevelProperties || !level->Items)
            throw tarvel2d::InvalidDataException("The level has no items or no level properties.");
        layout.Width = level->LevelProperties->GetFloat("Width");
        // Items is a list of groups, each with a "children" list. The group and item names passed
        // in label the errors ItemValues raises.
        for (std::size_t g = 0; g < level->Items->size(); ++g) {
            const auto group = ItemValues::TableEntry((*level->Items)[g], "Group " + std::to_string(g));
            const auto children = ItemValues::List(*group, "children");
            for (std::size_t c = 0; c < children->size(); ++c) {
                const auto item = ItemValues::TableEntry((*children)[c], "Item #" + std::to_string(c));
                const std::optional<std::string> clip = ItemValues::String(*item, "config/clipType");
                const std::optional<std::string> type = ItemValues::String(*item, "config/type");
                // Hints teach, and a foreground with no object is scenery (the layouts' fills among
                // them): neither is a thing the level is played with.
                if (clip && clip->ends_with("Hint"))
                    continue;
                // An absent type compares unequal to "foreground", so only a typed foreground with
                // no clip type is dropped.
                if (!clip && type == "foreground")
                    continue;
                Item entry;
                // The kind is the clip type, or "static " with the type, using "?" when there is
                // no type.
                entry.Kind = clip ? *clip : "static " + type.value_or("?");
                // A rope is where it hangs from; other items where they stand.
                const char* place = item->ContainsKey("position") ? "position" : "start";
                if (!item->ContainsKey(place))
                    continue;
                // File units become pixels at 30 per unit: (2, 1.5) becomes (60, 45).
                entry.At = ItemValues::Point(*item, place) * PixelsPerUnit;
                layout.Items.push_back(entry);
            }
        }
    } catch (...) {
        // Any failure while opening or reading is thrown again with the path attached.
        LevelFileError::RethrowIn(path);
    }
    return layout;
}

// Collects every same-kind pair within Reach, sorts it by distance (ties by index, as tuples
// compare), and accepts a pair only while both items are still unused. With 4 and 5 items and 3
// matches the score is 3/5 = 0.6. Two empty lists would divide by zero; Compare never passes an
// empty part.
float LevelLikeness::Overlay(const std::vector<Item>& a, const std::vector<Item>& b, bool mirrored, float width,
                             tarvel2d::Vector2 shift) {
    // Nearest pairs first, each item taken once.
    std::vector<std::tuple<float, std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < a.size(); ++i) {
        tarvel2d::Vector2 at = a[i].At;
        // A is mirrored about its width and then shifted, in the same order Compare uses to build
        // the shifts, so the shift made from a pair puts that pair exactly together.
        if (mirrored)
            at.X = width - at.X;
        at = at + shift;
        for (std::size_t j = 0; j < b.size(); ++j) {
            if (a[i].Kind != b[j].Kind)
                continue;
            const float d = (b[j].At - at).Length();
            if (d <= Reach)
                pairs.emplace_back(d, i, j);
        }
    }
    std::sort(pairs.begin(), pairs.end());
    std::vector<bool> usedA(a.size()), usedB(b.size());
    int met = 0;
    for (const auto& [d, i, j] : pairs) {
        if (usedA[i] || usedB[j])
            continue;
        usedA[i] = usedB[j] = true;
        ++met;
    }
    return static_cast<float>(met) / static_cast<float>(std::max(a.size(), b.size()));
}

// Best starts at 0 with empty How and is replaced only by a strictly higher score. Ties keep the
// earliest try: the whole layouts, unmirrored, with no shift. When nothing scores above 0, How
// stays empty.
LevelLikeness::Score LevelLikeness::Compare(const Layout& a, const Layout& b) {
    Score best;
    for (const Part& pa : PartsOf(a)) {
        for (const Part& pb : PartsOf(b)) {
            if (pa.Items.empty() || pb.Items.empty())
                continue;
            for (const bool mirrored : {false, true}) {
                // The shifts that make a pair of like items meet, of the kind with the fewest pairs
                // (the hero, the exit), and no shift.
                std::map<std::string, int> countA, countB;
                for (const Item& item : pa.Items)
                    ++countA[item.Kind];
                for (const Item& item : pb.Items)
                    ++countB[item.Kind];
                std::string rare;
                int fewest = 0;
                for (const auto& [kind, n] : countA) {
                    const auto other = countB.find(kind);
                    if (other == countB.end())
                        continue;
                    const int pairs = n * other->second;
                    if (rare.empty() || pairs < fewest) {
                        rare = kind;
                        fewest = pairs;
                    }
                }
                // One zero shift plus one shift per cross pair of the rare kind.
                std::vector<tarvel2d::Vector2> shifts{{0.0f, 0.0f}};
                for (const Item& ia : pa.Items) {
                    if (ia.Kind != rare)
                        continue;
                    tarvel2d::Vector2 at = ia.At;
                    if (mirrored)
                        at.X = a.Width - at.X;
                    for (const Item& ib : pb.Items)
                        if (ib.Kind == rare)
                            shifts.push_back(ib.At - at);
                }
                for (const tarvel2d::Vector2 shift : shifts) {
                    const float value = Overlay(pa.Items, pb.Items, mirrored, a.Width, shift);
                    if (value <= best.Value)
                        continue;
                    best.Value = value;
                    best.How = mirrored ? "mirrored" : "as is";
                    // A part with a non-empty name adds, for example, ", left half of A".
                    if (*pa.Name != '\0')
                        best.How += std::string(", ") + pa.Name + "A";
                    if (*pb.Name != '\0')
                        best.How += std::string(", ") + pb.Name + "B";
                    // A shift no longer than Reach is left out of the text, since such a move
                    // alone stays within meeting distance.
                    if (shift.Length() > Reach) {
                        char text[64];
                        // %.0f rounds to whole pixels, and the text fits well within 64 bytes.
                        std::snprintf(text, sizeof text, ", shifted (%.0f, %.0f) px", shift.X, shift.Y);
                        best.How += text;
                    }
                }
            }
        }
    }
    return best;
}

} // namespace lumbrix
