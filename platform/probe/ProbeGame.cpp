/*
 * Builds a small game whose scene shows the program icon as three sprites, a fan of coloured
 * triangles and, when fonts load, a text label, and which records how the shell drives it.
 * Initialize sets the background and content folder and tries the fonts, leaving hasFonts_ for
 * CreateRootNode to read, so it has to run before the root is made. Update logs each step's
 * seconds and counts steps taken while deactivated, using the active_ flag that OnDeactivated
 * clears and OnActivated sets. Update and OnExiting also call Preferences::Update, so preferences
 * are handled each frame and again at exit.
 */
#include "platform/probe/ProbeGame.h"

#include "engine/ApplicationController.h"
#include "engine/IGameHost.h"
#include "engine/content/TarvelContentManager.h"
#include "engine/graphics/IRenderer.h"
#include "engine/scene/MatrixCache.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/VisualState.h"
#include "engine/scene/primitives/GraphUtil.h"
#include "engine/scene/primitives/PrimitivesDrawing.h"
#include "engine/text/Label.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"
#include "engine/util/Maths.h"
#include "progress/Preferences.h"
#include "platform/host/IconBitmap.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>
#include <sstream>

namespace lumbrix {

using tarvel2d::Color;
using tarvel2d::Vector2;

namespace {

// A fan of coloured triangles drawn as a primitive; it turns a little every update.
class ProbeFan : public tarvel2d::Node {
public:
    // Rebuilds all twelve triangles on every draw, and does nothing until the game has a
    // controller and the node sits under a root.
    void Draw(tarvel2d::VisualState& state) override {
        auto* game = tarvel2d::Tarvel2DGame::Instance();
        if (game == nullptr || game->Controller() == nullptr || Root() == nullptr) {
            return;
        }
        const int slices = 12;
        std::vector<tarvel2d::Vertex> vertices(slices * 3);
        for (int i = 0; i < slices; ++i) {
            // Slice i spans the angles from i/12 to (i+1)/12 of a full turn; for example, slice 3
            // runs from π/2 to 2π/3.
            float a0 = 2.0f * tarvel2d::Maths::Pi * static_cast<float>(i) / slices;
            float a1 = 2.0f * tarvel2d::Maths::Pi * static_cast<float>(i + 1) / slices;
            // The red channel rises and the green channel falls across the slices, from (80, 200)
            // at slice 0 to (234, 68) at slice 11, so both stay within a byte.
            Color color(static_cast<uint8_t>(80 + 14 * i), static_cast<uint8_t>(200 - 12 * i), 220, 255);
            vertices[i * 3 + 0] = MakeVertex({0, 0}, color);
            // The radius is 120 scene units before the node's own scale is applied.
            vertices[i * 3 + 1] = MakeVertex({120 * std::cos(a0), 120 * std::sin(a0)}, color);
            vertices[i * 3 + 2] = MakeVertex({120 * std::cos(a1), 120 * std::sin(a1)}, color);
        }
        tarvel2d::DrawState drawState;
        drawState.ColorMode = tarvel2d::ColorMode::Primitive;
        drawState.BlendMode = tarvel2d::BlendMode::NonPremultiplied;
        // The node's global transform is combined with the screen matrix for the root's size. Set
        // must come before the triangle list and Reset after it, so that later drawing does not
        // inherit this state.
        tarvel2d::PrimitivesDrawing::Set(
            &game->Controller()->Renderer(),
            state.GlobalMatrix * tarvel2d::MatrixCache::GetScreenMatrix(Root()->ScreenSize()), drawState);
        tarvel2d::GraphUtil::DrawTriangleList(vertices);
        tarvel2d::PrimitivesDrawing::Reset();
    }

private:
    static tarvel2d::Vertex MakeVertex(Vector2 p, Color color) {
        tarvel2d::Vertex v;
        v.Position.X = p.X;
        v.Position.Y = p.Y;
        v.Color = color;
        return v;
    }
};

// The icon as a PNG file image: the texture format every renderer decodes.
std::string IconPng() {
    std::vector<uint8_t> rgba = IconBitmap::Rgba();
    int length = 0;
    // The row stride is Size × 4 bytes, because each pixel has four RGBA channels.
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), IconBitmap::Size * 4, IconBitmap::Size,
                                               IconBitmap::Size, 4, &length);
    // The bytes are copied out before the stb buffer is released with the allocator stb used to
    // make it.
    std::string bytes(reinterpret_cast<const char*>(png), static_cast<size_t>(length));
    STBIW_FREE(png);
    return bytes;
}

} // namespace

