#include "objects/hints/HintBase.h"

#include "world/builder/ItemValues.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "world/builder/PhysicsItem.h"
#include "content/levels/Hashtable.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Color.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"
#include "objects/hints/ScreenBox.h"
#include "objects/hints/TextPlate.h"
#include "widgets/text/LumbrixLabel.h"
#include "widgets/text/LumbrixLabelUtil.h"
#include "widgets/Button.h"
#include "world/LevelScene.h"
#include "objects/exits/EndLevelBodyClip.h"
#include "objects/exits/EnergyBodyClip.h"
#include "objects/teleports/TeleportBodyClip.h"
#include "world/capabilities/IClickable.h"
#include "world/capabilities/IPlasticinePart.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsUtil.h"
#include "world/scene/LevelHud.h"
#include "world/scene/LevelRegistry.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <limits>

namespace lumbrix {

namespace {

std::string HintRequiredText(const Hashtable& table, std::string_view key) {
    const LevelValue value = table.GetObject(key);
    const std::string* text = AsString(value);
    if (text == nullptr)
        throw tarvel2d::InvalidCastException(ItemValues::Where(key) + " is a " + TypeName(value) +
                                             ", not text.");
    return *text;
}

} // namespace

float HintBase::DefaultReach() {
    return Box2DConfig::DefaultConfig().Scale * 200.0f;
}

HintBase::HintBase(LumbrixLevelBuilder* builder, const PhysicsItem& physicsItem,
                   std::shared_ptr<tarvel2d::Sprite> sprite, std::shared_ptr<Hashtable> config)
    : LumbrixBodyClip(builder, nullptr, std::move(sprite), std::move(config)) {
    static_cast<void>(physicsItem);
    const Hashtable& item = *Config();
    AddText(*ItemValues::Table(item, "textData"));
    // Numbered entries go on until the first missing number; an entry that is not a table is skipped.
    for (int i = 0;; ++i) {
        const std::string key = "textData" + std::to_string(i);
        const LevelValue* value = item.Find(key);
        if (value == nullptr)
            break;
        if (std::shared_ptr<Hashtable> table = AsHashtable(*value))
            AddText(*table);
    }
}

void HintBase::Init() {
    if (registered_)
        return;
    registered_ = true;
    Game().Updatables().push_back(shared_from_this());
    // Over the weather and the foreground decorations, unless the level places the hint itself.
    const std::shared_ptr<tarvel2d::Node>& clip = Clip();
    tarvel2d::Node* parent = clip ? clip->Parent() : nullptr;
    if (parent != nullptr && !Config()->ContainsKey("z") && clip->Layer() != ContentLayer) {
        const std::shared_ptr<tarvel2d::Node> held = clip;
        held->RemoveFromParent();
        parent->AddChild(held, ContentLayer);
    }
}

void HintBase::AddText(const Hashtable& table) {
    const tarvel2d::Vector2 size = ItemValues::Point(table, "textSize");
    tarvel2d::Vector2 position = ItemValues::Point(table, "textPosition");
    const int32_t font = table.GetInt("fontSize");
    const std::string align = HintRequiredText(table, "textAlign");
    const std::string key = HintRequiredText(table, "text");

    float anchorX = 0.5f;
    if (align == "right") {
        anchorX = 1.0f;
        position.X += size.X / 2.0f;
    } else if (align == "left") {
        anchorX = 0.0f;
        position.X -= size.X / 2.0f;
    }
    std::shared_ptr<LumbrixLabel> label =
        LumbrixLabelUtil::CreateMultilineLabel(static_cast<float>(font / 2), key);
    label->SetAnchor({anchorX, 0.5f});
    // The multi-line layout would otherwise move the label again.
    label->SetPendingAnchorY(std::nullopt);
    if (table.ContainsKey("color")) {
        const uint32_t rgb = table.GetUInt("color");
        label->SetColor(tarvel2d::Color(static_cast<int>((rgb >> 16) & 0xFFu),
                                        static_cast<int>((rgb >> 8) & 0xFFu), static_cast<int>(rgb & 0xFFu)));
    }
    label->SetPosition(position);
    if (Clip()) {
        // Under the text, so that it reads on a pale level as well as on a dark one.
        if (std::shared_ptr<tarvel2d::Sprite> plate = TextPlate::Make()) {
            plate->SetVisible(false);
            Clip()->AddChild(plate, 0);
            plates_.push_back(std::move(plate));
        }
        Clip()->AddChild(label, 0);
    }
    homes_.push_back(position);
    labels_.push_back(std::move(label));
}

void HintBase::Update(float dt) {
    LumbrixBodyClip::Update(dt);
    for (std::size_t i = 0; i < plates_.size() && i < labels_.size(); ++i)
        TextPlate::Fit(*plates_[i], *labels_[i]);
}

void HintBase::KeepTextsClear() {
    if (!Clip() || Clip()->Root() == nullptr)
        return;
    std::vector<ScreenBox> obstacles;
    for (const std::shared_ptr<Button>& button : {Game().Hud().PauseButton(), Game().Hud().RestartButton()})
        if (button && button->Visible())
            obstacles.push_back(ScreenBox::Of(*button));
    if (std::shared_ptr<HeroBodyClip> hero = Game().Registry().One<HeroBodyClip>(); hero && hero->Clip())
        obstacles.push_back(ScreenBox::Of(*hero->Clip()));
    if (std::shared_ptr<EndLevelBodyClip> exit = Game().Registry().One<EndLevelBodyClip>(); exit && exit->Clip())
        obstacles.push_back(ScreenBox::Of(*exit->Clip()));
    // And what else the player works or aims for, where its body is: what takes touches (but the
    // ground, which a text may lie over), the energies and the teleports.
    if (LevelBuilderBase* builder = Builder())
        for (const std::shared_ptr<BodyClip>& object : builder->MadeObjects()) {
            BodyClip* made = object.get();
            const bool inPlay =
                (dynamic_cast<IClickable*>(made) != nullptr && dynamic_cast<IPlasticinePart*>(made) == nullptr) ||
                dynamic_cast<EnergyBodyClip*>(made) != nullptr || dynamic_cast<TeleportBodyClip*>(made) != nullptr;
            if (inPlay && object->Body() != nullptr)
                obstacles.push_back(ScreenBox::OfBody(*object->Body(), *Game().ContentNode()));
        }
    const ScreenBox screen = ScreenBox::Picture(*Clip());
    // Pixels between a moved text and what it moved away from.
    constexpr float Margin = 8.0f;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        LumbrixLabel& label = *labels_[i];
        const tarvel2d::Vector2 home = homes_[i];
        // Where the text would be, and what it would cover with its plate, at a place.
        label.SetPosition(home);
        const ScreenBox bare = ScreenBox::Of(label);
        if (bare.Empty())
            continue;
        const float width = label.Size().X * label.ScaleX();
        // Screen pixels per unit of the picture.
        const float pixels = width > 0.0f ? (bare.Right - bare.Left) / width : 1.0f;
        const float padX = plates_.empty() ? 0.0f : TextPlate::Padding.X * label.ScaleX() * pixels;
        const float padY = plates_.empty() ? 0.0f : TextPlate::Padding.Y * std::abs(label.ScaleY()) * pixels;
        auto boxAt = [&](tarvel2d::Vector2 at) {
            label.SetPosition(at);
            ScreenBox box = ScreenBox::Of(label);
            box.Left -= padX;
            box.Right += padX;
            box.Bottom -= padY;
            box.Top += padY;
            return box;
        };
        auto blocked = [&](const ScreenBox& box) {
            return std::any_of(obstacles.begin(), obstacles.end(),
                               [&](const ScreenBox& obstacle) { return box.Intersects(obstacle); });
        };
        // A text that runs off a side of the screen comes in, when it fits.
        tarvel2d::Vector2 start = home;
        const ScreenBox homeBox = boxAt(home);
        if (homeBox.Right - homeBox.Left <= screen.Right - screen.Left - 2.0f * Margin) {
            if (homeBox.Left < screen.Left + Margin)
                start.X += (screen.Left + Margin - homeBox.Left) / pixels;
            else if (homeBox.Right > screen.Right - Margin)
                start.X -= (homeBox.Right - screen.Right + Margin) / pixels;
        }
        if (!blocked(boxAt(start)))
            continue;
        // Beside what it covers, left or right, then on the other side of the picture.
        std::vector<tarvel2d::Vector2> places;
        for (const tarvel2d::Vector2 base : {start, tarvel2d::Vector2{start.X, -home.Y}}) {
            const ScreenBox box = boxAt(base);
            if (base.Y != home.Y)
                places.push_back(base);
            for (const ScreenBox& obstacle : obstacles) {
                if (!box.Intersects(obstacle))
                    continue;
                places.push_back(base + tarvel2d::Vector2{(obstacle.Right - box.Left + Margin) / pixels, 0.0f});
                places.push_back(base + tarvel2d::Vector2{(obstacle.Left - box.Right - Margin) / pixels, 0.0f});
            }
        }
        // The first place clear of everything inside the picture; where none is, the one inside it that
        // hides the least of what it covers (by the share of each thing hidden: a small energy under
        // a text is as lost as a large one).
        const auto covered = [&](const ScreenBox& box) {
            float share = 0.0f;
            for (const ScreenBox& obstacle : obstacles) {
                const float w = std::min(box.Right, obstacle.Right) - std::max(box.Left, obstacle.Left);
                const float h = std::min(box.Top, obstacle.Top) - std::max(box.Bottom, obstacle.Bottom);
                const float area = (obstacle.Right - obstacle.Left) * (obstacle.Top - obstacle.Bottom);
                if (w > 0.0f && h > 0.0f && area > 0.0f)
                    share += w * h / area;
            }
            return share;
        };
        tarvel2d::Vector2 chosen = start;
        float least = boxAt(start).Inside(screen) ? covered(boxAt(start)) : std::numeric_limits<float>::max();
        for (const tarvel2d::Vector2 place : places) {
            const ScreenBox box = boxAt(place);
            if (!box.Inside(screen))
                continue;
            const float area = covered(box);
            if (area < least) {
                chosen = place;
                least = area;
            }
            if (area <= 0.0f)
                break;
        }
        label.SetPosition(chosen);
    }
}

