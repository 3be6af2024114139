// Writes the placeholder graphics: for each group of the clip list, its texture atlas and image
// (and the "_x2" pair where asked), its views.xml and its animations.xml.
// Usage: lumbrix_contentgen <clip list> <content folder>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include <pugixml.hpp>

#include "AtlasWriter.h"
#include "ClipList.h"

using namespace lumbrix::contentgen;

namespace {

constexpr double Pi = 3.14159265358979323846;

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", std::abs(value) < 1e-9 ? 0.0 : value);
    return text;
}

void WriteViews(const ClipList& list, const std::string& group, const std::string& folder) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("views");
    bool any = false;
    for (const ViewRow& row : list.Views) {
        if (row.Group != group)
            continue;
        pugi::xml_node config = root.append_child(row.Item.c_str()).append_child("config");
        for (const auto& [key, value] : row.Settings)
            config.append_attribute(key.c_str()) = value.c_str();
        any = true;
    }
    if (any && !doc.save_file((folder + "/views.xml").c_str(), "  "))
        throw std::runtime_error("cannot write " + folder + "/views.xml");
}

// Each child swings round the centre and turns once per loop, so the motion shows on screen.
void WriteAnimations(const ClipList& list, const std::string& group, const std::string& folder) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("animations");
    bool any = false;
    for (const AnimationRow& row : list.Animations) {
        if (row.Group != group)
            continue;
        pugi::xml_node animation = root.append_child(row.Name.c_str());
        animation.append_attribute("type") = "animation";
        animation.append_attribute("precalculatedBounds") = "-60,-60 120x120";
        pugi::xml_node children = animation.append_child("children");
        for (const std::string& child : row.Children)
            children.append_child(child.c_str());
        pugi::xml_node frames = animation.append_child("frames");
        for (int f = 0; f < row.Frames; ++f) {
            pugi::xml_node keyframe = frames.append_child("frame");
            double turn = 2.0 * Pi * f / row.Frames;
            for (std::size_t c = 0; c < row.Children.size(); ++c) {
                double radius = 15.0 * (c + 1);
                pugi::xml_node state = keyframe.append_child(row.Children[c].c_str());
                state.append_attribute("position") =
                    (Number(std::cos(turn) * radius) + "," + Number(std::sin(turn) * radius)).c_str();
                state.append_attribute("rotation") = Number(360.0 * f / row.Frames).c_str();
                state.append_attribute("scale") = (Number(1.0 + 0.1 * std::sin(turn)) + ",1").c_str();
            }
        }
        any = true;
    }
    if (any && !doc.save_file((folder + "/animations.xml").c_str(), "  "))
        throw std::runtime_error("cannot write " + folder + "/animations.xml");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: lumbrix_contentgen <clip list> <content folder>\n";
        return 2;
    }
    try {
        ClipList list = ClipList::Read(argv[1]);
        for (const std::string& group : list.GroupOrder) {
            std::string folder = std::string(argv[2]) + "/Graphics/" + group;
            std::filesystem::create_directories(folder);
            std::vector<const ClipRow*> clips;
            for (const ClipRow& row : list.Clips)
                if (row.Group == group)
                    clips.push_back(&row);
            const GroupOptions& options = list.Groups.at(group);
            if (!clips.empty())
                for (float scale : options.Scales)
                    AtlasWriter(folder, group, options).Write(clips, scale);
            WriteViews(list, group, folder);
            WriteAnimations(list, group, folder);
        }
    } catch (const std::exception& e) {
        std::cerr << "lumbrix_contentgen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
