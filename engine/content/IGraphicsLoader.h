#pragma once

#include <memory>
#include <string>

#include "engine/content/ResourceKind.h"
#include "engine/util/Callback.h"

namespace tarvel2d {

// Raised with the resource name and the resource for every resource a file read produces.
using ResourceLoadedHandler = Callback<const std::string&, const std::shared_ptr<IConfig>&>;

// Yields sprite data, movie-clip data and animation data by resource name ("group/item").
class IGraphicsLoader {
public:
    virtual ~IGraphicsLoader() = default;

    virtual std::shared_ptr<IConfig> LoadResource(ResourceKind kind, const std::string& name) = 0;

    // The resource named name as T (ISpriteData, SpriteData, IMovieClipData, MovieClipData or
    // AnimationData); a resource of another kind is an InvalidCastException.
    template <typename T> std::shared_ptr<T> Load(const std::string& name) {
        return ResourceAs<T>(LoadResource(ResourceKindOf<T>::value, name));
    }

    // Remove takes a copy of the handler that was added.
    virtual void AddResourceLoaded(ResourceLoadedHandler handler) = 0;
    virtual void RemoveResourceLoaded(const ResourceLoadedHandler& handler) = 0;

    virtual float PrefferedScaleFactor() const = 0;
    virtual void SetPrefferedScaleFactor(float scale) = 0;
    // Whether a failed scaled load is retried at the default scale.
    virtual bool FallbackToDefaultScaleFactor() const = 0;
    virtual void SetFallbackToDefaultScaleFactor(bool value) = 0;
    virtual void SetGraphicsRootDirectory(const std::string& root) = 0;
};

} // namespace tarvel2d
