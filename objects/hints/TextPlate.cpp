/*
 * Builds and fits the plate behind hint text. Make loads the centred art with its own colour and
 * partial opacity. Fit places and scales it over the label's laid-out box plus padding, and picks
 * Dark or Pale by contrast with the text colour. Over gives the colour the plate shows over a
 * background at that opacity.
 */
#include "objects/hints/TextPlate.h"

#include "engine/Tarvel2DGame.h"
#include "engine/scene/Sprite.h"
#include "widgets/text/LumbrixLabel.h"
#include "widgets/text/TextContrast.h"

#include <cmath>

namespace lumbrix {

std::shared_ptr<tarvel2d::Sprite> TextPlate::Make() {
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    if (game == nullptr)
        return nullptr;
    auto plate = std::make_shared<tarvel2d::Sprite>(game->LoadSpriteData("menu/McTextPlate"));
    plate->SetAnchor({0.5f, 0.5f});
    // Its own colour, not the hint picture's tint; its opacity follows the hint's fades.
    plate->SetIgnoreParentColor(true);
    plate->SetOpacityFloat(Cover);
    return plate;
}

tarvel2d::Color TextPlate::ColourUnder(tarvel2d::Color text) {
    // Ties go to Dark, since the comparison is >=.
    return TextContrast::Ratio(text, Dark) >= TextContrast::Ratio(text, Pale) ? Dark : Pale;
}

tarvel2d::Color TextPlate::Over(tarvel2d::Color plate, tarvel2d::Color background) {
    // Blends one channel at opacity Cover and rounds to the nearest integer. For example, top 42
    // over 255 gives 42 × 0.82 + 255 × 0.18 = 80.34, which becomes 80.
    auto mix = [](uint8_t top, uint8_t under) {
        return static_cast<int>(
            std::lround(static_cast<float>(top) * Cover + static_cast<float>(under) * (1.0f - Cover)));
    };
    return tarvel2d::Color(mix(plate.R(), background.R()), mix(plate.G(), background.G()),
                           mix(plate.B(), background.B()));
}

void TextPlate::Fit(tarvel2d::Sprite& plate, LumbrixLabel& label) {
    const tarvel2d::Rectangle box = label.Bounds();
    const tarvel2d::Vector2 art = plate.Size();
    // A hidden label, an empty text box or art of zero size hides the plate; the art check also
    // keeps the later division by the art's size finite.
    const bool shown = label.Visible() && box.Width > 0 && box.Height > 0 && art.X > 0.0f && art.Y > 0.0f;
    plate.SetVisible(shown);
    if (!shown)
        return;
    const tarvel2d::Vector2 scale = label.ScaleVec();
    // The box's centre in the label's own units, before its scale is applied.
    const tarvel2d::Vector2 centre{static_cast<float>(box.X) + static_cast<float>(box.Width) / 2.0f,
                                   static_cast<float>(box.Y) + static_cast<float>(box.Height) / 2.0f};
    const tarvel2d::Vector2 size =
        tarvel2d::Vector2{static_cast<float>(box.Width), static_cast<float>(box.Height)} + Padding * 2.0f;
    // The centre is scaled by the label's scale and offset by its position, which places the plate
    // in the parent both share.
    plate.SetPosition(label.Position() + centre * scale);
    // The art is stretched to the padded box. A 100×20 box becomes 120×32; with art of 60×16 and
    // label scale 1, the plate's scale is 2×2.
    plate.SetScaleVec(size * scale / art);
    plate.SetColor(ColourUnder(label.GetColor()));
}

} // namespace lumbrix
