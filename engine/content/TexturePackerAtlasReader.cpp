/*
 * Turns one TexturePacker JSON atlas into sprite and movie-clip resources for a group. Read parses
 * the atlas, optionally sharing parsed trees through a process-wide locked store switched by
 * SetKeepParsed. It lists frames from either the object or the array form and splits keys into
 * plain sprites "Name" and clip frames "Name/NNNN". Each frame is checked strictly, with errors
 * naming the atlas and the frame, before CreateSprite and CreateClip build the resources in order
 * of first appearance. Each image is requested once through the caller's loader, with a size bound
 * (declared, or else reached by its frames) and an on-demand flag.
 */
#include "engine/content/TexturePackerAtlasReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"
#include "engine/util/JsonReader.h"

namespace tarvel2d {

namespace {

using Json = nlohmann::ordered_json;

// Shared by every reader in the process. Keep starts false, so nothing is stored until
// SetKeepParsed(true).
struct ParsedAtlases {
    std::mutex Lock;
    bool Keep = false;
    // Keyed by the atlas's path and text.
    std::unordered_map<std::string, std::shared_ptr<const Json>> Trees;
};

ParsedAtlases& Parsed() {
    // A function-local static, initialised on the first call.
    static ParsedAtlases parsed;
    return parsed;
}

std::shared_ptr<const Json> ParseAtlas(std::istream& stream, const std::string& atlasPath) {
    ParsedAtlases& parsed = Parsed();
    {
        std::lock_guard lock(parsed.Lock);
        // When not keeping trees, the stream is parsed directly, without copying its text.
        if (!parsed.Keep)
            return std::make_shared<const Json>(JsonReader::Parse(stream, atlasPath));
    }
    // Reading the whole text makes the key depend on content as well as path, so an atlas file
    // changed under the same path gets a new entry.
    std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    std::string key = atlasPath + '\n' + text;
    {
        std::lock_guard lock(parsed.Lock);
        // The lock is released while parsing, so two threads may parse the same text. emplace
        // keeps whichever tree was stored first, and each thread returns its own.
        if (auto found = parsed.Trees.find(key); found != parsed.Trees.end())
            return found->second;
    }
    std::istringstream in(std::move(text));
    auto tree = std::make_shared<const Json>(JsonReader::Parse(in, atlasPath));
    std::lock_guard lock(parsed.Lock);
    // Keep is checked again because SetKeepParsed(false) may have cleared the store while this
    // thread was parsing.
    if (parsed.Keep)
        parsed.Trees.emplace(std::move(key), tree);
    return tree;
}

const char* KindName(const Json& value) {
    // Used only for error text. A boolean is named by its value rather than its kind.
    switch (value.type()) {
    case Json::value_t::object:
        return "Object";
    case Json::value_t::array:
        return "Array";
    case Json::value_t::string:
        return "String";
    case Json::value_t::boolean:
        return value.get<bool>() ? "True" : "False";
    case Json::value_t::null:
        return "Null";
    default:
        // Covers every remaining kind, which are the numeric ones here.
        return "Number";
    }
}

// A member of the wrong JSON kind is the JSON reader's own error, not a content fault.
[[noreturn]] void KindError(const Json& value) {
    // The message always asks for 'Number', because every caller of KindError expects a number.
    throw InvalidOperationException(std::string("The requested operation requires an element of type "
                                                "'Number', but the target element has type '") +
                                    KindName(value) + "'.");
}

// An image file's name without folder or extension: the atlas's images lie in its own folder.
std::string ImageStem(std::string name) {
    // Both separators count. For example, "pages/sheet-1.png" gives "sheet-1", and "a.b.png" gives
    // "a.b".
    std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

bool TryGetInt(const Json& value, int& result) {
    // The unsigned kind is tested first because nlohmann's is_number_integer is also true for
    // unsigned values. For example, 3000000000 is above the int32 maximum and gives false.
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return false;
        result = static_cast<int>(v);
        return true;
    }
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return false;
        result = static_cast<int>(v);
        return true;
    }
    // A float such as 1.0 is not an integer kind and is refused.
    return false;
}

// The member as a number; a missing member (or a non-object) is the caller's problem text.
const Json& FindNumber(const Json& object, const char* member, const std::string& key,
                       const std::string& atlasPath, const std::string& problem) {
    if (!object.is_object())
        TexturePackerAtlasReader::Error(atlasPath, key, problem);
    auto found = object.find(member);
    if (found == object.end())
        TexturePackerAtlasReader::Error(atlasPath, key, problem);
    if (!found->is_number())
        KindError(*found);
    return *found;
}

int ReadInt(const Json& object, const char* member, const std::string& key, const std::string& atlasPath) {
    // For example, a missing "w" yields: path: frame "key" has a missing or malformed w.
    const std::string problem = std::string("has a missing or malformed ") + member;
    int value = 0;
    if (!TryGetInt(FindNumber(object, member, key, atlasPath, problem), value))
        TexturePackerAtlasReader::Error(atlasPath, key, problem);
    return value;
}

// A number a float cannot hold is as malformed as an integer member out of 32 bits.
float ReadFloat(const Json& object, const char* member, const std::string& key,
                const std::string& atlasPath) {
    const std::string problem = std::string("has a missing or malformed pivot ") + member;
    const double value = FindNumber(object, member, key, atlasPath, problem).get<double>();
    // The negated comparison also refuses NaN, for which every comparison is false.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        TexturePackerAtlasReader::Error(atlasPath, key, problem);
    return static_cast<float>(value);
}

AtlasFrame ReadFrame(const Json& frame, const std::string& key, const std::string& atlasPath) {
    AtlasFrame result;
    result.Key = key;
    if (!frame.is_object())
        TexturePackerAtlasReader::Error(atlasPath, key, "has no frame rectangle");
    // Rotation is refused only when "rotated" is the boolean true. An absent, false or non-boolean
    // value passes.
    if (auto rotated = frame.find("rotated");
        rotated != frame.end() && rotated->is_boolean() && rotated->get<bool>())
        TexturePackerAtlasReader::Error(atlasPath, key, "is rotated; turn rotation off in TexturePacker");
    auto rect = frame.find("frame");
    if (rect == frame.end() || !rect->is_object())
        TexturePackerAtlasReader::Error(atlasPath, key, "has no frame rectangle");
    result.Rect.X = ReadInt(*rect, "x", key, atlasPath);
    result.Rect.Y = ReadInt(*rect, "y", key, atlasPath);
    result.Rect.Width = ReadInt(*rect, "w", key, atlasPath);
    result.Rect.Height = ReadInt(*rect, "h", key, atlasPath);
    // Only the x and y of spriteSourceSize are read. Without the member, the offsets keep
    // AtlasFrame's defaults.
    if (auto offset = frame.find("spriteSourceSize"); offset != frame.end()) {
        result.OffsetX = ReadInt(*offset, "x", key, atlasPath);
        result.OffsetY = ReadInt(*offset, "y", key, atlasPath);
    }
    if (auto source = frame.find("sourceSize"); source != frame.end()) {
        result.SourceWidth = ReadInt(*source, "w", key, atlasPath);
        result.SourceHeight = ReadInt(*source, "h", key, atlasPath);
    } else {
        result.SourceWidth = result.Rect.Width;
        result.SourceHeight = result.Rect.Height;
    }
    if (auto pivot = frame.find("pivot"); pivot != frame.end()) {
        result.Pivot.X = ReadFloat(*pivot, "x", key, atlasPath);
        result.Pivot.Y = ReadFloat(*pivot, "y", key, atlasPath);
    }
    // An empty Image means the atlas's own meta.image, and Read's textureOf maps it to
    // textureName. A named image is another page in the group's folder.
    if (auto image = frame.find("image"); image != frame.end()) {
        if (!image->is_string())
            TexturePackerAtlasReader::Error(atlasPath, key, "has a malformed image");
        result.Image = ImageStem(image->get<std::string>());
        // For example, "dir/" or ".png" reduce to an empty stem and are refused.
        if (result.Image.empty())
            TexturePackerAtlasReader::Error(atlasPath, key, "has a malformed image");
    }
    return result;
}

std::string ReadImage(const Json& root, const std::string& atlasPath) {
    auto meta = root.find("meta");
    // A missing meta and a missing meta.image give the same message.
    if (meta == root.end() || !meta->is_object())
        throw InvalidDataException(atlasPath + ": the atlas has no meta.image.");
    auto image = meta->find("image");
    if (image == meta->end() || !image->is_string())
        throw InvalidDataException(atlasPath + ": the atlas has no meta.image.");
    // Only the stem is kept. Read adds the graphics root and the group folder.
    return ImageStem(image->get<std::string>());
}

// A declared image size, when it is whole sides from 1 to the largest an image may have.
std::optional<ImageBound> ReadSize(const Json& size) {
    int width = 0, height = 0;
    auto w = size.is_object() ? size.find("w") : size.end();
    auto h = size.is_object() ? size.find("h") : size.end();
    // For example, {"w":2048,"h":0} or a side above ImageBound::LargestSide declares nothing.
    if (!size.is_object() || w == size.end() || h == size.end() || !TryGetInt(*w, width) ||
        !TryGetInt(*h, height) || width < 1 || height < 1 || width > ImageBound::LargestSide ||
        height > ImageBound::LargestSide)
        return std::nullopt;
    return ImageBound::Exactly(width, height);
}

// The sizes the atlas declares, by image ("" for its own): meta.size and meta.pages. A declaration
// that is not a plain size declares nothing: that image is then bound by its frames.
std::unordered_map<std::string, ImageBound> ReadDeclaredSizes(const Json& root) {
    std::unordered_map<std::string, ImageBound> sizes;
    auto meta = root.find("meta");
    if (meta == root.end() || !meta->is_object())
        return sizes;
    // meta.size is filed under "", the key Read uses for the atlas's own image.
    if (auto size = meta->find("size"); size != meta->end())
        if (std::optional<ImageBound> bound = ReadSize(*size))
            sizes.emplace("", *bound);
    auto pages = meta->find("pages");
    if (pages == meta->end() || !pages->is_array())
        return sizes;
    for (const Json& page : *pages) {
        auto image = page.is_object() ? page.find("image") : page.end();
        auto size = page.is_object() ? page.find("size") : page.end();
        // A page entry missing its image or size is skipped, not reported.
        if (image == page.end() || !image->is_string() || size == page.end())
            continue;
        const std::string stem = ImageStem(image->get<std::string>());
        // emplace keeps the first declaration when a stem appears twice.
        if (std::optional<ImageBound> bound = ReadSize(*size); bound && !stem.empty())
            sizes.emplace(stem, *bound);
    }
    return sizes;
}

float ReadMetaScale(const Json& root, const std::string& atlasPath) {
    auto meta = root.find("meta");
    if (meta == root.end() || !meta->is_object())
        return 1.0f;
    auto scale = meta->find("scale");
    if (scale == meta->end())
        return 1.0f;
    double value = 0.0;
    bool ok = false;
    // The scale may be a number or a string. A string containing a comma is refused, so "0.5"
    // parses and "0,5" throws.
    if (scale->is_number()) {
        value = scale->get<double>();
        ok = true;
    } else if (scale->is_string()) {
        std::string text = scale->get<std::string>();
        ok = text.find(',') == std::string::npos && Invariant::TryParseDouble(text, value);
    }
    // Checked as a double first: a value beyond float range has no float to become.
    if (!ok || !(value > 0.0) || !(value <= std::numeric_limits<float>::max()) ||
        !(static_cast<float>(value) > 0.0f))
        throw InvalidDataException(atlasPath + ": meta.scale must be a positive number.");
    return static_cast<float>(value);
}

// (key, frame object) pairs in document order.
std::vector<std::pair<std::string, const Json*>> EnumerateFrames(const Json& root,
                                                                 const std::string& atlasPath) {
    auto frames = root.find("frames");
    if (frames == root.end())
        throw InvalidDataException(atlasPath + ": the atlas has no frames block.");
    std::vector<std::pair<std::string, const Json*>> pairs;
    if (frames->is_object()) {
        // ordered_json iterates in document order, so object keys come out as written.
        for (auto it = frames->begin(); it != frames->end(); ++it)
            pairs.emplace_back(it.key(), &it.value());
    } else if (frames->is_array()) {
        for (const Json& frame : *frames) {
            auto filename = frame.is_object() ? frame.find("filename") : frame.end();
            // Every array entry must be an object with a string filename, which becomes its key.
            if (!frame.is_object() || filename == frame.end() || !filename->is_string())
                throw InvalidDataException(atlasPath + ": a frame has no filename.");
            pairs.emplace_back(filename->get<std::string>(), &frame);
        }
    } else {
        throw InvalidDataException(atlasPath + ": frames is neither an array nor an object.");
    }
    return pairs;
}

std::string DropPngEnding(const std::string& key) {
    // Case-insensitive and only at the end: "hero.PNG" becomes "hero".
    if (key.size() >= 4 && Invariant::EqualsIgnoreCase(std::string_view(key).substr(key.size() - 4), ".png"))
        return key.substr(0, key.size() - 4);
    return key;
}

bool TryParseFrameNumber(const std::string& text, int& number) {
    if (text.empty())
        return false;
    std::int64_t value = 0;
    // Digits only: "0001" gives 1, while "", "+1" and "-1" are refused.
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps the int64 from overflowing. "2147483648" is refused.
        if (value > std::numeric_limits<std::int32_t>::max())
            return false;
    }
    number = static_cast<int>(value);
    return true;
}

