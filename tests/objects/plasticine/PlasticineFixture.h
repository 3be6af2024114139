#pragma once

// Levels with a plasticine ground for the tests: the ground from its outline, boxes that may carry
// "hasDust", a harness over the build folder's content, and reads of the ground's ring.

#include "world/BodyClipFactory.h"
#include "world/LumbrixBodyClip.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "level/LumbrixGame.h"
#include "game/headless/LevelHarness.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/Vectors.h"
#include "objects/plasticine/PlasticineBodyClip.h"
#include "objects/plasticine/PlasticineItem.h"
#include "objects/plasticine/PlasticinePartBodyClip.h"
#include "tests/support/TempFolder.h"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace lumbrix::test {

using PlasticineAttributes = std::vector<std::pair<std::string, std::string>>;

// A plain game object on its body, for what slides on the ground.
class PlasticineSlider : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;
};

// A level file written in a few lines; physics units.
class PlasticineLevel {
public:
    explicit PlasticineLevel(float width = 1066, float height = 640) : width_(width), height_(height) {}

    PlasticineLevel& Ground(const std::vector<tarvel2d::Vector2>& points, const std::string& id = "ground") {
        std::ostringstream item;
        item << "<points __type__=\"NSMutableArray\">";
        for (std::size_t i = 0; i < points.size(); ++i)
            item << Point("__" + std::to_string(i), points[i]);
        item << "</points><config __type__=\"NSMutableDictionary\" type=\"plasticine\" id=\"" << id
             << "\" clipType=\"PlasticineBodyClip\"/>";
        items_.push_back(item.str());
        return *this;
    }
    // Any text of an item (for broken grounds).
    PlasticineLevel& Raw(const std::string& item) {
        items_.push_back(item);
        return *this;
    }
    PlasticineLevel& Box(tarvel2d::Vector2 at, float half, const PlasticineAttributes& config) {
        std::ostringstream item;
        item << Point("position", at) << "<vertices __type__=\"NSMutableArray\">"
             << Point("__0", {-half, -half}) << Point("__1", {half, -half}) << Point("__2", {half, half})
             << Point("__3", {-half, half})
             << "</vertices><config __type__=\"NSMutableDictionary\" type=\"polygon\"";
        for (const auto& [key, value] : config)
            item << " " << key << "=\"" << value << "\"";
        item << "/>";
        items_.push_back(item.str());
        return *this;
    }
    // A circle of the radius (units) at the point, such as an energy.
    PlasticineLevel& Circle(tarvel2d::Vector2 at, float radius, const PlasticineAttributes& config) {
        std::ostringstream item;
        item << Point("position", at) << "<config __type__=\"NSMutableDictionary\" type=\"circle\"";
        for (const auto& [key, value] : config)
            item << " " << key << "=\"" << value << "\"";
        item << ">" << Point("scale", {1.0f, 1.0f}) << "</config>";
        items_.push_back(item.str());
        radii_.push_back({items_.size() - 1, radius});
        return *this;
    }
    std::string Write(const std::filesystem::path& dir, const std::string& name) const {
        const std::filesystem::path path = dir / name;
        std::ofstream file(path);
        file << "<level __type__=\"Level\"><items __type__=\"NSMutableArray\"><__0 "
                "__type__=\"NSMutableDictionary\"><children __type__=\"NSMutableArray\">";
        for (std::size_t i = 0; i < items_.size(); ++i) {
            file << "<__" << i << " __type__=\"NSMutableDictionary\"";
            for (const auto& [index, radius] : radii_)
                if (index == i)
                    file << " radius=\"" << radius << "\"";
            file << ">" << items_[i] << "</__" << i << ">";
        }
        file << "</children></__0></items><levelProperties __type__=\"NSMutableDictionary\" width=\""
             << width_ << "\" height=\"" << height_
             << "\"><backgrounds __type__=\"NSMutableArray\"/></levelProperties></level>";
        return path.string();
    }

private:
    static std::string Point(const std::string& tag, tarvel2d::Vector2 p) {
        std::ostringstream text;
        text << "<" << tag << " __type__=\"FlashPoint\" x=\"" << p.X << "\" y=\"" << p.Y << "\"/>";
        return text.str();
    }

