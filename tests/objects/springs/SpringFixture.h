/*
 * Builds pixel-based level sources for the spring tests and finds the objects they produce.
 * SpringLevel is a chaining builder: each of Spring, Hero, Circle and Box appends one item to a
 * LevelSource on a 1600×800 level with a floor, and returns the builder so calls can be strung
 * together. Pixel coordinates are divided by 30 into physics units when written. Write then
 * serialises the whole level to a file for a harness to load. SpringOf and ObjectOf look objects
 * up by id in the loaded harness's builder.
 */
#pragma once

// Levels with springs for the tests, written in pixels: a floor whose top is at y 100, springs of
// the sample levels' shape (a sticky sensor mouth and two slanted "base" walls forming a cup whose
// walls hold a 24-pixel creature 40 pixels up the axis), the hero and round test objects.

#include "tests/level/running/RunningFixture.h"
#include "tests/support/LevelSource.h"

#include "objects/springs/SpringBodyClip.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test {

// Items appear in the source in the order the builder calls are made.
class SpringLevel {
public:
    // A spring standing at (x, y) pixels; attributes are added to its config.
    SpringLevel& Spring(const std::string& id, float x, float y, float scale = 1.0f,
                        const std::string& view = "McSpringView_5", const Attributes& extra = {}) {
        // A spring has three fixtures. Shape 0 is a sticky rectangle from 10 to 90 pixels up the
        // axis, and shapes 1 and 2 are mirror-image slanted walls keyed "base". Every vertex is
        // multiplied by scale, so scale 0.8 shrinks the whole cup.
        std::ostringstream item;
        item << Point("position", x, y) << "<shapes __type__=\"NSMutableArray\">"
             << Shape(0, {{-30, 10}, {30, 10}, {30, 90}, {-30, 90}}, "sticky", scale)
             << Shape(1, {{-2, 8.76f}, {-40, 46.76f}, {-44.24f, 42.52f}, {-6.24f, 4.52f}}, "base", scale)
             << Shape(2, {{2, 8.76f}, {40, 46.76f}, {44.24f, 42.52f}, {6.24f, 4.52f}}, "base", scale)
             << "</shapes><config __type__=\"NSMutableDictionary\" type=\"body\" id=\"" << id
             << "\" clipType=\"SpringBodyClip\"";
        // An empty view leaves out viewType entirely; the load-failure test relies on this.
        if (!view.empty())
            item << " viewType=\"" << view << "\"";
        // The scale point is written with pixels=false, so a scale of 0.8 stays 0.8 instead of
        // becoming 0.8/30.
        item << " z=\"2\"" << Text(extra) << ">" << Point("scale", scale, scale, false) << "</config>";
        source_.Add({"", item.str()});
        return *this;
    }
    // The hero, 24 pixels round, at (x, y) pixels.
    SpringLevel& Hero(float x, float y) {
        return Circle("hero", x, y, 24, {{"dynamic", "true"}, {"clipType", "HeroBodyClip"}});
    }
    // The config element is attached to a circle that LevelSource places and sizes from pixels.
    SpringLevel& Circle(const std::string& id, float x, float y, float radius, const Attributes& config) {
        std::ostringstream element;
        element << "<config __type__=\"NSMutableDictionary\" type=\"circle\" id=\"" << id << "\""
                << Text(config) << "/>";
        source_.Add(LevelSource::PixelCircle(x, y, radius, element.str()));
        return *this;
    }
    SpringLevel& Box(const std::string& id, float x, float y, float halfWidth, float halfHeight,
                     const Attributes& config) {
        std::ostringstream item;
        // The four corners are centred on the position. Half sizes are in pixels, because Point
        // divides them by 30 like the position.
        item << Point("position", x, y) << "<vertices __type__=\"NSMutableArray\">"
             << Point("__0", -halfWidth, -halfHeight) << Point("__1", halfWidth, -halfHeight)
             << Point("__2", halfWidth, halfHeight) << Point("__3", -halfWidth, halfHeight) << "</vertices>"
             << "<config __type__=\"NSMutableDictionary\" type=\"polygon\" id=\"" << id << "\""
             << Text(config) << "/>";
        source_.Add({"", item.str()});
        return *this;
    }

    std::string Write(const std::filesystem::path& dir, const std::string& name) const {
        return source_.Write(dir, name);
    }

private:
    // A vertex in unscaled pixels, before the spring's scale and the unit conversion are applied.
    struct Pixel {
        float X, Y;
    };
    // Pixels into physics units, unless told not to.
    static std::string Point(const std::string& tag, float x, float y, bool pixels = true) {
        // For example, x = 400 pixels is written as 13.333 units.
        const float k = pixels ? 1.0f / 30.0f : 1.0f;
        return LevelSource::Point(tag, x * k, y * k);
    }
    static std::string Shape(int index, const std::vector<Pixel>& vertices, const std::string& key,
                             float scale) {
        std::ostringstream text;
        // Each fixture becomes the entry "__index" at local position zero, and the key becomes a
        // true flag in its fixtureConfig, for example sticky="true".
        text << "<__" << index << " __type__=\"NSMutableDictionary\">" << Point("position", 0, 0)
             << "<vertices __type__=\"NSMutableArray\">";
        for (std::size_t j = 0; j < vertices.size(); ++j)
            text << Point("__" + std::to_string(j), vertices[j].X * scale, vertices[j].Y * scale);
        text << "</vertices><config __type__=\"NSMutableDictionary\" type=\"polygon\"/>"
             << "<fixtureConfig __type__=\"NSMutableDictionary\" " << key << "=\"true\"/></__" << index
             << ">";
        return text.str();
    }
    static std::string Text(const Attributes& attributes) { return LevelSource::Text(attributes); }

    // The level is 1600 wide and 800 high, with a floor spanning its full width.
    LevelSource source_{1600, 800, LevelSource::PixelFloor(1600)};
};

// Returns null both when the id is absent and when the object is not a SpringBodyClip, since
// dynamic_pointer_cast yields null on a type mismatch.
inline std::shared_ptr<SpringBodyClip> SpringOf(LevelHarness& harness, const std::string& id) {
    auto found = harness.Level().Builder()->Objects().find(id);
    if (found == harness.Level().Builder()->Objects().end())
        return nullptr;
    return std::dynamic_pointer_cast<SpringBodyClip>(found->second);
}

// Like SpringOf but with no cast, so any body clip is returned.
inline std::shared_ptr<BodyClip> ObjectOf(LevelHarness& harness, const std::string& id) {
    auto found = harness.Level().Builder()->Objects().find(id);
    return found == harness.Level().Builder()->Objects().end() ? nullptr : found->second;
}

} // namespace lumbrix::test
