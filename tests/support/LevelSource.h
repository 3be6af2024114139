#pragma once

// The level document the test fixtures write: one layer whose children are the floor and then the
// items in the order given, and the level's size. Each fixture builds its own items' XML; this
// writes them out.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace lumbrix::test {

class LevelSource {
public:
    // One child: the attributes on its own element (a circle's radius rides there) and its inner XML.
    struct Item {
        std::string Attributes;
        std::string Body;
    };

    // A FlashPoint element with the values as given.
    static std::string Point(const std::string& tag, float x, float y) {
        std::ostringstream text;
        text << "<" << tag << " __type__=\"FlashPoint\" x=\"" << x << "\" y=\"" << y << "\"/>";
        return text.str();
    }
    // A FlashPoint element from pixels, written in physics units (30 pixels a unit).
    static std::string PixelPoint(const std::string& tag, float x, float y) {
        return Point(tag, x / 30.0f, y / 30.0f);
    }
    // The attributes as XML, each after a space.
    static std::string Text(const std::vector<std::pair<std::string, std::string>>& attributes) {
        std::string text;
        for (const auto& [key, value] : attributes)
            text += " " + key + "=\"" + value + "\"";
        return text;
    }
    // A floor box of the half sizes around (x, y); points already in physics units.
    static Item Floor(float x, float y, float halfWidth, float halfHeight) {
        return FloorOf(Point("position", x, y), Point("__0", -halfWidth, -halfHeight),
                       Point("__1", halfWidth, -halfHeight), Point("__2", halfWidth, halfHeight),
                       Point("__3", -halfWidth, halfHeight));
    }
    // A floor 100 pixels deep across a level width pixels wide, its top at y 100 pixels.
    static Item PixelFloor(float width) {
        return FloorOf(PixelPoint("position", width / 2, 50), PixelPoint("__0", -width / 2, -50),
                       PixelPoint("__1", width / 2, -50), PixelPoint("__2", width / 2, 50),
                       PixelPoint("__3", -width / 2, 50));
    }

    // A circle of radius pixels at (x, y) pixels, with its config element as given.
    static Item PixelCircle(float x, float y, float radius, const std::string& config) {
        std::ostringstream attributes;
        attributes << " radius=\"" << radius / 30.0f << "\"";
        return {attributes.str(), PixelPoint("position", x, y) + config};
    }

    LevelSource(float width, float height, Item floor)
        : width_(width), height_(height), floor_(std::move(floor)) {}

    LevelSource& Add(Item item) {
        items_.push_back(std::move(item));
        return *this;
    }
    void SetSize(float width, float height) {
        width_ = width;
        height_ = height;
    }
    void SetFloor(Item floor) { floor_ = std::move(floor); }
    // The backgrounds' inner XML; without it the element is written empty and closed at once.
    void SetBackgrounds(std::string xml) { backgrounds_ = std::move(xml); }

    // Writes the level as dir/name and returns the path.
    std::string Write(const std::filesystem::path& dir, const std::string& name) const {
        const std::filesystem::path path = dir / name;
        std::ofstream file(path);
        file << "<level __type__=\"Level\"><items __type__=\"NSMutableArray\"><__0 "
                "__type__=\"NSMutableDictionary\"><children __type__=\"NSMutableArray\">";
        WriteItem(file, 0, floor_);
        for (std::size_t i = 0; i < items_.size(); ++i)
            WriteItem(file, i + 1, items_[i]);
        file << "</children></__0></items><levelProperties __type__=\"NSMutableDictionary\" width=\""
             << width_ << "\" height=\"" << height_ << "\"><backgrounds __type__=\"NSMutableArray\"";
        if (backgrounds_)
            file << ">" << *backgrounds_ << "</backgrounds>";
        else
            file << "/>";
        file << "</levelProperties></level>";
        return path.string();
    }

private:
    static Item FloorOf(const std::string& position, const std::string& a, const std::string& b,
                        const std::string& c, const std::string& d) {
        return {"",
                position + "<vertices __type__=\"NSMutableArray\">" + a + b + c + d +
                    "</vertices><config __type__=\"NSMutableDictionary\" type=\"polygon\" id=\"floor\"/>"};
    }
    static void WriteItem(std::ostream& file, std::size_t index, const Item& item) {
        file << "<__" << index << " __type__=\"NSMutableDictionary\"" << item.Attributes << ">" << item.Body
             << "</__" << index << ">";
    }

    float width_;
    float height_;
    Item floor_;
    std::optional<std::string> backgrounds_;
    std::vector<Item> items_;
};

} // namespace lumbrix::test