    float width_;
    float height_;
    std::vector<std::string> items_;
    std::vector<std::pair<std::size_t, float>> radii_;
};

// A strip 16 units long and 1.8 high in 60 segments. Items 0 to 20 lie flat on top (y 10, x 2
// to 14, 4/7 each) facing up; 21 to 32 turn down the right end; 33 to 46 lie flat along the
// bottom (y 8.2) facing down; 47 to 59 turn up the left end, where the ring's seam is.
inline std::vector<tarvel2d::Vector2> StripOutline() {
    return {{4, 10}, {8, 10}, {12, 10}, {16, 10}, {16, 8.2f}, {9, 8.2f}, {0, 8.2f}, {0, 10}};
}

class PlasticineTest : public ::testing::Test {
protected:
    void SetUp() override {
        BodyClipFactory::Register("PlasticineSlider", [](LevelBuilderBase& builder, const PhysicsItem& item,
                                                         std::shared_ptr<tarvel2d::Node> view,
                                                         std::shared_ptr<Hashtable> config) {
            return std::static_pointer_cast<BodyClip>(BodyClip::Make<PlasticineSlider>(
                &builder, item.AsBody(), std::move(view), std::move(config)));
        });
    }
    void TearDown() override {
        harness_.reset();
        BodyClipFactory::Register("PlasticineSlider", {});
    }

    void Open(const PlasticineLevel& level, float frameTime = 1.0f / 60.0f,
              std::optional<int32_t> chapter = {}) {
        harness_.reset();
        LevelHarness::Options options;
        options.File = level.Write(folder_.Path(), "level1040iPhone.xml");
        options.FrameTime = frameTime;
        options.Chapter = chapter;
        options.BaseFolder = LUMBRIX_BUILD_DIR;
        harness_ = std::make_unique<LevelHarness>(options);
        harness_->Load();
    }
    LumbrixGame& Level() { return harness_->Level(); }
    LumbrixLevelBuilder& Builder() { return *Level().GameBuilder(); }
    std::shared_ptr<PlasticineBodyClip> Ground(const std::string& id = "ground") {
        return std::dynamic_pointer_cast<PlasticineBodyClip>(Builder().Objects().at(id));
    }
    // The ring from the head.
    std::vector<PlasticineItem*> Items(const std::string& id = "ground") {
        std::vector<PlasticineItem*> items;
        PlasticineItem* head = &Ground(id)->Head();
        PlasticineItem* item = head;
        do {
            items.push_back(item);
            item = item->Next();
        } while (item != head);
        return items;
    }
    static tarvel2d::Vector2 At(const PlasticineItem& item) {
        return ToVector2(item.Part().Body()->GetPosition());
    }
    // A point just inside the item's surface, level pixels: the segment under it takes a touch there.
    static tarvel2d::Vector2 PressPoint(const PlasticineItem& item) {
        return item.Part().WorldPoint(0.0f, 0.3f) / Box2DConfig::DefaultConfig().Scale;
    }
    std::vector<std::string> Frames(int count) {
        std::vector<std::string> events;
        for (int i = 0; i < count; ++i) {
            harness_->Step();
            for (std::string& event : harness_->TakeEvents())
                events.push_back(std::move(event));
        }
        return events;
    }
    static std::vector<std::string> Containing(const std::vector<std::string>& events,
                                               const std::string& text) {
        std::vector<std::string> found;
        for (const std::string& event : events)
            if (event.find(text) != std::string::npos)
                found.push_back(event);
        return found;
    }

    TempFolder folder_;
    std::unique_ptr<LevelHarness> harness_;
};

} // namespace lumbrix::test