std::string JoinPath(const std::string& first, const std::string& second) {
    // An empty first part or an absolute second part returns the second as it stands. For example,
    // ("gfx", "ui/a") gives "gfx/ui/a".
    if (first.empty() || (!second.empty() && second.front() == '/'))
        return second;
    if (first.back() == '/')
        return first + second;
    return first + "/" + second;
}

} // namespace

void TexturePackerAtlasReader::Error(const std::string& atlasPath, const std::string& key,
                                     const std::string& problem) {
    // Every frame error has the form: path: frame "key" problem.
    throw InvalidDataException(atlasPath + ": frame \"" + key + "\" " + problem + ".");
}

std::shared_ptr<SpriteData> TexturePackerAtlasReader::CreateSprite(const std::string& name,
                                                                   const AtlasFrame& frame,
                                                                   const std::string& atlasPath) {
    // An untrimmed frame without pixels loads and draws nothing; a trimmed one would divide by
    // its zero size below.
    if (frame.IsTrimmed() && (frame.Rect.Width == 0 || frame.Rect.Height == 0))
        Error(atlasPath, frame.Key, "has a zero width or height");
    auto sprite = std::make_shared<SpriteData>();
    sprite->SetName(name);
    sprite->SetRect(frame.Rect);
    // Read replaces this scale with the drawing scale.
    sprite->SetScale(1.0f);
    if (!frame.IsTrimmed()) {
        // Untrimmed, the pivot is already a fraction of the frame rectangle.
        sprite->SetAnchor(frame.Pivot);
    } else {
        float w = static_cast<float>(frame.Rect.Width);
        float h = static_cast<float>(frame.Rect.Height);
        // The pivot moves from source coordinates into the trimmed rectangle. For example, source
        // 100x80, pivot (0.5, 0.5), offset (10, 20) and rect 60x40 give ((50-10)/60, (40-20)/40) =
        // (0.667, 0.5).
        sprite->SetAnchor({(frame.Pivot.X * static_cast<float>(frame.SourceWidth) - frame.OffsetX) / w,
                           (frame.Pivot.Y * static_cast<float>(frame.SourceHeight) - frame.OffsetY) / h});
    }
    return sprite;
}

