#pragma once

// Levels with scenery plants for the tests, written in pixels over a floor whose top is at y 100:
// cacti, leaves, lianas, rotators and balls.

#include "tests/objects/devices/DeviceFixture.h"

#include "objects/scenery/plants/KaktusBodyClip.h"
#include "objects/scenery/plants/LeafBodyClip.h"
#include "objects/scenery/plants/LianaBodyClip.h"

#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test {

class PlantLevel {
public:
    // A static cactus, a circle 30 pixels round, placed with the view "McKaktusView<n>".
    PlantLevel& Cactus(const std::string& id, float x, float y, int view = 0) {
        std::ostringstream item;
        item << Point("position", x, y) << "<config __type__=\"NSMutableDictionary\" type=\"circle\" id=\""
             << id << "\" clipType=\"KaktusBodyClip\" viewType=\"McKaktusView" << view << "\">"
             << LevelSource::Point("scale", 1, 1) << "</config>";
        source_.Add({" radius=\"1\"", item.str()});
        return *this;
    }
    // A leaf, rotated by the degrees given, with the settings given ("rotationSpeed", "angleOffset").
    PlantLevel& Leaf(const std::string& id, float x, float y, float degrees, const Attributes& settings) {
        std::ostringstream item;
        item << Point("position", x, y)
             << "<config __type__=\"NSMutableDictionary\" type=\"foreground\" id=\"" << id
             << "\" clipType=\"LeafBodyClip\" viewType=\"McLeafView0\" rotation=\"" << degrees << "\""
             << LevelSource::Text(settings) << ">" << LevelSource::Point("scale", 1, 1) << "</config>";
        source_.Add({"", item.str()});
        return *this;
    }
    // A liana through the points (pixels), with the settings given.
    PlantLevel& Liana(const std::string& id, const std::vector<tarvel2d::Vector2>& points,
                      const Attributes& settings = {}) {
        std::ostringstream item;
        item << "<points __type__=\"NSMutableArray\">";
        for (std::size_t i = 0; i < points.size(); ++i)
            item << Point("__" + std::to_string(i), points[i].X, points[i].Y);
        item << "</points><config __type__=\"NSMutableDictionary\" type=\"liana\" id=\"" << id
             << "\" clipType=\"LianaBodyClip\"" << LevelSource::Text(settings) << "/>";
        source_.Add({"", item.str()});
        return *this;
    }
    // A rotator, a circle 60 pixels round.
    PlantLevel& Rotator(const std::string& id, float x, float y) {
        std::ostringstream item;
        item << Point("position", x, y) << "<config __type__=\"NSMutableDictionary\" type=\"circle\" id=\""
             << id << "\" clipType=\"RotatorBodyClip\">" << Point("scale", 30.0f, 30.0f) << "</config>";
        source_.Add({" radius=\"2\"", item.str()});
        return *this;
    }
    // A dynamic ball, radius pixels round, with the settings given (a "clipType" gives it an object).
    PlantLevel& Ball(const std::string& id, float x, float y, float radius, const Attributes& settings = {}) {
        std::ostringstream element;
        element << "<config __type__=\"NSMutableDictionary\" type=\"circle\" id=\"" << id
                << "\" dynamic=\"true\"" << LevelSource::Text(settings) << "/>";
        source_.Add(LevelSource::PixelCircle(x, y, radius, element.str()));
        return *this;
    }

    std::string Write(const std::filesystem::path& dir, const std::string& name) const {
        return source_.Write(dir, name);
    }

private:
    static std::string Point(const std::string& tag, float x, float y) {
        return LevelSource::PixelPoint(tag, x, y);
    }

    LevelSource source_{1600, 800, LevelSource::PixelFloor(1600)};
};

} // namespace lumbrix::test
