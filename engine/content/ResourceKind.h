#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "engine/content/AnimationData.h"
#include "engine/content/IConfig.h"
#include "engine/content/MovieClipData.h"
#include "engine/content/SpriteData.h"
#include "engine/util/Exceptions.h"

namespace tarvel2d {

// The kinds of resource a graphics loader yields. Sprite and clip data come from a group's atlas,
// animations from its "animations.xml".
enum class ResourceKind { SpriteData, MovieClipData, AnimationData };

template <typename T> struct ResourceKindOf;
template <>
struct ResourceKindOf<ISpriteData> : std::integral_constant<ResourceKind, ResourceKind::SpriteData> {};
template <>
struct ResourceKindOf<SpriteData> : std::integral_constant<ResourceKind, ResourceKind::SpriteData> {};
template <>
struct ResourceKindOf<IMovieClipData> : std::integral_constant<ResourceKind, ResourceKind::MovieClipData> {};
template <>
struct ResourceKindOf<MovieClipData> : std::integral_constant<ResourceKind, ResourceKind::MovieClipData> {};
template <>
struct ResourceKindOf<AnimationData> : std::integral_constant<ResourceKind, ResourceKind::AnimationData> {};

// Sprite and clip data carry a texture and live in the texture-data cache.
constexpr bool IsTextureKind(ResourceKind kind) {
    return kind != ResourceKind::AnimationData;
}

const char* ResourceKindName(ResourceKind kind);

// Whether a resource is of the kind asked for.
bool ResourceFits(ResourceKind kind, const IConfig* resource);

// The resource as T; a resource of another kind is an InvalidCastException.
template <typename T> std::shared_ptr<T> ResourceAs(const std::shared_ptr<IConfig>& resource) {
    auto typed = std::dynamic_pointer_cast<T>(resource);
    if (!typed)
        throw InvalidCastException(std::string("Unable to cast the resource to ") +
                                   ResourceKindName(ResourceKindOf<T>::value) + ".");
    return typed;
}

} // namespace tarvel2d
