#pragma once

#include "backends/canvas/gl/GlCanvas.h"
#include "backends/canvas/OsMesaContext.h"
#include "backends/render/CanvasRenderer.h"

#include "engine/ApplicationController.h"
#include "engine/IGameHost.h"
#include "engine/content/IFileLoader.h"
#include "engine/input/IInputSource.h"
#include "engine/sound/NullAudioBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvel2d {
class Tarvel2DGame;
}

namespace lumbrix {

// A window-less stand-in for the desktop shell: the game's services (a fixed-size active host, no
// input, no sound, files below a base folder) and the canvas renderer drawing on an offscreen OSMesa
// bitmap. Probes and tests run a game on it frame by frame and read the picture back. Declare it
// before the game, so the game (and the textures its nodes hold) goes first.
class HeadlessPlatform {
public:
    // A client area of width × height pixels; relative file paths are taken below baseFolder (the
    // program's folder when empty).
    HeadlessPlatform(int width, int height, std::string baseFolder = {});
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    tarvel2d::ApplicationController& Controller() { return *controller_; }

    // Hands the services to the game (its Initialize).
    void Start(tarvel2d::Tarvel2DGame& game);
    // One update of the given seconds, then a draw.
    void Frame(float seconds);
    // Clears to the game's background colour and draws the node tree.
    void Draw();
    // The last drawing as straight RGBA, top row first.
    std::vector<uint8_t> Pixels();
    // The node tree drawn as Draw draws it, on another canvas of this size (the CPU one, a Vulkan
    // one), as straight RGBA; the platform's own picture stays.
    std::vector<uint8_t> PixelsOn(canvas::Canvas& other);
    // The same drawing on another canvas, flushed and finished, without reading it back.
    void DrawOn(canvas::Canvas& other, bool finish);
    // Writes Pixels() as a PNG file; an IOException when it cannot.
    void WritePng(const std::string& path);

private:
    // Clears the canvas to the game's background colour and draws the node tree on it.
    void DrawTree(canvas::Canvas& target);
    // Premultiplied RGBA made straight.
    static std::vector<uint8_t> Straight(std::vector<uint8_t> pixels);

    class Host;
    class Input;
    class Files;

    int width_;
    int height_;
    canvas::OsMesaContext context_;
    canvas::GlFunctions gl_;
    canvas::GlCanvas canvas_;
    CanvasRenderer renderer_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Files> files_;
    tarvel2d::NullAudioBackend audio_;
    std::unique_ptr<tarvel2d::ApplicationController> controller_;
    tarvel2d::Tarvel2DGame* game_ = nullptr;
};

} // namespace lumbrix
