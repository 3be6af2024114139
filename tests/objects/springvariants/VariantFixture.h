#pragma once

// Levels with moving springs for the tests, written in pixels: a floor whose top is at y 100,
// springs of the sample levels' shape (a sticky sensor mouth and two "base" walls forming a cup
// that holds a 24-pixel creature 41 pixels up the axis), an aimable spring's 120-pixel "touch"
// circle, draggable platforms (160 by 40 with a handle 30 pixels below the origin), rotator wheels
// (60 pixels round) and the hero.

#include "tests/level/running/RunningFixture.h"
#include "tests/support/LevelSource.h"

#include "objects/springs/JoinableSpringBodyClip.h"
#include "objects/springs/MovableSpringBodyClip.h"
#include "objects/springs/RotatableSpringBodyClip.h"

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
        source_.Add({"", item.str()});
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
        source_.Add({"", item.str()});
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
        source_.Add({"", item.str()});
        return *this;
    }
    // The hero, 24 pixels round, at (x, y) pixels.
    VariantLevel& Hero(float x, float y) {
        std::ostringstream element;
        element << "<config __type__=\"NSMutableDictionary\" type=\"circle\" id=\"hero\" dynamic=\"true\" "
                   "clipType=\"HeroBodyClip\"/>";
        source_.Add(LevelSource::PixelCircle(x, y, 24.0f, element.str()));
        return *this;
    }

    std::string Write(const std::filesystem::path& dir, const std::string& name) const {
        return source_.Write(dir, name);
    }

private:
    struct Pixel {
        float X, Y;
    };
    static std::string Point(const std::string& tag, float x, float y) {
        return LevelSource::PixelPoint(tag, x, y);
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
    static std::string Text(const Attributes& attributes) { return LevelSource::Text(attributes); }

    LevelSource source_{1600, 800, LevelSource::PixelFloor(1600)};
};

template <class T> std::shared_ptr<T> VariantOf(LevelHarness& harness, const std::string& id) {
    auto found = harness.Level().Builder()->Objects().find(id);
    if (found == harness.Level().Builder()->Objects().end())
        return nullptr;
    return std::dynamic_pointer_cast<T>(found->second);
}

} // namespace lumbrix::test
