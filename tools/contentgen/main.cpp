// Writes the placeholder graphics: for each group of the clip list, its texture atlas and image
// (and the "_x2" pair where asked), its views.xml and its animations.xml, and the stand-alone
// textures with their double-resolution files. With --catalog it writes the clip catalog's C++ sources instead.
// Usage: lumbrix_contentgen <clip list> <content folder> --font <ttf>
//        lumbrix_contentgen --catalog <clip list> <source folder>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include <pugixml.hpp>

#include <stb/stb_image_write.h>

#include "AtlasWriter.h"
#include "CatalogWriter.h"
#include "ClipList.h"
#include "ShapePainter.h"

using namespace lumbrix::contentgen;

namespace {

constexpr double Pi = 3.14159265358979323846;

// Prints at most four significant digits, and anything within 1e-9 of zero as 0, so float residue
// such as sin(pi) ≈ 1.2e-16 and negative zero both come out as "0"; for example 1.23456 gives
// "1.235".
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", std::abs(value) < 1e-9 ? 0.0 : value);
    return text;
}

// Writes nothing when no view row belongs to the group, so a group without views gets no
// views.xml; a failed save throws, and main turns that into exit code 1.
void WriteViews(const ClipList& list, const std::string& group, const std::string& folder) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("views");
    bool any = false;
    for (const ViewRow& row : list.Views) {
        if (row.Group != group)
            continue;
        // Each row becomes its own element named by its Item, and the row's Values become
        // attributes of a nested config element; rows with the same Item stay separate siblings.
        pugi::xml_node config = root.append_child(row.Item.c_str()).append_child("config");
        for (const auto& [key, value] : row.Values)
            config.append_attribute(key.c_str()) = value.c_str();
        any = true;
    }
    if (any && !doc.save_file((folder + "/views.xml").c_str(), "  "))
        throw std::runtime_error("cannot write " + folder + "/views.xml");
}

// The box round the children: the largest member's size, plus room for the sway.
std::string Bounds(const ClipList& list, const AnimationRow& row) {
    // The box is at least 72x72. Each member of the class named like the animation widens it to
    // the member clip's size plus 56; a member clip of 100x40 gives w=156, h=96.
    int w = 72, h = 72;
    if (const ClassRow* owner = list.FindClass(row.Name))
        for (const ClassMember& member : owner->Members)
            if (const ClipRow* clip = list.FindClip(member.Path))
                w = std::max(w, clip->Width + 56), h = std::max(h, clip->Height + 56);
    // The box is centred on the origin, so 156x96 prints as "-78,-48 156x96".
    return Number(-w / 2.0) + "," + Number(-h / 2.0) + " " + std::to_string(w) + "x" + std::to_string(h);
}

// Each child sways about its place and breathes once per loop, so the motion shows on screen; children
// of one animation stand side by side around the centre.
void WriteAnimations(const ClipList& list, const std::string& group, const std::string& folder) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("animations");
    bool any = false;
    for (const AnimationRow& row : list.Animations) {
        if (row.Group != group)
            continue;
        pugi::xml_node animation = root.append_child(row.Name.c_str());
        animation.append_attribute("type") = "animation";
        animation.append_attribute("precalculatedBounds") = Bounds(list, row).c_str();
        pugi::xml_node children = animation.append_child("children");
        for (const std::string& child : row.Children)
            children.append_child(child.c_str());
        pugi::xml_node frames = animation.append_child("frames");
        // With Frames at zero or below no frame element is written, and the divisions by Frames
        // are never reached.
        for (int f = 0; f < row.Frames; ++f) {
            pugi::xml_node keyframe = frames.append_child("frame");
            // The turn runs from 0 up to one step short of 2π, so the last frame leads smoothly
            // back into the first.
            double turn = 2.0 * Pi * f / row.Frames;
            double count = static_cast<double>(row.Children.size());
            for (std::size_t c = 0; c < row.Children.size(); ++c) {
                // Children are spread evenly on a circle of radius 24. Four children sit near
                // (24,0), (0,24), (-24,0) and (0,-24), while a single child stays at the origin.
                double place = count > 1 ? 2.0 * Pi * c / count : 0.0;
                double spread = count > 1 ? 24.0 : 0.0;
                // The 4-pixel sway is offset by the child index in radians, so neighbouring
                // children do not move in step.
                double x = std::cos(place) * spread + std::cos(turn + c) * 4.0;
                double y = std::sin(place) * spread + std::sin(turn + c) * 4.0;
                pugi::xml_node state = keyframe.append_child(row.Children[c].c_str());
                state.append_attribute("position") = (Number(x) + "," + Number(y)).c_str();
                state.append_attribute("rotation") = Number(8.0 * std::sin(turn + c)).c_str();
                // Both axes get the same scale, swinging 6% either way in one shared phase for
                // every child.
                state.append_attribute("scale") =
                    (Number(1.0 + 0.06 * std::sin(turn)) + "," + Number(1.0 + 0.06 * std::sin(turn))).c_str();
            }
        }
        any = true;
    }
    if (any && !doc.save_file((folder + "/animations.xml").c_str(), "  "))
        throw std::runtime_error("cannot write " + folder + "/animations.xml");
}

