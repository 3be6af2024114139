#include "AtlasWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "ShapePainter.h"

#include "backends/canvas/Lz4Image.h"

namespace lumbrix::contentgen {

namespace {

constexpr int AtlasWidth = 1024;
constexpr int Padding = 2;
// The largest texture side every device takes.
constexpr int MaxSide = 4096;

struct Placed {
    std::string Key;
    Image Picture;
    int X = 0;
    int Y = 0;
    // The frame's origin in image fractions from the top left: "pivot=0,1" is the bottom left.
    double PivotX = 0.5;
    double PivotY = 0.5;
};

std::pair<double, double> RowPivot(const ClipRow& row) {
    const std::string pivot = row.Setting("pivot", "0.5,0.5");
    const auto comma = pivot.find(',');
    if (comma == std::string::npos)
        throw std::runtime_error(row.Name + ": pivot must be x,y, not '" + pivot + "'");
    return {std::stod(pivot.substr(0, comma)), std::stod(pivot.substr(comma + 1))};
}

std::string FrameKey(const ClipRow& row, int frame) {
    if (!row.IsClip)
        return row.Name + ".png";
    char number[16];
    std::snprintf(number, sizeof number, "%04d", frame + 1);
    return row.Name + "/" + number + ".png";
}

int Scaled(int size, float factor) {
    return std::max(1, static_cast<int>(std::lround(size * factor)));
}

// Places the frames in this order on shelves of an atlas this wide (when place is set) and returns
// the atlas's height. Each frame goes on the first shelf with room left (frames come tallest first,
// so it fits that shelf's height), else on a new shelf.
int Shelves(std::vector<Placed>& frames, const std::vector<std::size_t>& order, int width, bool place) {
    struct Shelf {
        int Y = 0;
        int Height = 0;
        int Used = 0;
    };
    std::vector<Shelf> shelves;
    int bottom = 0;
    for (const std::size_t i : order) {
        Placed& p = frames[i];
        auto shelf = std::find_if(shelves.begin(), shelves.end(), [&p, width](const Shelf& s) {
            return s.Used + p.Picture.Width <= width && p.Picture.Height <= s.Height;
        });
        if (shelf == shelves.end()) {
            const int y = shelves.empty() ? 0 : bottom + Padding;
            shelf = shelves.insert(shelves.end(), Shelf{y, p.Picture.Height, 0});
            bottom = y + p.Picture.Height;
        }
        if (place) {
            p.X = shelf->Used;
            p.Y = shelf->Y;
        }
        shelf->Used += p.Picture.Width + Padding;
    }
    return std::max(1, bottom);
}

// Shelf packing, tallest frames first, on the power-of-two width up to maxWidth that leaves the least
// area with no side over MaxSide: an atlas's texture holds its whole area, so the gaps cost memory;
// the CPU rasterisers sample rows of a power-of-two width faster (4.5 ms a frame of level 85 on two
// cores with any width). Stable and
// deterministic; the frames keep their list order in the atlas's file. Returns width and height.
std::pair<int, int> Pack(std::vector<Placed>& frames, int maxWidth) {
    std::vector<std::size_t> order;
    int widest = 1;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].Picture.Width > maxWidth)
            throw std::runtime_error(frames[i].Key + " is wider than the atlas");
        order.push_back(i);
        widest = std::max(widest, frames[i].Picture.Width);
    }
    std::stable_sort(order.begin(), order.end(), [&frames](std::size_t a, std::size_t b) {
        return frames[a].Picture.Height > frames[b].Picture.Height;
    });
    int bestWidth = maxWidth;
    int64_t bestArea = -1;
    int width = 1;
    while (width < widest)
        width *= 2;
    for (; width <= maxWidth; width *= 2) {
        const int height = Shelves(frames, order, width, false);
        const int64_t area = static_cast<int64_t>(width) * height;
        if (height <= MaxSide && (bestArea < 0 || area < bestArea)) {
            bestWidth = width;
            bestArea = area;
        }
    }
    return {bestWidth, Shelves(frames, order, bestWidth, true)};
}

} // namespace

AtlasWriter::AtlasWriter(std::string folder, std::string group, const GroupOptions& options)
    : folder_(std::move(folder)), group_(std::move(group)), options_(options) {}

namespace {

// One image of an atlas: the atlas's own (no page name) or a page of it.
struct Sheet {
    std::string Page;
    std::vector<Placed> Frames;
};

// Returns the image's width and height.
std::pair<int, int> WriteImage(const std::string& stem, Sheet& sheet, float scale) {
    // Four times the pixels: up to a four times wider atlas.
    const auto [width, height] = Pack(sheet.Frames, scale == 1.0f ? AtlasWidth : AtlasWidth * 4);
    Image atlas(width, height);
    for (const Placed& p : sheet.Frames)
        atlas.Blit(p.Picture, p.X, p.Y);
    const std::string png = stem + ".png";
    if (!stbi_write_png(png.c_str(), atlas.Width, atlas.Height, 4, atlas.Pixels.data(), atlas.Width * 4))
        throw std::runtime_error("cannot write " + png);
    WritePackedImage(stem + ".lz4i", atlas.Width, atlas.Height, atlas.Pixels);
    return {width, height};
}

} // namespace

