/*
 * Wraps an IGraphicsLoader and caches every resource the base loader announces through its
 * ResourceLoaded event, in one map for texture node data and one for everything else. LoadResource
 * turns backslashes into slashes in the name and serves hits from the cache. On a hit it reloads a
 * disposed texture and touches the content manager, so scope tracking sees the use. Misses go to
 * the base loader, whose announcement then fills the cache and is passed on to this cache's own
 * subscribers. Changing the preferred scale empties only the texture map.
 */
#include "engine/content/SpriteLoaderCache.h"

#include <algorithm>

#include "engine/content/IContentServices.h"
#include "engine/content/TarvelContentManager.h"
#include "engine/graphics/ITexture.h"

namespace tarvel2d {

SpriteLoaderCache::SpriteLoaderCache(std::shared_ptr<IGraphicsLoader> baseLoader,
                                     TarvelContentManager* contentManager)
    : baseLoader_(std::move(baseLoader)), contentManager_(contentManager) {
    // The check runs before subscribing, and the destructor dereferences baseLoader_ without
    // checking it.
    if (!baseLoader_)
        throw ArgumentNullException("baseLoader");
    // The handler is kept in a member so the destructor can hand the same object back to
    // RemoveResourceLoaded. The lambda captures this, so the subscription must be removed before
    // the object goes away.
    subscription_ =
        ResourceLoadedHandler([this](const std::string& name, const std::shared_ptr<IConfig>& resource) {
            BaseLoaderOnResourceLoaded(name, resource);
        });
    baseLoader_->AddResourceLoaded(subscription_);
}

SpriteLoaderCache::~SpriteLoaderCache() {
    baseLoader_->RemoveResourceLoaded(subscription_);
}

TarvelContentManager* SpriteLoaderCache::TouchableManager() const {
    if (contentManager_ != nullptr)
        return contentManager_;
    IContentServices* game = IContentServices::Current();
    return game != nullptr ? game->ControllerContent() : nullptr;
}

TarvelContentManager& SpriteLoaderCache::ContentManager() const {
    return TarvelContentManager::GivenOrGame(contentManager_);
}

std::shared_ptr<IConfig> SpriteLoaderCache::LoadResource(ResourceKind kind, const std::string& name) {
    std::string key = name;
    // For example, "ui\\button" and "ui/button" share one entry, and a miss is forwarded under the
    // slash form.
    std::replace(key.begin(), key.end(), '\\', '/');
    auto& cache = IsTextureKind(kind) ? textureData_ : otherResources_;
    if (auto found = cache.find(key); found != cache.end()) {
        // A hit stored under this key for a resource of another kind throws, rather than handing
        // the caller an object of the wrong type.
        if (!ResourceFits(kind, found->second.get()))
            throw InvalidCastException(std::string("Unable to cast the resource to ") +
                                       ResourceKindName(kind) + ".");
        RefreshTexture(found->second);
        // The touch needs no running game: without a manager it is skipped. RefreshTexture's
        // ContentManager() would throw instead, but only when a texture actually needs reloading.
        if (auto* textureData = dynamic_cast<ITextureNodeData*>(found->second.get()))
            if (TarvelContentManager* manager = TouchableManager())
                manager->Touch(textureData->TextureName());
        return found->second;
    }
    // The result is not stored here. The base loader's announcement, handled in
    // BaseLoaderOnResourceLoaded, is what fills the cache.
    return baseLoader_->LoadResource(kind, key);
}

void SpriteLoaderCache::RefreshTexture(const std::shared_ptr<IConfig>& data) const {
    auto* textureData = dynamic_cast<ITextureNodeData*>(data.get());
    if (textureData == nullptr)
        return;
    std::shared_ptr<ITexture> texture = textureData->Texture();
    // A null texture, or one that is still live, needs nothing.
    if (!texture || !texture->IsDisposed())
        return;
    // ReloadAtlasImage reuses the on-demand flag and the atlas size remembered from the first
    // load.
    std::shared_ptr<ITexture> reloaded = ContentManager().ReloadAtlasImage(textureData->TextureName());
    // Only SpriteData and MovieClipData receive the reloaded texture. Other ITextureNodeData types
    // keep the disposed one.
    if (auto* sprite = dynamic_cast<SpriteData*>(data.get()))
        sprite->SetTexture(std::move(reloaded));
    else if (auto* clip = dynamic_cast<MovieClipData*>(data.get()))
        clip->SetTexture(std::move(reloaded));
}

void SpriteLoaderCache::BaseLoaderOnResourceLoaded(const std::string& name,
                                                   const std::shared_ptr<IConfig>& resource) {
    // The map is chosen by the resource's runtime type, not by a ResourceKind as in LoadResource.
    auto& cache = dynamic_cast<ITextureNodeData*>(resource.get()) != nullptr ? textureData_ : otherResources_;
    // With the fallback on, a default-scale resource must not replace a scaled one already cached.
    if (cache.contains(name) && FallbackToDefaultScaleFactor())
        return;
    // With the fallback off, a later announcement under the same name replaces the cached one.
    cache[name] = resource;
    // Iterating over a copy lets a handler add or remove subscribers during dispatch without
    // invalidating the loop.
    auto handlers = resourceLoaded_;
    for (const auto& handler : handlers)
        handler(name, resource);
}

void SpriteLoaderCache::AddResourceLoaded(ResourceLoadedHandler handler) {
    resourceLoaded_.push_back(std::move(handler));
}

void SpriteLoaderCache::RemoveResourceLoaded(const ResourceLoadedHandler& handler) {
    // Only the first equal handler is removed, so a handler added twice needs two removals.
    auto found = std::find(resourceLoaded_.begin(), resourceLoaded_.end(), handler);
    if (found != resourceLoaded_.end())
        resourceLoaded_.erase(found);
}

void SpriteLoaderCache::SetPrefferedScaleFactor(float scale) {
    // The comparison is exact: setting the same value again keeps the cached textures.
    if (scale == prefferedScaleFactor_)
        return;
    prefferedScaleFactor_ = scale;
    // Texture data cached at the old scale is dropped before the base loader is told, so the next
    // request reloads it at the new scale. Other resources stay cached.
    textureData_.clear();
    baseLoader_->SetPrefferedScaleFactor(scale);
}

} // namespace tarvel2d