std::string HintBase::Id() const {
    return ItemValues::String(*Config(), "id").value_or("?");
}

tarvel2d::Vector2 HintBase::QueryPoint() const {
    const tarvel2d::Vector2 pixels = Clip() ? Clip()->Position() : tarvel2d::Vector2{};
    return pixels * Box2DConfig::DefaultConfig().Scale;
}

std::shared_ptr<BodyClip> HintBase::FindFirstUnder(float reach, ClipTest test) const {
    std::vector<std::shared_ptr<BodyClip>> all = FindEachUnder(reach, test);
    return all.empty() ? nullptr : all.front();
}

std::vector<std::shared_ptr<BodyClip>> HintBase::FindEachUnder(float reach, ClipTest test) const {
    LumbrixLevelBuilder* builder = Builder();
    if (builder == nullptr)
        return {};
    std::vector<std::shared_ptr<BodyClip>> found = PhysicsUtil::Query(
        builder->World(), QueryPoint(), reach,
        [test](BodyClip& candidate, const std::any&) { return test(candidate); }, std::any{});
    // A rope reports one fixture per segment: each object counts once, where it first appears.
    std::vector<std::shared_ptr<BodyClip>> unique;
    for (std::shared_ptr<BodyClip>& clip : found) {
        if (clip && std::find(unique.begin(), unique.end(), clip) == unique.end())
            unique.push_back(std::move(clip));
    }
    return unique;
}

void HintBase::WarnNothingWithinReach(const std::string& what) const {
    const tarvel2d::Vector2 at = Clip() ? Clip()->Position() : tarvel2d::Vector2{};
    tarvel2d::Log::For("Lumbrix.Level")
        .Warn(
            "HintWithoutObject",
            "{File}: the {Kind} {Id} at ({X}, {Y}) has no {What} within reach; it stays without that trigger",
            Game().LevelPath(), std::string(KindName()), Id(), at.X, at.Y, what);
}

} // namespace lumbrix
