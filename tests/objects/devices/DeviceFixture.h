#pragma once

// Levels with draggable devices for the tests, written in pixels: a floor whose top is at y 100 and
// devices whose body is a 160 by 40 platform with a round handle 30 pixels below its origin, and
// rotators 60 pixels round.

#include "tests/level/running/RunningFixture.h"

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
        items_.push_back({"", item.str()});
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
        items_.push_back({"", item.str()});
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
        items_.push_back({" radius=\"2\"", item.str()});
        return *this;
    }
    // A dynamic ball, radius pixels round, at (x, y) pixels.
    DeviceLevel& Ball(const std::string& id, float x, float y, float radius) {
        std::ostringstream item;
        item << Point("position", x, y) << "<config __type__=\"NSMutableDictionary\" type=\"circle\" id=\""
             << id << "\" dynamic=\"true\"/>";
        std::ostringstream radiusText;
        radiusText << " radius=\"" << radius / 30.0f << "\"";
        items_.push_back({radiusText.str(), item.str()});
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
    static std::string Text(const Attributes& attributes) {
        std::string text;
        for (const auto& [key, value] : attributes)
            text += " " + key + "=\"" + value + "\"";
        return text;
    }

    std::vector<Item> items_;
};

template <class T> std::shared_ptr<T> DeviceOf(LevelHarness& harness, const std::string& id) {
    auto found = harness.Level().Builder()->Objects().find(id);
    if (found == harness.Level().Builder()->Objects().end())
        return nullptr;
    return std::dynamic_pointer_cast<T>(found->second);
}

} // namespace lumbrix::test
