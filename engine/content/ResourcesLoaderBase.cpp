#include "engine/content/ResourcesLoaderBase.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "engine/content/AnimationDeserializer.h"
#include "engine/content/ContentUtil.h"
#include "engine/content/FrameNotFoundException.h"
#include "engine/content/MovieClipData.h"
#include "engine/content/SpriteData.h"
#include "engine/content/TarvelContentManager.h"
#include "engine/graphics/ITexture.h"
#include "engine/util/EngineLog.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"

namespace tarvel2d {

namespace {

const char* const ContentCategory = "Lumbrix.Content";

// Joins path parts with '/': empty parts are skipped and a rooted part replaces what came before.
std::string CombinePaths(std::initializer_list<std::string_view> parts) {
    std::string result;
    for (std::string_view part : parts) {
        if (part.empty())
            continue;
        // ("/data", "gfx", "menu/x.json") gives "/data/gfx/menu/x.json"; ("res", "", "/abs/x")
        // gives "/abs/x", because the rooted part replaces what came before.
        if (part.front() == '/' || result.empty())
            result = part;
        else if (result.back() == '/')
            result += part;
        else
            (result += '/') += part;
    }
    return result;
}

} // namespace

ResourcesLoaderBase::ResourcesLoaderBase(TarvelContentManager* contentManager)
    : contentManager_(contentManager) {
    // Only the animation deserializer is registered, so DeserializerFor throws for the other
    // kinds.
    deserializers_[ResourceKind::AnimationData] = std::make_shared<AnimationDeserializer>();
}

const std::shared_ptr<IGraphicsDeserializer>& ResourcesLoaderBase::AnimationDeserializerInstance() const {
    return deserializers_.at(ResourceKind::AnimationData);
}

IGraphicsDeserializer& ResourcesLoaderBase::DeserializerFor(ResourceKind kind) const {
    auto found = deserializers_.find(kind);
    if (found == deserializers_.end())
        throw KeyNotFoundException(std::string("The given key '") + ResourceKindName(kind) +
                                   "' was not present in the dictionary.");
    return *found->second;
}

TarvelContentManager& ResourcesLoaderBase::ContentManager() const {
    // Resolved on every call, so a manager set later, or the game's manager, is picked up.
    return TarvelContentManager::GivenOrGame(contentManager_);
}

void ResourcesLoaderBase::SetPrefferedScaleFactor(float scale) {
    // An unchanged scale leaves the suffix as it is; scale 1 clears it, and that turns the
    // fallback off, because the fallback needs a suffix.
    if (scale == prefferedScaleFactor_)
        return;
    prefferedScaleFactor_ = scale;
    if (scale == 1.0f)
        resourceSuffix_.reset();
    else
        resourceSuffix_ = ContentUtil::GetResourcesSuffix(scale);
}

void ResourcesLoaderBase::AddResourceLoaded(ResourceLoadedHandler handler) {
    resourceLoaded_.push_back(std::move(handler));
}

void ResourcesLoaderBase::RemoveResourceLoaded(const ResourceLoadedHandler& handler) {
    for (auto it = resourceLoaded_.begin(); it != resourceLoaded_.end(); ++it) {
        // Only the first equal handler is removed, so a handler added twice must be removed twice.
        if (*it == handler) {
            resourceLoaded_.erase(it);
            return;
        }
    }
}

void ResourcesLoaderBase::RaiseResourceLoaded(const std::string& name,
                                              const std::shared_ptr<IConfig>& resource) {
    // The loop runs over a copy, so a handler may add or remove handlers during the raise without
    // invalidating the iteration.
    auto handlers = resourceLoaded_;
    for (const auto& handler : handlers)
        handler(name, resource);
}

std::string ResourcesLoaderBase::GetFullPath(const std::string& path) const {
    return CombinePaths({ContentManager().RootDirectory(), graphicsRootDirectory_.value_or(""), path});
}

std::unique_ptr<std::istream> ResourcesLoaderBase::OpenFile(const std::string& path) const {
    return ContentManager().FileLoader().OpenFile(GetFullPath(path));
}

std::unique_ptr<pugi::xml_document> ResourcesLoaderBase::GetXml(const std::string& path) const {
    std::unique_ptr<std::istream> stream;
    try {
        stream = OpenFile(path);
    } catch (const FileNotFoundException&) {
        return nullptr;
    }
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_parse_result result = document->load(*stream);
    if (!result)
        throw FormatException(GetFullPath(path) + ": " + result.description() + " at offset " +
                              std::to_string(result.offset) + ".");
    return document;
}

std::shared_ptr<IConfig> ResourcesLoaderBase::LoadData(ResourceKind kind, const std::string& name,
                                                       const std::optional<std::string>& suffix) {
    std::string fileName = GetFileName(kind, name, suffix);
    std::unique_ptr<pugi::xml_document> document = GetXml(fileName);
    if (!document)
        throw FileNotFoundException(GetFullPath(fileName), GetFullPath(fileName));
    return ProcessXml(kind, name, *document);
}

std::shared_ptr<IConfig> ResourcesLoaderBase::LoadResource(ResourceKind kind, const std::string& name) {
    try {
        try {
            return LoadData(kind, name, resourceSuffix_);
        } catch (const InvalidDataException&) {
            throw;
        } catch (const nlohmann::json::parse_error&) {
            throw;
        } catch (const FrameNotFoundException& scaled) {
            if (!fallbackToDefaultScaleFactor_ || !resourceSuffix_)
                throw;
            // One line either way: the fallback's when the default atlas has the frame, else the
            // stand-in's naming both atlases.
            std::shared_ptr<IConfig> plain;
            try {
                plain = LoadData(kind, name, std::nullopt);
            } catch (const FrameNotFoundException& again) {
                // The merged atlas names, such as "menu/menu_x2.json or menu/menu.json", let the
                // outer handler write one line that names both files.
                throw FrameNotFoundException(scaled.Atlas() + " or " + again.Atlas(), again.Frame());
            }
            // Logged only after the default load has succeeded, so a miss at both scales writes
            // only the merged line.
            EngineLog::ResourceFallback(Log::For(ContentCategory), name, *resourceSuffix_, scaled);
            return plain;
        } catch (const std::exception& error) {
            if (!fallbackToDefaultScaleFactor_ || !resourceSuffix_)
                throw;
            EngineLog::ResourceFallback(Log::For(ContentCategory), name, *resourceSuffix_, error);
            return LoadData(kind, name, std::nullopt);
        }
    } catch (const FrameNotFoundException& missing) {
        EngineLog::FrameMissing(Log::For(ContentCategory), missing.Atlas(), missing.Frame());
        return StandIn(kind, name);
    } catch (const std::exception& error) {
        EngineLog::ResourceFailed(Log::For(ContentCategory), name, error);
        throw;
    }
}

std::shared_ptr<IConfig> ResourcesLoaderBase::StandIn(ResourceKind kind, const std::string& name) {
    // One pixel, not none: what fits a picture to the screen divides by its size.
    const std::string textureName = CombinePaths({graphicsRootDirectory_.value_or(""), name}) + " (no frame)";
    std::shared_ptr<ITexture> texture = ContentManager().LoadStandIn(textureName);
    const Rectangle pixel{0, 0, 1, 1};
    std::shared_ptr<IConfig> made;
    if (kind == ResourceKind::MovieClipData) {
        // The clip gets exactly one frame, the pixel with a zero offset, so code that indexes
        // frames from 0 finds one.
        auto clip = std::make_shared<MovieClipData>();
        clip->SetName(name);
        clip->SetTextureName(textureName);
        clip->SetTexture(std::move(texture));
        clip->SetAnchor({0.5f, 0.5f});
        clip->SetSize({1.0f, 1.0f});
        clip->SetFrames({FrameData{{}, pixel}});
        made = clip;
    } else {
        auto sprite = std::make_shared<SpriteData>();
        sprite->SetName(name);
        sprite->SetTextureName(textureName);
        sprite->SetTexture(std::move(texture));
        sprite->SetAnchor({0.5f, 0.5f});
        sprite->SetRect(pixel);
        made = sprite;
    }
    // Announced like a frame read, so a cache keeps it and the line is not written again.
    RaiseResourceLoaded(name, made);
    return made;
}

} // namespace tarvel2d
