/*
 * Maps each resource kind to its type name for error messages, and tests a loaded resource against
 * a kind with dynamic_cast.
 */
#include "engine/content/ResourceKind.h"

namespace tarvel2d {

const char* ResourceKindName(ResourceKind kind) {
    switch (kind) {
    case ResourceKind::SpriteData:
        return "SpriteData";
    case ResourceKind::MovieClipData:
        return "MovieClipData";
    case ResourceKind::AnimationData:
        return "AnimationData";
    }
    // Reached only for a value outside the enumerators, such as one cast from an int.
    return "?";
}

bool ResourceFits(ResourceKind kind, const IConfig* resource) {
    switch (kind) {
    case ResourceKind::SpriteData:
        return dynamic_cast<const ISpriteData*>(resource) != nullptr;
    case ResourceKind::MovieClipData:
        return dynamic_cast<const IMovieClipData*>(resource) != nullptr;
    case ResourceKind::AnimationData:
        return dynamic_cast<const AnimationData*>(resource) != nullptr;
    }
    return false;
}

} // namespace tarvel2d
