/*
 * A scene node that draws text in the game's single font. The constructor takes the registry's
 * shared face and derives the line height and em size from it. The text setters only mark the text
 * changed; Update then lays the text out into lines through TextLayout once the node has a root.
 * DrawSprite ends the current sprite batch and draws each non-empty line through the renderer,
 * placed by alignment, anchor, margin and the root's axis direction.
 */
#include "engine/text/Label.h"

#include "engine/graphics/IRenderer.h"
#include "engine/scene/IDrawer.h"
#include "engine/scene/MatrixCache.h"
#include "engine/scene/RootNode.h"
#include "engine/text/FontRegistry.h"
#include "engine/text/ITextServices.h"
#include "engine/text/TextLayout.h"
#include "engine/util/Exceptions.h"

namespace tarvel2d {

namespace {

// Throws InvalidOperationException when no game is current; Fonts() itself throws before the fonts
// are loaded.
FontRegistry& GameFonts() {
    ITextServices* game = ITextServices::Current();
    if (game == nullptr) {
        throw InvalidOperationException("LoadFonts must be called before labels are created.");
    }
    return game->Fonts();
}

} // namespace

Label::Label(float fontSize, Vector2 size) {
    lines_.reserve(4);
    FontRegistry& fonts = GameFonts();
    // Shared ownership keeps the face alive for this label even if the registry is replaced later.
    face_ = fonts.SharedFace();
    fontSize_ = fontSize;
    // Font size 14 at scale 1 gives 14 * 1.7392857 ≈ 24.35 per line; the em size then makes the
    // face's full height equal that.
    lineHeight_ = fontSize * LineHeightRatio * fonts.Scale();
    emSize_ = fonts.GetEmSize(lineHeight_);
    SetColorRatio(1.0f);
    SetTextureSize(size);
    AnchorNode::SetAnchor({0.0f, 0.0f});
    SetUpdateChildren(false);
}

void Label::SetTextString(const std::string& text) {
    text_ = text;
    textChanged_ = true;
}

Label& Label::Append(const std::string& text) {
    text_ += text;
    textChanged_ = true;
    return *this;
}

Label& Label::AppendLine(const std::string& text) {
    text_ += text;
    text_ += '\n';
    textChanged_ = true;
    return *this;
}

// Placeholders are found left to right without overlap: "a{0}b{0}" with "x" gives "axbx". Any
// other braces, such as "{1}", are copied literally.
Label& Label::AppendFormat(const std::string& format, const std::string& argument) {
    static const std::string placeholder = "{0}";
    std::size_t from = 0;
    for (std::size_t at = format.find(placeholder); at != std::string::npos;
         at = format.find(placeholder, from)) {
        text_.append(format, from, at - from);
        text_ += argument;
        from = at + placeholder.size();
    }
    text_.append(format, from, std::string::npos);
    textChanged_ = true;
    return *this;
}

void Label::ClearText() {
    text_.clear();
    textChanged_ = true;
}

// Alignment moves only bounds and drawing, so the lines need no new layout.
void Label::SetAlignment(TextAlign v) {
    alignment_ = v;
    MarkBoundsStale();
}

// Spacing changes where the lines fall, so the text is laid out again.
void Label::SetLineSpacing(float v) {
    lineSpacing_ = v;
    textChanged_ = true;
}

void Label::SetUseMeasuredSize(bool v) {
    useMeasuredSize_ = v;
    MarkBoundsStale();
}

void Label::SetPlace(Vector2 v) {
    // An unchanged place skips the relayout.
    if (v == place_) {
        return;
    }
    place_ = v;
    textChanged_ = true;
}

void Label::Update(float seconds) {
    AnchorNode::Update(seconds);
    // Layout waits until the node is attached to a root; changes made before then are kept
    // pending.
    if (Root() == nullptr) {
        return;
    }
    if (textChanged_) {
        Layout();
    }
    // The anchor is split per line: 1.0 over 4 lines gives 0.25. With no lines, the pending value
    // is dropped unapplied.
    if (pendingAnchorY_) {
        if (!lines_.empty()) {
            AnchorNode::SetAnchor({Anchor().X, *pendingAnchorY_ / static_cast<float>(lines_.size())});
        }
        pendingAnchorY_.reset();
    }
}

void Label::Layout() {
    const Vector2 size =
        TextLayout::Build(text_, *face_, emSize_, lineHeight_, lineSpacing_, Margin, lines_, place_);
    // The texture size follows the text only when sizeFromText is set; the measured size is always
    // kept.
    if (sizeFromText_) {
        SetTextureSize(size);
    }
    measuredSize_ = size;
    textChanged_ = false;
    MarkBoundsStale();
    // The cursor is tested afresh against the new size.
    RenewMouseOverRegistration();
}

Vector2 Label::Size() const {
    return useMeasuredSize_ ? measuredSize_ : TextureSize();
}

// An explicit anchor cancels any pending per-line one.
void Label::SetAnchor(Vector2 anchor) {
    AnchorNode::SetAnchor(anchor);
    pendingAnchorY_.reset();
}

// With the measured size, the bounds are moved by the texture width the text leaves unused, to
// match where the aligned text is drawn. A width of 100 with 60 measured gives +40 for Right and
// +20 for Center.
Rectangle Label::CalculateBounds() {
    Rectangle bounds = AnchorNode::CalculateBounds();
    if (useMeasuredSize_) {
        const float extra = TextureSize().X - static_cast<float>(bounds.Width);
        if (alignment_ == TextAlign::Right) {
            bounds.X += static_cast<int>(extra);
        } else if (alignment_ == TextAlign::Center) {
            bounds.X += static_cast<int>(extra * 0.5f);
        }
    }
    return bounds;
}

void Label::DrawSprite(VisualState& state, Color color) {
    IDrawer* drawer = Drawer();
    RootNode* root = Root();
    if (lines_.empty() || drawer == nullptr || root == nullptr) {
        return;
    }
    // Text goes above the sprites drawn before it.
    drawer->EndDraw();
    const Matrix4x4 m = state.GlobalMatrix * MatrixCache::GetScreenMatrix(root->ScreenSize());
    const Vector2 axis = root->BaseState().Axis;
    // s is -1 when the root's y axis points up, mirroring every vertical offset.
    const float s = axis.Y < 0.0f ? -1.0f : 1.0f;
    const Vector2 nodeSize = useMeasuredSize_ ? measuredSize_ : TextureSize();
    const Vector2 origin = -(Anchor() * nodeSize) * axis + Margin;
    // Ascent is negative above the baseline, so its negation is the baseline's drop below the
    // line's top.
    const float ascent = -face_->GetMetrics(emSize_).Ascent;
    IRenderer& renderer = drawer->Renderer();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const TextLine& line = lines_[i];
        if (line.Text.empty()) {
            continue;
        }
        const float x = origin.X + TextLayout::LineOffset(alignment_, TextureSize().X, line.Width);
        // Line i's top sits (lineHeight + spacing) * i down; adding the ascent puts it on the
        // baseline, and s mirrors the result for an upward axis.
        const float y = origin.Y + ((lineHeight_ + lineSpacing_) * static_cast<float>(i) + ascent) * s;
        // Glyphs are drawn with y down: flip them back under an upward axis.
        const Matrix4x4 transform =
            Matrix4x4::CreateScale(1.0f, s, 1.0f) * Matrix4x4::CreateTranslation(x, y, 0.0f) * m;
        renderer.DrawText(*face_, line.Text, emSize_, transform, color);
    }
}

} // namespace tarvel2d
