#pragma once

#include "engine/graphics/IFontFace.h"
#include "engine/scene/AnchorNode.h"
#include "engine/text/TextAlign.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextLine.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvel2d {

// A text node in the game's font. Lines break at line feeds only; the layout runs in the label's
// own update while it is on stage, after the text changed. The text shows only what fits the
// label's place (TextLayout): however long the text, a label lays out and draws no more than that.
class Label : public AnchorNode {
public:
    // Font size x this ratio is the height of one line.
    static constexpr float LineHeightRatio = 1.7392857f;
    // Around the text: added twice to each line's width and to the height, once to the origin.
    static constexpr Vector2 Margin{2.0f, 2.0f};

    // InvalidOperationException before the game loaded its fonts.
    explicit Label(float fontSize, Vector2 size = {});

    const std::string& Text() const { return text_; }
    void SetTextString(const std::string& text);
    Label& Append(const std::string& text);
    Label& AppendLine(const std::string& text);
    // Replaces each "{0}" of the format with the argument.
    Label& AppendFormat(const std::string& format, const std::string& argument);
    void ClearText();

    const std::vector<TextLine>& Lines() const { return lines_; }
    IFontFace& Face() const { return *face_; }
    float LineHeight() const { return lineHeight_; }
    float EmSize() const { return emSize_; }
    float FontSize() const { return fontSize_; }
    TextAlign Alignment() const { return alignment_; }
    void SetAlignment(TextAlign v);
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float v);
    bool SizeFromText() const { return sizeFromText_; }
    void SetSizeFromText(bool v) { sizeFromText_ = v; }
    bool TextChanged() const { return textChanged_; }
    bool UseMeasuredSize() const { return useMeasuredSize_; }
    void SetUseMeasuredSize(bool v);
    // The most room the text may take, margins included, in the label's own units.
    Vector2 Place() const { return place_; }
    void SetPlace(Vector2 v);
    // A vertical anchor per line, applied once the text has lines.
    std::optional<float> PendingAnchorY() const { return pendingAnchorY_; }
    void SetPendingAnchorY(std::optional<float> v) { pendingAnchorY_ = v; }
    Vector2 MeasuredSize() const { return measuredSize_; }

    void Update(float seconds) override;
    void DrawSprite(VisualState& state, Color color) override;
    // A label never starts a sprite batch.
    void BeginDraw(VisualState& state) override {}
    Vector2 Size() const override;
    void SetAnchor(Vector2 anchor) override;

protected:
    Rectangle CalculateBounds() override;

private:
    void Layout();

    std::string text_;
    std::vector<TextLine> lines_;
    std::shared_ptr<IFontFace> face_;
    float lineHeight_ = 0.0f;
    float emSize_ = 0.0f;
    float fontSize_ = 0.0f;
    TextAlign alignment_ = TextAlign::Left;
    float lineSpacing_ = 0.0f;
    bool sizeFromText_ = false;
    bool textChanged_ = false;
    bool useMeasuredSize_ = true;
    std::optional<float> pendingAnchorY_;
    Vector2 measuredSize_;
    Vector2 place_ = TextLayout::DefaultPlace;
};

} // namespace tarvel2d
