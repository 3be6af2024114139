#pragma once

// Grass on the plasticine strip: a ground whose item may carry "disableFlyes", two boxes that
// serve as the bodies touching the grass, and reads of the tufts along the ring.

#include "objects/flies/FlyController.h"
#include "objects/grass/GrassController.h"
#include "objects/grass/WhiteGrassController.h"
#include "objects/grass/WindManager.h"
#include "objects/particles/Particle.h"
#include "objects/particles/ParticleSystem.h"
#include "tests/objects/plasticine/PlasticineFixture.h"

#include <optional>
#include <sstream>
#include <vector>

namespace lumbrix::test {

class GrassTest : public PlasticineTest {
protected:
    // The strip, with "disableFlyes" set to the text when given, and two boxes "a" and "b" well away
    // from it, which only lend their objects to reports; energies at the points (units), when given.
    void OpenStrip(std::optional<int32_t> chapter, std::optional<std::string> disableFlyes = {},
                   const std::vector<tarvel2d::Vector2>& energies = {}) {
        std::ostringstream item;
        item << "<points __type__=\"NSMutableArray\">";
        const auto outline = StripOutline();
        for (std::size_t i = 0; i < outline.size(); ++i)
            item << "<__" << i << " __type__=\"FlashPoint\" x=\"" << outline[i].X << "\" y=\"" << outline[i].Y
                 << "\"/>";
        item << "</points><config __type__=\"NSMutableDictionary\" type=\"plasticine\" id=\"ground\" "
                "clipType=\"PlasticineBodyClip\"";
        if (disableFlyes)
            item << " disableFlyes=\"" << *disableFlyes << "\"";
        item << "/>";
        PlasticineLevel level;
        level.Raw(item.str());
        level.Box({25, 18}, 0.3f, {{"id", "a"}, {"clipType", "PlasticineSlider"}});
        level.Box({30, 18}, 0.3f, {{"id", "b"}, {"clipType", "PlasticineSlider"}});
        for (std::size_t i = 0; i < energies.size(); ++i)
            level.Circle(energies[i], 0.9f,
                         {{"id", "energy" + std::to_string(i)}, {"sensor", "true"}, {"clipType", "EnergyBodyClip"},
                          {"viewType", "McEnergyView"}});
        Open(level, 1.0f / 30.0f, chapter);
    }
    std::shared_ptr<GrassController> Tuft(std::size_t index) {
        return std::dynamic_pointer_cast<GrassController>(Items()[index]->Part().Grass());
    }
    std::shared_ptr<BodyClip> Object(const std::string& id) { return Builder().Objects().at(id); }
    // A flat top item with a tuft, the nearest to the middle of the strip.
    std::size_t GrassyMiddle() {
        for (std::size_t d = 0; d <= 10; ++d) {
            if (Tuft(10 + d))
                return 10 + d;
            if (Tuft(10 - d))
                return 10 - d;
        }
        return 10;
    }
};

} // namespace lumbrix::test
