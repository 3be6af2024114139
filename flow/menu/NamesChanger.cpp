#include "flow/menu/NamesChanger.h"

#include "config/ChapterStyle.h"
#include "engine/Tarvel2DGame.h"
#include "engine/text/FontRegistry.h"
#include "engine/text/Label.h"
#include "engine/text/TextLayout.h"
#include "widgets/text/LumbrixLabel.h"
#include "widgets/text/LumbrixLabelUtil.h"
#include "widgets/text/Messages.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace lumbrix {

namespace {

// The most lines a title has, and the least it is scaled to fit its room: a text that is wider
// still is cut there (a translator's slip), so a title of any length costs its room.
constexpr float TitleLines = 2.0f;
constexpr float LeastFit = 0.5f;

// Calls visit(label, scale, x) for each label under the node: scale is the label's own times its
// parents' up to the node's, x its centre in the node's parent's units, the node's origin being 0.
template <typename Visit>
void EachTitleLabel(tarvel2d::Node& node, float scale, float x, Visit visit) {
    scale *= std::abs(node.ScaleVec().X);
    if (auto* label = dynamic_cast<tarvel2d::Label*>(&node))
        visit(*label, scale, x);
    for (const std::shared_ptr<tarvel2d::Node>& child : node.Children())
        EachTitleLabel(*child, scale, x + child->X() * scale, visit);
}

// Scales the title down as far as it takes to lie within room (centred on its origin, in its
// parent's units), and gives each of its labels that room as its place.
void FitTitle(tarvel2d::Node& title, float room) {
    const float scale = std::abs(title.ScaleVec().X);
    if (scale <= 0.0f || room <= 0.0f)
        return;
    // Each line measured no wider than the least fit can bring into the room.
    float half = 0.0f;
    std::vector<tarvel2d::TextLine> lines;
    EachTitleLabel(title, 1.0f, 0.0f, [&](tarvel2d::Label& label, float labelScale, float x) {
        const tarvel2d::Vector2 size = tarvel2d::TextLayout::Build(
            label.Text(), label.Face(), label.EmSize(), label.LineHeight(), label.LineSpacing(),
            tarvel2d::Label::Margin, lines,
            {room / (labelScale * LeastFit), tarvel2d::TextLayout::DefaultPlace.Y});
        half = std::max(half, std::abs(x) + size.X * labelScale * 0.5f);
    });
    if (half * 2.0f > room)
        title.SetScaleVec(title.ScaleVec() * std::max(LeastFit, room / (half * 2.0f)));
    EachTitleLabel(title, 1.0f, 0.0f, [&](tarvel2d::Label& label, float labelScale, float) {
        const float height = TitleLines * (label.LineHeight() + label.LineSpacing());
        label.SetPlace({room / labelScale, height + 2.0f * tarvel2d::Label::Margin.Y + 1.0f});
    });
}

tarvel2d::Color NamesChapterColour(int chapter) {
    return ChapterStyle::Of(chapter).Title;
}

} // namespace

NamesChanger::NamesChanger(float scale, float room) {
    for (int i = 0; i < 7; ++i) {
        std::shared_ptr<tarvel2d::Node> name = CreateChapterName(i);
        name->SetScaleVec({scale, scale});
        AddChild(name, 0);
        name->SetScaleVec(name->ScaleVec() * 0.9f * 0.9375f);
        FitTitle(*name, room);
        name->SetVisible(false);
        names_.push_back(name);
    }
    currentIndex_ = -1.0f;
    SetCurrentIndex(0.0f);
}

void NamesChanger::SetCurrentIndex(float v) {
    if (v == currentIndex_)
        return;
    currentIndex_ = v;
    for (const auto& name : names_)
        name->SetVisible(false);
    float wrapped = std::fmod(v, 7.0f);
    if (wrapped < 0.0f)
        wrapped += 7.0f;
    const int i0 = static_cast<int>(wrapped) % 7;
    const int i1 = (i0 + 1) % 7;
    float f = std::fmod(v, 1.0f);
    if (f < 0.0f)
        f += 1.0f;
    names_[static_cast<std::size_t>(i0)]->SetPosition({-f * 1300.0f, 0.0f});
    names_[static_cast<std::size_t>(i0)]->SetVisible(true);
    names_[static_cast<std::size_t>(i1)]->SetPosition({(1.0f - f) * 1300.0f, 0.0f});
    names_[static_cast<std::size_t>(i1)]->SetVisible(f >= 0.0001f);
}

std::shared_ptr<tarvel2d::Node> NamesChanger::CreateChapterName(int chapter) {
    // Every chapter's title is a label of its name, in every language, so the titles share one style.
    // The scenery behind each title is drawn to let its colour read.
    return CreateChapterLabel("CHAPTER" + std::to_string(chapter + 1), NamesChapterColour(chapter));
}

std::shared_ptr<tarvel2d::Node> NamesChanger::CreateChapterLabel(const std::string& key,
                                                                 tarvel2d::Color colour) {
    std::vector<std::string> lines;
    std::stringstream text(Messages::Localize(key));
    for (std::string line; std::getline(text, line, '\n');)
        lines.push_back(line);
    if (lines.size() != 2)
        return CreateLabelColor(Messages::Localize(key), colour, 32.0f);
    auto top = CreateLabelColor(lines[0], colour, 24.0f);
    auto bottom = CreateLabelColor(lines[1], colour, 32.0f);
    // The bottom label keeps the scale the language gives it.
    const float bottomScale = LumbrixLabelUtil::ScaleFactor(true);
    const float sizeFactor = tarvel2d::Tarvel2DGame::Instance()->Fonts().Scale();
    const float l = sizeFactor * 55.657143f * bottomScale;
    const float g = l * 1.75f * 0.5f - bottomScale * 6.0f;
    top->SetY(l * 0.0625f + g * 0.5f);
    bottom->SetY(l * 0.0625f - g * 0.5f);
    auto both = std::make_shared<tarvel2d::Node>();
    both->AddChild(top, 0);
    both->AddChild(bottom, 0);
    return both;
}

std::shared_ptr<tarvel2d::Node> NamesChanger::CreateLabelColor(const std::string& text,
                                                               tarvel2d::Color colour, float size) {
    auto node = std::make_shared<tarvel2d::Node>();
    auto shadow = LumbrixLabelUtil::CreateLabel(size, "", true);
    auto label = LumbrixLabelUtil::CreateLabel(size, "", true);
    for (const auto& made : {shadow, label}) {
        made->SetTextString(text);
        made->SetLineSpacing(-6.0f);
        made->SetAnchorY(0.5f);
    }
    shadow->SetColor({0, 0, 0, 255});
    shadow->SetOpacityFloat(80.0f / 255.0f);
    shadow->SetPosition({3.0f, -3.0f});
    node->AddChild(shadow, 0);
    label->SetColor(colour);
    node->AddChild(label, 0);
    return node;
}

} // namespace lumbrix
