#include "engine/text/FontRegistry.h"

#include "engine/content/IFileLoader.h"
#include "engine/text/SystemFonts.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"
#include "engine/util/JsonReader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace tarvel2d {

namespace {

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

const nlohmann::ordered_json* FindEntry(const nlohmann::ordered_json& root, const std::string& key,
                                        std::string& foundKey) {
    if (key.empty()) {
        return nullptr;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (Invariant::EqualsIgnoreCase(it.key(), key)) {
            foundKey = it.key();
            return &it.value();
        }
    }
    return nullptr;
}

bool IsBlank(const std::string& text) {
    return Invariant::Trim(text).empty();
}

} // namespace

FontRegistry::FontRegistry(std::string fontFile, std::shared_ptr<IFontFace> face, float scale)
    : fontFile_(std::move(fontFile)), face_(std::move(face)), scale_(scale) {}

FontRegistry::~FontRegistry() {
    DisposeOnDestruction();
}

float FontRegistry::GetEmSize(float height) const {
    const FontMetrics m = face_->GetMetrics(100.0f);
    return height * 100.0f / (m.Descent - m.Ascent);
}

void FontRegistry::Dispose(bool disposing) {
    if (disposing && face_ && !face_->IsDisposed()) {
        face_->Dispose();
    }
}

std::unique_ptr<FontRegistry> FontRegistry::Load(IFileLoader* files, const std::string& folder,
                                                 const std::string& key, FaceFactory createFace) {
    return Load(files, folder, key, std::move(createFace), SystemFonts::Folders());
}

std::unique_ptr<FontRegistry> FontRegistry::Load(IFileLoader* files, const std::string& folder,
                                                 const std::string& key, FaceFactory createFace,
                                                 const std::vector<std::string>& systemFolders) {
    if (files == nullptr) {
        throw ArgumentNullException("files");
    }
    if (!createFace) {
        throw ArgumentNullException("createFace");
    }
    const std::string path = Join(folder, "fonts.json");
    auto fail = [&path](const std::string& problem) {
        return InvalidDataException(path + " " + problem + ".");
    };

    // A syntax error is the JSON reader's own error, as for the atlases.
    nlohmann::ordered_json root;
    {
        auto stream = files->OpenFile(path);
        root = JsonReader::Parse(*stream, path);
    }
    if (!root.is_object()) {
        throw fail("must be a JSON object");
    }
    std::string entryKey;
    const nlohmann::ordered_json* entry = FindEntry(root, key, entryKey);
    if (entry == nullptr) {
        entry = FindEntry(root, "default", entryKey);
    }
    if (entry == nullptr) {
        throw fail("has no \"default\" entry");
    }
    if (!entry->is_object()) {
        throw fail("entry \"" + entryKey + "\" must be an object");
    }
    auto file = entry->find("file");
    if (file == entry->end() || !file->is_string() || IsBlank(file->get<std::string>())) {
        throw fail("entry \"" + entryKey + "\" needs a \"file\" name");
    }
    float scale = 1.0f;
    auto scaleValue = entry->find("scale");
    if (scaleValue != entry->end()) {
        // Checked as a double first: a value beyond float range has no float to become.
        const double value = scaleValue->is_number() ? scaleValue->get<double>() : std::nan("");
        if (!(value > 0.0) || !(value <= std::numeric_limits<float>::max()) ||
            !(static_cast<float>(value) > 0.0f)) {
            throw fail("entry \"" + entryKey + "\" needs a positive \"scale\"");
        }
        scale = static_cast<float>(value);
    }
    int faceIndex = 0;
    auto faceValue = entry->find("face");
    if (faceValue != entry->end()) {
        if (!faceValue->is_number_integer() || faceValue->get<int64_t>() < 0 ||
            faceValue->get<int64_t>() > 0xFFFF) {
            throw fail("entry \"" + entryKey + "\" needs a \"face\" from 0 to 65535");
        }
        faceIndex = static_cast<int>(faceValue->get<int64_t>());
    }
    const std::string fontFile = file->get<std::string>();
    std::string fontPath = Join(folder, fontFile);
    std::unique_ptr<std::istream> fontStream;
    try {
        fontStream = files->OpenFile(fontPath);
    } catch (const FileNotFoundException&) {
        // Large fonts (the CJK collections) stay where the system's packages put them.
        const std::optional<std::string> installed = SystemFonts::Find(fontFile, systemFolders);
        if (!installed) {
            throw FileNotFoundException(fontPath + " is missing, and no font folder of the system holds " +
                                            fontFile + " (entry \"" + entryKey + "\" of " + path + ").",
                                        fontPath);
        }
        fontPath = *installed;
        fontStream = files->OpenFile(fontPath);
    }
    auto registry = std::make_unique<FontRegistry>(fontFile, createFace(*fontStream, faceIndex), scale);
    registry->fontPath_ = fontPath;
    registry->faceIndex_ = faceIndex;
    registry->entry_ = entryKey;
    return registry;
}

} // namespace tarvel2d
