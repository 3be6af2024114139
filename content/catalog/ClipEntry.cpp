/*
 * Makes display nodes for catalog rows: sprite and movie clip rows are loaded by path through the
 * running game, and generated rows run their stored factory. Every load goes through Game(), which
 * throws InvalidOperationException when no game instance exists, so nodes can only be made while
 * the game runs.
 */
#include "content/catalog/ClipEntry.h"

#include "engine/Tarvel2DGame.h"
#include "engine/animation/MovieClip.h"
#include "engine/content/AnimationData.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Exceptions.h"

namespace lumbrix {

namespace {

// Checked on every load, so the game instance is never cached.
tarvel2d::Tarvel2DGame& Game() {
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    if (game == nullptr)
        throw tarvel2d::InvalidOperationException("Clips are loaded through the game, which is not running.");
    return *game;
}

} // namespace

ClipEntry::ClipEntry(std::string path, ClipKind kind, NodeFactory factory)
    : path_(std::move(path)), kind_(kind), factory_(std::move(factory)) {}

std::shared_ptr<tarvel2d::Node> ClipEntry::Create() const {
    switch (kind_) {
    case ClipKind::Sprite:
        return NewSprite(path_);
    case ClipKind::MovieClip:
        return NewMovieClip(path_);
    case ClipKind::Generated:
        // An empty factory is reported with the row's path here instead of being called, which
        // would throw std::bad_function_call.
        if (!factory_)
            throw tarvel2d::InvalidOperationException("The generated clip " + path_ + " has no factory.");
        return factory_();
    }
    // Reached only for a value outside the three enumerators, such as an integer cast to ClipKind;
    // the message shows that number.
    throw tarvel2d::InvalidOperationException("Unknown clip kind " +
                                              std::to_string(static_cast<int32_t>(kind_)) + ".");
}

std::shared_ptr<tarvel2d::Sprite> ClipEntry::NewSprite(const std::string& path) {
    return std::make_shared<tarvel2d::Sprite>(Game().LoadResource<tarvel2d::ISpriteData>(path));
}

std::shared_ptr<tarvel2d::MovieClip> ClipEntry::NewMovieClip(const std::string& path) {
    return std::make_shared<tarvel2d::MovieClip>(Game().LoadResource<tarvel2d::IMovieClipData>(path));
}

std::shared_ptr<const tarvel2d::AnimationData> ClipEntry::LoadKeyframes(const std::string& path) {
    return Game().LoadResource<tarvel2d::AnimationData>(path);
}

} // namespace lumbrix
