/*
 * Loads the menu planets' art by content path and turns any failed load into an empty object.
 * SpriteData asks the running game for sprite data, Sprite wraps that data or makes a blank
 * sprite, and Clip goes through the clip factory. A missing game instance, a null result and a
 * thrown std::exception all end in Missing, which traces each name only on its first failure.
 */
#include "flow/menu/planets/PlanetArt.h"

#include "content/ClipFactory.h"
#include "content/trace/DiagnosticTrace.h"
#include "engine/Tarvel2DGame.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <exception>
#include <set>

namespace lumbrix {

void PlanetArt::Missing(const std::string& name) {
    // The set is static, so it is shared by every caller for the life of the program; insert's
    // second member is false for a name already traced.
    static std::set<std::string> traced;
    if (traced.insert(name).second)
        DiagnosticTrace::Write("Cannot find " + name);
}

std::shared_ptr<const tarvel2d::ISpriteData> PlanetArt::SpriteData(const std::string& name) {
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    if (game != nullptr) {
        try {
            // A thrown std::exception is swallowed and treated like a null result, so a missing
            // pack entry does not stop the menu.
            if (std::shared_ptr<tarvel2d::ISpriteData> data = game->LoadSpriteData(name))
                return data;
        } catch (const std::exception&) {
        }
    }
    Missing(name);
    return nullptr;
}

std::shared_ptr<tarvel2d::Sprite> PlanetArt::Sprite(const std::string& name) {
    if (std::shared_ptr<const tarvel2d::ISpriteData> data = SpriteData(name))
        return std::make_shared<tarvel2d::Sprite>(data);
    // A sprite without data, so callers can still add, place and scale it.
    return std::make_shared<tarvel2d::Sprite>();
}

std::shared_ptr<tarvel2d::Node> PlanetArt::Clip(const std::string& name) {
    try {
        if (std::shared_ptr<tarvel2d::Node> node = ClipFactory::Create(name))
            return node;
    } catch (const std::exception&) {
    }
    Missing(name);
    // An empty node takes the clip's place in the scene.
    return std::make_shared<tarvel2d::Node>();
}

} // namespace lumbrix