void AtlasWriter::Write(const std::vector<const ClipRow*>& clips, float scale) const {
    // The atlas read at scale s is drawn at s, so its frames are painted 1/s times larger: the
    // "_x2" art has twice the pixels of the plain art and shows at the same size, only sharper.
    const float pixels = 1.0f / scale;
    std::string stem = scale == 1.0f ? group_ : group_ + "_x" + std::to_string(std::lround(pixels));
    // Rows with a page (page=<name>) go on an image of their own, "<stem>-<name>", which the game
    // decodes only when something on it is drawn: a background most screens never show, the few
    // pictures another screen borrows from a large atlas.
    std::vector<Sheet> sheets{{"", {}}};
    std::vector<std::pair<std::size_t, std::size_t>> order; // (sheet, frame) in list order
    for (const ClipRow* row : clips) {
        const std::string page = row->Setting("page");
        auto sheet = std::find_if(sheets.begin(), sheets.end(), [&page](const Sheet& s) { return s.Page == page; });
        if (sheet == sheets.end())
            sheet = sheets.insert(sheets.end(), Sheet{page, {}});
        const auto [pivotX, pivotY] = RowPivot(*row);
        for (int f = 0; f < row->Frames; ++f) {
            order.emplace_back(static_cast<std::size_t>(sheet - sheets.begin()), sheet->Frames.size());
            sheet->Frames.push_back({FrameKey(*row, f),
                                     PaintFrame(*row, f, Scaled(row->Width, pixels), Scaled(row->Height, pixels)),
                                     0, 0, pivotX, pivotY});
        }
    }
    std::pair<int, int> size{0, 0};
    // Each page's size is declared too, so the game refuses a page file of another size unread.
    nlohmann::ordered_json pages = nlohmann::ordered_json::array();
    for (Sheet& sheet : sheets)
        if (!sheet.Frames.empty()) {
            const auto written =
                WriteImage(folder_ + "/" + stem + (sheet.Page.empty() ? "" : "-" + sheet.Page), sheet, scale);
            if (sheet.Page.empty())
                size = written;
            else
                pages.push_back({{"image", stem + "-" + sheet.Page + ".png"},
                                 {"size", {{"w", written.first}, {"h", written.second}}}});
        }

    nlohmann::ordered_json hash = nlohmann::ordered_json::object();
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& [s, f] : order) {
        const Placed& p = sheets[s].Frames[f];
        int w = p.Picture.Width, h = p.Picture.Height;
        nlohmann::ordered_json frame;
        if (options_.ArrayForm)
            frame["filename"] = p.Key;
        frame["frame"] = {{"x", p.X}, {"y", p.Y}, {"w", w}, {"h", h}};
        frame["rotated"] = false;
        frame["trimmed"] = false;
        frame["spriteSourceSize"] = {{"x", 0}, {"y", 0}, {"w", w}, {"h", h}};
        frame["sourceSize"] = {{"w", w}, {"h", h}};
        frame["pivot"] = {{"x", p.PivotX}, {"y", p.PivotY}};
        if (!sheets[s].Page.empty())
            frame["image"] = stem + "-" + sheets[s].Page + ".png";
        if (options_.ArrayForm)
            array.push_back(frame);
        else
            hash[p.Key] = frame;
    }
    nlohmann::ordered_json root;
    root["frames"] = options_.ArrayForm ? array : hash;
    // The atlas's own image, written only when some frame lies on it.
    root["meta"] = {{"app", "lumbrix_contentgen"}, {"image", stem + ".png"}, {"format", "RGBA8888"}};
    if (size.first > 0)
        root["meta"]["size"] = {{"w", size.first}, {"h", size.second}};
    if (!pages.empty())
        root["meta"]["pages"] = pages;
    // The loader already draws the scaled atlas at its scale, so neither atlas scales its frames
    // again; the scaled one writes its scale as text, the way packers often do.
    if (scale == 1.0f)
        root["meta"]["scale"] = 1;
    else
        root["meta"]["scale"] = "1";

    std::ofstream json(folder_ + "/" + stem + ".json", std::ios::binary | std::ios::trunc);
    json << root.dump(1, '\t') << '\n';
    if (!json)
        throw std::runtime_error("cannot write " + folder_ + "/" + stem + ".json");
}

void WritePackedImage(const std::string& path, int width, int height, const std::vector<std::uint8_t>& straight) {
    std::vector<std::uint8_t> premultiplied(straight.size());
    for (std::size_t i = 0; i + 3 < straight.size(); i += 4) {
        const unsigned a = straight[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            premultiplied[i + c] = static_cast<std::uint8_t>((straight[i + c] * a + 127) / 255);
        premultiplied[i + 3] = static_cast<std::uint8_t>(a);
    }
    const std::vector<std::uint8_t> file = canvas::Lz4Image::Encode(width, height, premultiplied);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace lumbrix::contentgen