ProbeGame::ProbeGame() = default;

ProbeGame::~ProbeGame() {
    DisposeOnDestruction();
}

void ProbeGame::Initialize(tarvel2d::ApplicationController* controller) {
    Tarvel2DGame::Initialize(controller);
    SetBackgroundColor(Color(30, 34, 60, 255));
    ContentManager().SetRootDirectory("Assets/Content");
    // The label needs the generated fonts beside the program; test programs elsewhere run without.
    try {
        // Only an IOException is caught here. On success hasFonts_ is set, and CreateRootNode
        // reads it to decide whether to add the label.
        LoadFonts("default");
        hasFonts_ = true;
    } catch (const tarvel2d::IOException& e) {
        // The failure is logged as a warning, and the game carries on without text.
        tarvel2d::Log::For("Lumbrix.Application")
            .Warn("ProbeWithoutFonts", "Probe scene without text: {Reason}", std::string(e.what()));
    }
}

void ProbeGame::Update(float seconds) {
    // active_ is false from OnDeactivated until OnActivated, so this counts the updates that run
    // in between.
    if (!active_) {
        ++updatesWhileInactive_;
    }
    // The seconds are recorded before the base update runs.
    updates_.push_back(seconds);
    Tarvel2DGame::Update(seconds);
    // The save policy, as the game application will run it: each frame and at the end.
    Preferences::Update();
}

void ProbeGame::OnExiting() {
    // Preferences are handled before the base class's exit handling runs.
    Preferences::Update();
    Tarvel2DGame::OnExiting();
}

std::shared_ptr<tarvel2d::RootNode> ProbeGame::CreateRootNode() {
    // The root is sized to the host window's client area at the time it is created.
    tarvel2d::Point size = Controller()->Host().ClientSize();
    auto root = std::make_shared<tarvel2d::RootNode>(size.X, size.Y, Vector2(1, -1));
    // As in the game: the top-left of the back buffer maps to a scene whose y axis points up.
    const float h = static_cast<float>(size.Y);
    root->SetPosition({0.0f, h});
    // Placing the root at (0, h) with a y scale of -1 maps scene point (x, y) to buffer point (x,
    // h − y); with h = 720, scene y = 0 lands on buffer row 720.
    root->SetScaleVec({1.0f, -1.0f});

    // The renderer reads the texture from a stream over the in-memory PNG.
    std::istringstream stream(IconPng());
    std::shared_ptr<tarvel2d::ITexture> texture = Controller()->Renderer().CreateTexture(stream);

    // Three sprites across the lower half, one tinted and faded.
    for (int i = 0; i < 3; ++i) {
        auto sprite = std::make_shared<tarvel2d::Sprite>(texture);
        // The sprites sit at 25%, 50% and 75% of the width and at 30% of the height measured from
        // the bottom, because y points up.
        sprite->SetPosition({static_cast<float>(size.X) * (0.25f + 0.25f * static_cast<float>(i)), h * 0.3f});
        // For a height of 720 this gives a scale of 720 / 1024 ≈ 0.70.
        sprite->SetScale(static_cast<float>(size.Y) / 1024.0f);
        if (i == 2) {
            sprite->SetColor(Color(255, 190, 120, 255));
            sprite->SetOpacityFloat(0.7f);
        }
        root->AddChild(sprite);
    }
    auto fan = std::make_shared<ProbeFan>();
    fan->SetPosition({static_cast<float>(size.X) * 0.5f, h * 0.7f});
    // At a height of 720 the scale is 1, so the fan's radius is 120 pixels.
    fan->SetScale(h / 720.0f);
    root->AddChild(fan);

    if (hasFonts_) {
        // The text size is a thirty-fourth of the height, about 21 at a height of 720.
        auto label = std::make_shared<tarvel2d::Label>(h / 34.0f);
        label->SetTextString("Lumbrix\nengine, canvas and window");
        // The label is inset by h/40 from the left and from the top, and the top is at y = h; at h
        // = 720 it sits at (18, 702).
        label->SetPosition({h / 40.0f, h - h / 40.0f});
        label->SetColor(Color(240, 240, 250, 255));
        root->AddChild(label);
    }
    return root;
}

} // namespace lumbrix