std::shared_ptr<MovieClipData> TexturePackerAtlasReader::CreateClip(const std::string& name,
                                                                    std::vector<AtlasFrame> frames,
                                                                    const std::string& atlasPath) {
    // Read has already refused duplicate numbers, so the order is fully determined.
    std::sort(frames.begin(), frames.end(),
              [](const AtlasFrame& a, const AtlasFrame& b) { return a.Number < b.Number; });
    // Read creates a clip entry only when adding a frame to it, so frames is never empty.
    const AtlasFrame& first = frames.front();
    // The image check runs over all frames before the pivot and size checks.
    for (const AtlasFrame& frame : frames)
        if (frame.Image != first.Image)
            Error(atlasPath, frame.Key, "lies on another image than the clip's other frames");
    auto clip = std::make_shared<MovieClipData>();
    clip->SetName(name);
    // Once all frames agree, the clip's size and anchor come from the lowest-numbered frame.
    clip->SetSize({static_cast<float>(first.SourceWidth), static_cast<float>(first.SourceHeight)});
    clip->SetAnchor(first.Pivot);
    // The lowest-numbered frame that differs is named; within a frame the pivot comes first.
    for (const AtlasFrame& frame : frames) {
        if (frame.Pivot.X != first.Pivot.X || frame.Pivot.Y != first.Pivot.Y)
            Error(atlasPath, frame.Key, "has a different pivot from the clip's other frames");
        if (frame.SourceWidth != first.SourceWidth || frame.SourceHeight != first.SourceHeight)
            Error(atlasPath, frame.Key, "has a different sourceSize from the clip's other frames");
    }
    // Offsets are fractions of the source size: a trimmed frame of a clip without a source size
    // has none. An untrimmed frame's offset is zero, so a zero-size untrimmed frame loads.
    auto fraction = [](int offset, int size) {
        // For example, offset 10 with source 100 gives -0.1.
        return size == 0 ? 0.0f : -static_cast<float>(offset) / static_cast<float>(size);
    };
    std::vector<FrameData> data;
    data.reserve(frames.size());
    for (const AtlasFrame& frame : frames) {
        FrameData item;
        item.Rect = frame.Rect;
        // An all-zero rectangle counts as empty: it gets no offset and skips the zero-source
        // check.
        bool empty = frame.Rect == Rectangle{};
        if (!empty && frame.IsTrimmed() && (first.SourceWidth == 0 || first.SourceHeight == 0))
            Error(atlasPath, frame.Key, "has a zero sourceSize");
        if (!empty)
            item.Offset = {fraction(frame.OffsetX, first.SourceWidth),
                           fraction(frame.OffsetY, first.SourceHeight)};
        data.push_back(item);
    }
    clip->SetFrames(std::move(data));
    return clip;
}