// Without textures the folder is not even created.
void WriteTextures(const ClipList& list, const std::string& folder) {
    if (list.Textures.empty())
        return;
    std::filesystem::create_directories(folder);
    for (const ClipRow& row : list.Textures) {
        for (float scale : {1.0f, 0.5f}) {
            // The ".x0.5" file is read at scale 0.5, so it has twice the pixels.
            int w = std::max(1, static_cast<int>(std::lround(row.Width / scale)));
            int h = std::max(1, static_cast<int>(std::lround(row.Height / scale)));
            // Each stand-alone texture is painted from frame 0 only.
            Image image = PaintFrame(row, 0, w, h);
            // A 30x20 row gives name.png at 30x20 and name.x0.5.png at 60x40.
            std::string path = folder + "/" + row.Name + (scale == 1.0f ? "" : ".x0.5") + ".png";
            if (!stbi_write_png(path.c_str(), w, h, 4, image.Pixels.data(), w * 4))
                throw std::runtime_error("cannot write " + path);
            // The packed copy replaces the ".png" ending with ".lz4i" and holds the same pixels.
            WritePackedImage(path.substr(0, path.size() - 4) + ".lz4i", w, h, image.Pixels);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // Catalog mode needs exactly three arguments and loads no font, since nothing is painted.
        if (args.size() == 3 && args[0] == "--catalog") {
            WriteCatalogSources(ClipList::Read(args[1]), args[2]);
            return 0;
        }
        // Painting mode needs exactly four arguments, with --font third.
        if (args.size() != 4 || args[2] != "--font") {
            std::cerr << "usage: lumbrix_contentgen <clip list> <content folder> --font <ttf>\n"
                         "       lumbrix_contentgen --catalog <clip list> <source folder>\n";
            // Exit code 2 marks wrong usage; 1 marks a failure during the run.
            return 2;
        }
        // The font is loaded before any frame is painted.
        LoadPainterFont(args[3]);
        ClipList list = ClipList::Read(args[0]);
        // Every group in GroupOrder gets its Graphics/<group> folder, even when it ends up empty.
        for (const std::string& group : list.GroupOrder) {
            std::string folder = args[1] + "/Graphics/" + group;
            std::filesystem::create_directories(folder);
            // These are pointers into list.Clips, so list must not change while they are in use.
            std::vector<const ClipRow*> clips;
            for (const ClipRow& row : list.Clips)
                if (row.Group == group)
                    clips.push_back(&row);
            // at() throws std::out_of_range for a group missing from Groups, which the catch below
            // reports.
            const GroupOptions& options = list.Groups.at(group);
            // One atlas is written per scale in Scales, and a group without clips still gets its
            // views and animations files.
            if (!clips.empty())
                for (float scale : options.Scales)
                    AtlasWriter(folder, group, options).Write(clips, scale);
            WriteViews(list, group, folder);
            WriteAnimations(list, group, folder);
        }
        WriteTextures(list, args[1] + "/Graphics/textures");
    } catch (const std::exception& e) {
        std::cerr << "lumbrix_contentgen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
