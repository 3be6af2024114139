/*
 * Loads textures by name through the platform file loader and renderer and caches them in
 * textures_. loadOrder_ records the order Unload disposes them in, and names_ maps each texture
 * object to its name even after it is disposed. A counter, clock_, stamps every load and touch.
 * BeginScope marks where a screen starts, Touch notes names under the current scope so Prefetch
 * can fetch them on a later visit, and Trim releases textures not used since the scope began.
 * Atlas images remember their size bound, which shapes both the read request and the blank texture
 * made when reading fails. Reading tries the packed image format first and falls back to the plain
 * image.
 */
#include "engine/content/TarvelContentManager.h"

#include <algorithm>
#include <new>

#include "engine/content/IContentServices.h"
#include "engine/graphics/IRenderer.h"
#include "engine/graphics/ITexture.h"
#include "engine/util/EngineLog.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"

namespace tarvel2d {

TarvelContentManager& TarvelContentManager::GivenOrGame(TarvelContentManager* given) {
    if (given != nullptr)
        return *given;
    IContentServices* game = IContentServices::Current();
    TarvelContentManager* content = game != nullptr ? game->ControllerContent() : nullptr;
    // Neither a given manager nor a running game with one: the caller cannot proceed, so this
    // throws.
    if (content == nullptr)
        throw InvalidOperationException("No content manager: the game is not running.");
    return *content;
}

TarvelContentManager::TarvelContentManager(IFileLoader& fileLoader, IRenderer& renderer,
                                           ContentFormats formats)
    : fileLoader_(fileLoader), renderer_(renderer), formats_(std::move(formats)) {}

TarvelContentManager::~TarvelContentManager() {
    Unload();
}

std::string TarvelContentManager::GetTexturePath(const std::string& name) const {
    std::string path = name;
    // Only relative names get the root. For example, root "gfx" and name "ui/button.old" give
    // "gfx/ui/button.old", then "gfx/ui/button" followed by formats_.Image. A name starting with
    // '/' is used as it stands.
    if (!rootDirectory_.empty() && (path.empty() || path.front() != '/')) {
        path = rootDirectory_.back() == '/' ? rootDirectory_ + path : rootDirectory_ + "/" + path;
    }
    std::size_t lastPart = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    // A dot counts only in the last part: "gfx/a.b/c" keeps its dots and just gains the image
    // extension.
    if (dot != std::string::npos && (lastPart == std::string::npos || dot > lastPart))
        path.erase(dot);
    return path + formats_.Image;
}

std::shared_ptr<ITexture> TarvelContentManager::ReadTexture(const std::string& name, bool onDemand) {
    const std::string path = GetTexturePath(name);
    TextureRequest request;
    // The bound is looked up by texture name, not by file path.
    if (auto bound = bounds_.find(name); bound != bounds_.end())
        request.Bound = bound->second;
    request.OnDemand = onDemand;
    // The packed form decodes faster; the image beside it stands in when it is damaged.
    std::string packedProblem;
    if (!formats_.PackedImage.empty()) {
        // The path always ends in formats_.Image, so that ending is cut off and the packed ending
        // put in its place.
        const std::string packed = path.substr(0, path.size() - formats_.Image.size()) + formats_.PackedImage;
        std::unique_ptr<std::istream> stream;
        try {
            // A missing packed file is not a problem, and the plain image is read instead. Other
            // errors from opening it propagate.
            stream = fileLoader_.OpenFile(packed);
        } catch (const FileNotFoundException&) {
        }
        if (stream) {
            request.File = packed;
            // The loader outlives the manager; a texture may ask for its fallback later.
            request.Fallback = [&loader = fileLoader_, path] { return loader.OpenFile(path); };
            request.FallbackFile = path;
            try {
                return renderer_.CreateRequestedTexture(*stream, request);
            } catch (const std::bad_alloc&) {
                // Running out of memory is passed on as it is, not taken as a damaged packed file.
                throw;
            } catch (const std::exception& error) {
                // The packed file's error is kept for the log or for the combined message, and
                // control falls through to the plain image.
                packedProblem = packed + ": " + error.what();
            }
            // The plain-image request must not carry the fallback that was meant for the packed
            // one.
            request.Fallback = nullptr;
            request.FallbackFile.clear();
        }
    }
    request.File = path;
    std::shared_ptr<ITexture> texture;
    try {
        std::unique_ptr<std::istream> stream = fileLoader_.OpenFile(path);
        texture = renderer_.CreateRequestedTexture(*stream, request);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const FileNotFoundException& error) {
        // With no packed problem, a missing plain image keeps its original exception. Otherwise
        // both failures are reported together as InvalidDataException.
        if (packedProblem.empty())
            throw;
        throw InvalidDataException(packedProblem + " " + error.what());
    } catch (const std::exception& error) {
        const std::string problem = path + ": " + error.what();
        throw InvalidDataException(packedProblem.empty() ? problem : packedProblem + " " + problem);
    }
    // The packed file was damaged but the plain image worked, so the replacement is logged and the
    // texture returned.
    if (!packedProblem.empty())
        EngineLog::ImageReplaced(Log::For("Lumbrix.Content"), packedProblem, path);
    return texture;
}

std::shared_ptr<ITexture> TarvelContentManager::Load(const std::string& name) {
    return Load(name, false);
}

std::shared_ptr<ITexture> TarvelContentManager::LoadOnDemand(const std::string& name) {
    return Load(name, true);
}

std::shared_ptr<ITexture> TarvelContentManager::LoadAtlasImage(const std::string& name, const ImageBound& bound,
                                                              bool onDemand) {
    // Overwrites any earlier bound for the name, so ReadTexture and a later ReloadAtlasImage use
    // the newest one.
    bounds_[name] = bound;
    return LoadAtlasImage(name, onDemand);
}

std::shared_ptr<ITexture> TarvelContentManager::LoadStandIn(const std::string& name) {
    standIns_.insert(name);
    return Load(name, false);
}

std::shared_ptr<ITexture> TarvelContentManager::ReloadAtlasImage(const std::string& name) {
    // The on-demand flag comes from onDemand_, which Load sets the first time the name is read on
    // demand.
    return LoadAtlasImage(name, onDemand_.contains(name));
}

std::shared_ptr<ITexture> TarvelContentManager::LoadAtlasImage(const std::string& name, bool onDemand) {
    try {
        return Load(name, onDemand);
    } catch (const std::exception&) {
        // Logged by Load. What lies on the image keeps its place and draws nothing; the stand-in is
        // kept like a texture, so the file is not read (nor logged) again.
    }
    const auto bound = bounds_.find(name);
    // Without a bound, the blank texture is 1 by 1.
    std::shared_ptr<ITexture> missing = bound == bounds_.end()
                                            ? renderer_.CreateMissingTexture(1, 1)
                                            : renderer_.CreateMissingTexture(bound->second.Width, bound->second.Height);
    missing->SetName(name);
    // Registering the blank texture like a loaded one means Load finds it in textures_ next time
    // and Unload disposes it.
    names_[missing.get()] = name;
    textures_[name] = missing;
    loadOrder_.push_back(name);
    return missing;
}

std::shared_ptr<ITexture> TarvelContentManager::Load(const std::string& name, bool onDemand) {
    // The touch comes before the lookup, so hits, misses and even failed loads all stamp lastUse_
    // and the scope.
    Touch(name);
    if (auto found = textures_.find(name); found != textures_.end())
        return found->second;
    // The flag is recorded only on a miss. Asking on demand for a texture that is already cached
    // does not mark it.
    if (onDemand)
        onDemand_.insert(name);
    std::shared_ptr<ITexture> texture;
    try {
        texture = standIns_.contains(name) ? renderer_.CreateMissingTexture(1, 1) : ReadTexture(name, onDemand);
    } catch (const std::bad_alloc& error) {
        EngineLog::TextureFailed(Log::For("Lumbrix.Content"), name, error);
        // The out-of-memory error is logged and rethrown as InsufficientMemoryException, with the
        // original nested as its cause.
        throw InsufficientMemoryException("Out of memory while loading " + name, std::current_exception());
    } catch (const std::exception& error) {
        EngineLog::TextureFailed(Log::For("Lumbrix.Content"), name, error);
        // LoadAtlasImage and Prefetch rely on this log and do not log again.
        throw;
    }
    texture->SetName(name);
    // names_ is never erased, so GetDisposedTextureName still answers after Unload, Trim or
    // Release.
    names_[texture.get()] = name;
    textures_[name] = texture;
    loadOrder_.push_back(name);
    return texture;
}

void TarvelContentManager::Unload() {
    // Disposes in load order and skips textures that are already disposed. lastUse_, scopes_ and
    // names_ are kept.
    for (const std::string& name : loadOrder_) {
        auto found = textures_.find(name);
        if (found != textures_.end() && found->second && !found->second->IsDisposed())
            found->second->Dispose();
    }
    textures_.clear();
    loadOrder_.clear();
}

void TarvelContentManager::BeginScope(const std::string& scope) {
    scope_ = scope;
    // Every earlier stamp is now below scopeStart_, and every later touch gets a larger value.
    // Trim relies on this.
    scopeStart_ = ++clock_;
}

void TarvelContentManager::Touch(const std::string& name) {
    // Pre-increment starts the stamps at 1, which leaves 0 for names never used.
    lastUse_[name] = ++clock_;
    if (scope_.empty())
        return;
    std::vector<std::string>& noted = scopes_[scope_];
    // The linear search keeps each name once per scope, in the order it was first touched.
    if (std::find(noted.begin(), noted.end(), name) == noted.end())
        noted.push_back(name);
}

int TarvelContentManager::Prefetch(const std::string& scope) {
    auto found = scopes_.find(scope);
    if (found == scopes_.end())
        return 0;
    const std::vector<std::string> names = found->second;
    const std::string current = scope_;
    scope_.clear(); // fetched ahead is not yet asked for by the screen on now
    int started = 0;
    for (const std::string& name : names) {
        // A texture that is already cached is neither loaded nor counted.
        if (textures_.contains(name))
            continue;
        try {
            // Keeps the on-demand choice the texture was first loaded with.
            Load(name, onDemand_.contains(name));
            ++started;
        } catch (const std::exception&) {
            // Logged by Load; the screen that needs it fails there in its own way.
        }
    }
    // Restores the scope so the current screen's later touches are noted again.
    scope_ = current;
    return started;
}

std::size_t TarvelContentManager::Trim(std::size_t keepBytes,
                                       const std::function<bool(const std::string&)>& releasable) {
    struct Candidate {
        std::string Name;
        uint64_t Used;
        std::size_t Bytes;
    };
    std::vector<Candidate> idle;
    for (const auto& [name, texture] : textures_) {
        // Textures that are disposed, report zero bytes or that the caller marks as not releasable
        // are never candidates.
        if (!texture || texture->IsDisposed() || texture->MemoryBytes() == 0 || !releasable(name))
            continue;
        const auto used = lastUse_.find(name);
        const uint64_t when = used == lastUse_.end() ? 0 : used->second;
        // A texture used since the current scope began always stays.
        if (when >= scopeStart_)
            continue;
        idle.push_back({name, when, texture->MemoryBytes()});
    }
    // The most recently used stay while they fit.
    std::sort(idle.begin(), idle.end(), [](const Candidate& a, const Candidate& b) { return a.Used > b.Used; });
    std::size_t kept = 0;
    std::size_t released = 0;
    // Greedy by recency, not stopping at the first texture that overflows. For example, with
    // keepBytes 100 and sizes 60, 50 and 30 from most to least recent: 60 is kept, 50 would make
    // 110 and is dropped, and 30 makes 90 and is kept.
    for (const Candidate& candidate : idle) {
        if (kept + candidate.Bytes <= keepBytes) {
            kept += candidate.Bytes;
            continue;
        }
        Drop(candidate.Name);
        released += candidate.Bytes;
    }
    return released;
}

std::size_t TarvelContentManager::Release(const std::string& name) {
    auto found = textures_.find(name);
    // An unknown, null or already disposed texture releases nothing and returns 0.
    if (found == textures_.end() || !found->second || found->second->IsDisposed())
        return 0;
    // The size is read before Drop disposes the texture.
    const std::size_t bytes = found->second->MemoryBytes();
    Drop(name);
    return bytes;
}

void TarvelContentManager::Drop(const std::string& name) {
    auto found = textures_.find(name);
    if (found == textures_.end())
        return;
    if (found->second)
        found->second->Dispose();
    textures_.erase(found);
    // Removes every occurrence of the name from the load order.
    loadOrder_.erase(std::remove(loadOrder_.begin(), loadOrder_.end(), name), loadOrder_.end());
}

const std::string& TarvelContentManager::GetDisposedTextureName(const ITexture* texture) const {
    auto found = names_.find(texture);
    // Only pointers recorded at load time are known. Any other pointer throws.
    if (found == names_.end())
        throw KeyNotFoundException("The given key was not present in the dictionary.");
    return found->second;
}

} // namespace tarvel2d