std::vector<std::shared_ptr<ITextureNodeData>>
TexturePackerAtlasReader::Read(std::istream& stream, const std::string& group, float scale,
                               const std::string& graphicsRoot, const TextureLoader& textureLoader,
                               const ViewSettingsMap& views, const std::string& atlasPath,
                               const std::string& wanted) {
    const std::shared_ptr<const Json> tree = ParseAtlas(stream, atlasPath);
    const Json& root = *tree;
    // For example, root "gfx", group "ui" and meta.image "sheets/ui.png" give "gfx/ui/ui".
    std::string textureName = JoinPath(graphicsRoot, group + "/" + ReadImage(root, atlasPath));
    // For example, a group scale of 1 with meta.scale 0.5 draws at 2.
    float drawingScale = scale / ReadMetaScale(root, atlasPath);

    std::unordered_map<std::string, AtlasFrame> sprites;
    std::unordered_map<std::string, std::vector<AtlasFrame>> clips;
    std::vector<std::string> order;
    for (const auto& [rawKey, object] : EnumerateFrames(root, atlasPath)) {
        // The ending is dropped before the duplicate checks, so keys "hero.png" and "hero"
        // collide.
        std::string key = DropPngEnding(rawKey);
        AtlasFrame frame = ReadFrame(*object, key, atlasPath);
        // Only the first slash splits, so "a/b/0001" leaves "b/0001", which fails to parse as a
        // number and is reported.
        std::size_t slash = key.find('/');
        if (slash == std::string::npos) {
            if (sprites.contains(key))
                Error(atlasPath, rawKey, "appears more than once");
            if (clips.contains(key))
                Error(atlasPath, rawKey, "is both a sprite and a movie clip");
            sprites.emplace(key, frame);
            order.push_back(key);
            continue;
        }
        std::string clipName = key.substr(0, slash);
        int number = 0;
        if (clipName.empty() || !TryParseFrameNumber(key.substr(slash + 1), number))
            Error(atlasPath, rawKey, "is not Name or Name/NNNN");
        if (sprites.contains(clipName))
            Error(atlasPath, rawKey, "is both a sprite and a movie clip");
        // A clip's place in the order is set by its first frame in the document.
        auto [entry, added] = clips.try_emplace(clipName);
        if (added)
            order.push_back(clipName);
        for (const AtlasFrame& existing : entry->second)
            if (existing.Number == number)
                Error(atlasPath, rawKey, "appears more than once");
        // Number is set only for clip frames. CreateClip sorts on it.
        frame.Number = number;
        entry->second.push_back(std::move(frame));
    }

    std::vector<std::shared_ptr<ITextureNodeData>> resources;
    resources.reserve(order.size());
    // Each image is loaded once, when the first resource on it is made. Pages are loaded on demand,
    // and so is the atlas's own image unless the resource asked for lies on it: a screen that
    // borrows a page of a large atlas does not decode the rest of it.
    bool ownOnDemand = !wanted.empty();
    if (auto sprite = sprites.find(wanted); sprite != sprites.end())
        ownOnDemand = !sprite->second.Image.empty();
    else if (auto clip = clips.find(wanted); clip != clips.end())
        ownOnDemand = !clip->second.front().Image.empty();
    // Each image's size as declared, or else bounded by how far its frames reach.
    const std::unordered_map<std::string, ImageBound> declared = ReadDeclaredSizes(root);
    // long long keeps X + Width from overflowing int.
    std::unordered_map<std::string, std::pair<long long, long long>> extents;
    auto reach = [&extents](const AtlasFrame& frame) {
        auto& [right, bottom] = extents[frame.Image];
        right = std::max(right, static_cast<long long>(frame.Rect.X) + frame.Rect.Width);
        bottom = std::max(bottom, static_cast<long long>(frame.Rect.Y) + frame.Rect.Height);
    };
    for (const auto& [key, frame] : sprites)
        reach(frame);
    for (const auto& [key, frames] : clips)
        for (const AtlasFrame& frame : frames)
            reach(frame);
    auto boundOf = [&](const std::string& image) {
        if (auto size = declared.find(image); size != declared.end())
            return size->second;
        const auto& [right, bottom] = extents[image];
        // For example, frames reaching x 510 and y 300 give ImageBound::Covering(510, 300).
        return ImageBound::Covering(right, bottom);
    };
    std::unordered_map<std::string, std::shared_ptr<ITexture>> textures;
    auto textureOf = [&](const std::string& image) -> std::pair<std::string, std::shared_ptr<ITexture>> {
        const std::string pathName = image.empty() ? textureName : JoinPath(graphicsRoot, group + "/" + image);
        auto [found, added] = textures.try_emplace(pathName);
        if (added)
            found->second = textureLoader(pathName, boundOf(image), !image.empty() || ownOnDemand);
        return {pathName, found->second};
    };
    for (const std::string& item : order) {
        // The resource is named "group/item". Views, however, are looked up by the bare item.
        std::string name = group + "/" + item;
        std::shared_ptr<const ConfigSettings> config;
        if (auto view = views.find(item); view != views.end())
            config = std::make_shared<const ConfigSettings>(view->second);
        if (auto sprite = sprites.find(item); sprite != sprites.end()) {
            auto data = CreateSprite(name, sprite->second, atlasPath);
            auto [pathName, texture] = textureOf(sprite->second.Image);
            // The scale is set only after CreateSprite, replacing the 1 it set.
            data->SetScale(drawingScale);
            data->SetTextureName(pathName);
            data->SetTexture(texture);
            data->SetConfig(config);
            resources.push_back(data);
        } else {
            // Every name in order is either a sprite or a clip, so at() finds it here.
            const std::vector<AtlasFrame>& frames = clips.at(item);
            auto data = CreateClip(name, frames, atlasPath);
            auto [pathName, texture] = textureOf(frames.front().Image);
            data->SetScale(drawingScale);
            data->SetTextureName(pathName);
            data->SetTexture(texture);
            data->SetConfig(config);
            resources.push_back(data);
        }
    }
    // Resources come out in order of first appearance in the atlas.
    return resources;
}

void TexturePackerAtlasReader::SetKeepParsed(bool keep) {
    ParsedAtlases& parsed = Parsed();
    std::lock_guard lock(parsed.Lock);
    parsed.Keep = keep;
    // Turning keeping off drops every stored tree. Trees already returned stay alive through their
    // shared_ptr.
    if (!keep)
        parsed.Trees.clear();
}

} // namespace tarvel2d
