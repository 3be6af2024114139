#pragma once

// Levels with draggable devices for the tests, written in pixels: a floor whose top is at y 100 and
// devices whose body is a 160 by 40 platform with a round handle 30 pixels below its origin, and
// rotators 60 pixels round.

#include "tests/level/running/RunningFixture.h"
#include "tests/support/LevelSource.h"

#include "objects/devices/DragableBodyClip.h"
#include "objects/devices/RotatorBodyClip.h"
#include "objects/devices/RoundDragBodyClip.h"

#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test {

class DeviceLevel {
public:
    // A draggable of the class at (x, y) pixels; "scaleX" and "rotation" unless left out.
    DeviceLevel& Device(const std::string& clipType, const std::string& id, float x, float y,
                        const Attributes& config = {{"scaleX", "1"}, {"rotation", "0"}}, bool handle = true) {
        std::ostringstream item;
        item << Point("position", x, y) << "<shapes __type__=\"NSMutableArray\">"
             << "<__0 __type__=\"NSMutableDictionary\">" << Point("position", 0, 0)
             << "<vertices __type__=\"NSMutableArray\">" << Point("__0", -80, -20) << Point("__1", 80, -20)
             << Point("__2", 80, 20) << Point("__3", -80, 20)
             << "</vertices><config __type__=\"NSMutableDictionary\" type=\"polygon\"/></__0>";
        if (handle)
            item << "<__1 __type__=\"NSMutableDictionary\" radius=\"" << 20.0f / 30.0f << "\">"
                 << Point("position", 0, -30)
                 << "<config __type__=\"NSMutableDictionary\" type=\"circle\"/></__1>";
        item << "</shapes><config __type__=\"NSMutableDictionary\" type=\"body\" id=\"" << id
             << "\" clipType=\"" << clipType << "\"" << Text(config) << "/>";
        source_.Add({"", item.str()});
        return *this;
    }
    // A sticky body: a 10-pixel circle at its origin.
    DeviceLevel& Sticky(const std::string& id, float x, float y) {
        std::ostringstream item;
        item << Point("position", x, y) << "<shapes __type__=\"NSMutableArray\">"
             << "<__0 __type__=\"NSMutableDictionary\" radius=\"" << 10.0f / 30.0f << "\">"
             << Point("position", 0, 0)
             << "<config __type__=\"NSMutableDictionary\" type=\"circle\"/></__0></shapes>"
             << "<config __type__=\"NSMutableDictionary\" type=\"body\" id=\"" << id
             << "\" clipType=\"StickyBodyClip\"/>";
        source_.Add({"", item.str()});
        return *this;
    }
    // A rotator, a circle 60 pixels round, at (x, y) pixels; its view scale is written unless it is 0.
    DeviceLevel& Rotator(const std::string& id, float x, float y, float scale = 1.0f) {
        std::ostringstream item;
        item << Point("position", x, y) << "<config __type__=\"NSMutableDictionary\" type=\"circle\" id=\""
             << id << "\" clipType=\"RotatorBodyClip\">";
        if (scale != 0.0f)
            item << Point("scale", scale * 30.0f, scale * 30.0f);
        item << "</config>";
        source_.Add({" radius=\"2\"", item.str()});
        return *this;
    }
    // A dynamic ball, radius pixels round, at (x, y) pixels.
    DeviceLevel& Ball(const std::string& id, float x, float y, float radius) {
        std::ostringstream element;
        element << "<config __type__=\"NSMutableDictionary\" type=\"circle\" id=\"" << id
                << "\" dynamic=\"true\"/>";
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
    static std::string Text(const Attributes& attributes) { return LevelSource::Text(attributes); }

    LevelSource source_{1600, 800, LevelSource::PixelFloor(1600)};
};

template <class T> std::shared_ptr<T> DeviceOf(LevelHarness& harness, const std::string& id) {
    auto found = harness.Level().Builder()->Objects().find(id);
    if (found == harness.Level().Builder()->Objects().end())
        return nullptr;
    return std::dynamic_pointer_cast<T>(found->second);
}

} // namespace lumbrix::test
