#pragma once

// Levels with moving springs for the tests, written in pixels: a floor whose top is at y 100,
// springs of the sample levels' shape (a sticky sensor mouth and two "base" walls forming a cup
// that holds a 24-pixel creature 41 pixels up the axis), an aimable spring's 120-pixel "touch"
// circle, draggable platforms (160 by 40 with a handle 30 pixels below the origin), rotator wheels
// (60 pixels round) and the hero.

#include "tests/level/running/RunningFixture.h"

#include "level/springs/JoinableSpringBodyClip.h"
#include "level/springs/MovableSpringBodyClip.h"
#include "level/springs/RotatableSpringBodyClip.h"

#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test {

class VariantLevel {
public:
    // A spring of the class standing at (x, y) pixels; the aimable one also gets its touch circle.
    VariantLevel& Spring(const std::string& clipType, const std::string& id, float x, float y,
                         const Attributes& extra = {}) {
        std::ostringstream item;
        item << Point("position", x, y) << "<shapes __type__=\"NSMutableArray\">"
             << Polygon(0, {{-30, 10}, {30, 10}, {30, 90}, {-30, 90}}, "sticky=\"true\"")
             << Polygon(1, {{-2, 8.76f}, {-40, 46.76f}, {-44.24f, 42.52f}, {-6.24f, 4.52f}}, "base=\"true\"")
             << Polygon(2, {{2, 8.76f}, {40, 46.76f}, {44.24f, 42.52f}, {6.24f, 4.52f}}, "base=\"true\"");
        if (clipType == "RotatableSpringBodyClip")
            item << "<__3 __type__=\"NSMutableDictionary\" radius=\"" << 120.0f / 30.0f << "\">"
                 << Point("position", 0, 0) << "<config __type__=\"NSMutableDictionary\" type=\"circle\"/>"
                 << "<fixtureConfig __type__=\"NSMutableDictionary\" id=\"touch\"/></__3>";
        item << "</shapes><config __type__=\"NSMutableDictionary\" type=\"body\" id=\"" << id
             << "\" clipType=\"" << clipType << "\" viewType=\"McSpringView_5\" z=\"2\"" << Text(extra)
             << "><scale __type__=\"FlashPoint\" x=\"1\" y=\"1\"/></config>";
        items_.push_back({"", item.str()});
        return *this;
    }
    // A draggable platform on a level rail at (x, y) pixels.
    VariantLevel& Platform(const std::string& id, float x, float y) {
        std::ostringstream item;
        item << Point("position", x, y) << "<shapes __type__=\"NSMutableArray\">"
             << Polygon(0, {{-80, -20}, {80, -20}, {80, 20}, {-80, 20}}, "")
             << "<__1 __type__=\"NSMutableDictionary\" radius=\"" << 20.0f / 30.0f << "\">"
             << Point("position", 0, -30)
             << "<config __type__=\"NSMutableDictionary\" type=\"circle\"/></__1>"
             << "</shapes><config __type__=\"NSMutableDictionary\" type=\"body\" id=\"" << id
             << "\" clipType=\"DragableBodyClip\" scaleX=\"1\" rotation=\"0\"/>";
        items_.push_back({"", item.str()});
        return *this;
    }
    // A rotator wheel at (x, y) pixels.
    VariantLevel& Wheel(const std::string& id, float x, float y) {
        std::ostringstream item;
        item << Point("position", x, y) << "<shapes __type__=\"NSMutableArray\">"
             << "<__0 __type__=\"NSMutableDictionary\" radius=\"" << 60.0f / 30.0f << "\">"
             << Point("position", 0, 0) << "<config __type__=\"NSMutableDictionary\" type=\"circle\"/></__0>"
             << "</shapes><config __type__=\"NSMutableDictionary\" type=\"body\" id=\"" << id
             << "\" clipType=\"RotatorBodyClip\"><scale __type__=\"FlashPoint\" x=\"1\" y=\"1\"/></config>";
        items_.push_back({"", item.str()});
        return *this;
    }
    // The hero, 24 pixels round, at (x, y) pixels.
    VariantLevel& Hero(float x, float y) {
        std::ostringstream item;
        item << Point("position", x, y)
             << "<config __type__=\"NSMutableDictionary\" type=\"circle\" id=\"hero\" dynamic=\"true\" "
                "clipType=\"HeroBodyClip\"/>";
        std::ostringstream radius;
        radius << " radius=\"" << 24.0f / 30.0f << "\"";
        items_.push_back({radius.str(), item.str()});
        return *this;
    }

    std::string Write(const std::filesystem::path& dir, const std::string& name) const {
        const std::filesystem::path path = dir / name;
        std::ofstream file(path);
        file << "<level __type__=\"Level\"><items __type__=\"NSMutableArray\"><__0 "
                "__type__=\"NSMutableDictionary\"><children __type__=\"NSMutableArray\">";
        std::vector<Item> items = items_;
        std::ostringstream floor;
        floor << Point("position", 800, 50) << "<vertices __type__=\"NSMutableArray\">"
              << Point("__0", -800, -50) << Point("__1", 800, -50) << Point("__2", 800, 50)
              << Point("__3", -800, 50)
              << "</vertices><config __type__=\"NSMutableDictionary\" type=\"polygon\" id=\"floor\"/>";
        items.insert(items.begin(), Item{"", floor.str()});
        for (std::size_t i = 0; i < items.size(); ++i)
            file << "<__" << i << " __type__=\"NSMutableDictionary\"" << items[i].Attributes << ">"
                 << items[i].Body << "</__" << i << ">";
        file << "</children></__0></items><levelProperties __type__=\"NSMutableDictionary\" width=\"1600\" "
                "height=\"800\"><backgrounds __type__=\"NSMutableArray\"/></levelProperties></level>";
        return path.string();
    }

private:
    struct Pixel {
        float X, Y;
    };
    // A circle's radius rides on the item's own element.
    struct Item {
        std::string Attributes;
        std::string Body;
    };
    static std::string Point(const std::string& tag, float x, float y) {
        std::ostringstream text;
        text << "<" << tag << " __type__=\"FlashPoint\" x=\"" << x / 30.0f << "\" y=\"" << y / 30.0f
             << "\"/>";
        return text.str();
    }
    // A polygon fixture with the fixture settings' attributes.
    static std::string Polygon(int index, const std::vector<Pixel>& vertices, const std::string& settings) {
        std::ostringstream text;
        text << "<__" << index << " __type__=\"NSMutableDictionary\">" << Point("position", 0, 0)
             << "<vertices __type__=\"NSMutableArray\">";
        for (std::size_t j = 0; j < vertices.size(); ++j)
            text << Point("__" + std::to_string(j), vertices[j].X, vertices[j].Y);
        text << "</vertices><config __type__=\"NSMutableDictionary\" type=\"polygon\"/>";
        if (!settings.empty())
            text << "<fixtureConfig __type__=\"NSMutableDictionary\" " << settings << "/>";
        text << "</__" << index << ">";
        return text.str();
    }
    static std::string Text(const Attributes& attributes) {
        std::string text;
        for (const auto& [key, value] : attributes)
            text += " " + key + "=\"" + value + "\"";
        return text;
    }

    std::vector<Item> items_;
};

template <class T> std::shared_ptr<T> VariantOf(LevelHarness& harness, const std::string& id) {
    auto found = harness.Level().Builder()->Objects().find(id);
    if (found == harness.Level().Builder()->Objects().end())
        return nullptr;
    return std::dynamic_pointer_cast<T>(found->second);
}

} // namespace lumbrix::test
