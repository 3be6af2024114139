#include "engine/text/FontRegistry.h"

#include "engine/content/FileLoader.h"
#include "engine/text/FontUnavailableException.h"
#include "engine/text/SystemFonts.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"
#include "engine/util/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace tarvel2d {

namespace {

// Puts exactly one slash between folder and name, and returns the bare name for an empty folder:
// ("fonts", "a.ttf") and ("fonts/", "a.ttf") both give "fonts/a.ttf".
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Returns the first member, in the file's own order, whose key equals key ignoring case, and
// writes that key as spelled in the file to foundKey so messages can quote it. An empty key finds
// nothing, so the caller falls straight through to "default".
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

// One entry as read: its key as spelled, its file name, a scale defaulting to 1, and the face
// index within a collection defaulting to 0.
struct ListEntry {
    std::string Key;
    std::string File;
    float Scale = 1.0f;
    int Face = 0;
};

// Adds a closing period unless one is there, so joined messages read as sentences; an empty text
// becomes ".".
std::string Sentence(std::string text) {
    if (text.empty() || text.back() != '.') {
        text += '.';
    }
    return text;
}

// One sentence naming the file and what is wrong with it.
std::string Describe(const std::string& path, const std::exception& error) {
    // A missing file gets a fixed short sentence instead of the loader's own text.
    if (dynamic_cast<const FileNotFoundException*>(&error) != nullptr) {
        return path + " is missing.";
    }
    const std::string what = Sentence(error.what());
    // The list's own errors begin with its path; the JSON reader's name it after the error's number.
    const std::size_t at = what.find(path);
    // The result always starts with the path, exactly once. A message already starting with it is
    // kept whole. A message naming it later keeps only the text after it, minus a leading ", " or
    // ": ": "error in p, bad token." becomes "p: bad token.".
    if (at == 0) {
        return what;
    }
    if (at != std::string::npos) {
        std::string rest = what.substr(at + path.size());
        if (rest.starts_with(", ") || rest.starts_with(": ")) {
            rest.erase(0, 2);
        }
        return path + ": " + rest;
    }
    return path + ": " + what;
}

// The list's own problems are thrown as InvalidDataException starting with the path. Open and
// parse errors propagate unchanged from the loader and JsonReader.
ListEntry ReadEntry(IFileLoader& files, const std::string& path, const std::string& key) {
    auto fail = [&path](const std::string& problem) {
        return InvalidDataException(path + " " + problem + ".");
    };

    // A syntax error is the JSON reader's own error, as for the atlases.
    nlohmann::ordered_json root;
    {
        // The block scope closes the stream as soon as parsing ends.
        auto stream = files.OpenFile(path);
        root = JsonReader::Parse(*stream, path);
    }
    if (!root.is_object()) {
        throw fail("must be a JSON object");
    }
    std::string entryKey;
    const nlohmann::ordered_json* entry = FindEntry(root, key, entryKey);
    // A key without an entry of its own resolves to "default", so entry.Key then reads "default"
    // for the caller.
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
    // The name must be a non-blank string, but it is kept as written, untrimmed.
    if (file == entry->end() || !file->is_string() || IsBlank(file->get<std::string>())) {
        throw fail("entry \"" + entryKey + "\" needs a \"file\" name");
    }
    ListEntry read{entryKey, file->get<std::string>(), 1.0f, 0};
    auto scaleValue = entry->find("scale");
    if (scaleValue != entry->end()) {
        // Checked as a double first: a value beyond float range has no float to become.
        const double value = scaleValue->is_number() ? scaleValue->get<double>() : std::nan("");
        // A non-number becomes NaN, and the negated comparisons reject it, because NaN fails every
        // comparison. The third test rejects a positive double such as 1e-50 that rounds to 0 as a
        // float.
        if (!(value > 0.0) || !(value <= std::numeric_limits<float>::max()) ||
            !(static_cast<float>(value) > 0.0f)) {
            throw fail("entry \"" + entryKey + "\" needs a positive \"scale\"");
        }
        read.Scale = static_cast<float>(value);
    }
    auto faceValue = entry->find("face");
    if (faceValue != entry->end()) {
        // A value such as 2.0 is not an integer and is rejected; only 0 to 65535 passes.
        if (!faceValue->is_number_integer() || faceValue->get<int64_t>() < 0 ||
            faceValue->get<int64_t>() > 0xFFFF) {
            throw fail("entry \"" + entryKey + "\" needs a \"face\" from 0 to 65535");
        }
        read.Face = static_cast<int>(faceValue->get<int64_t>());
    }
    return read;
}

// The entry's face from the fonts folder's copy of its file, else from the next copy of that name
// in the system's font folders; each copy that cannot be used is noted. None when no copy serves.
std::shared_ptr<IFontFace> OpenFace(IFileLoader& files, const std::string& folder, const ListEntry& entry,
                                    const FontRegistry::FaceFactory& createFace,
                                    const std::vector<std::string>& systemFolders,
                                    std::vector<FontRegistry::Rejection>& rejected,
                                    std::vector<std::string>& tried, std::string& usedPath) {
    // The fonts folder's copy first; a large font (a CJK collection) stays where the system's
    // packages put it, and a damaged copy in the user's folder must not hide a good one after it.
    std::vector<std::string> places{Join(folder, entry.File)};
    // The system folders are searched lazily, at most once, and only after every place listed so
    // far has failed.
    bool searched = false;
    // The loop runs one step past the end until the search is done. With one place, i = 0 tries
    // the folder copy. At i = 1 the system copies are appended, and the first of them is tried;
    // when none is added, the loop breaks.
    for (std::size_t i = 0; i < places.size() || !searched; ++i) {
        if (i == places.size()) {
            searched = true;
            for (std::string& found : SystemFonts::FindAll(entry.File, systemFolders)) {
                // A system path equal to one already listed is skipped, so no file is tried twice.
                if (std::find(places.begin(), places.end(), found) == places.end()) {
                    places.push_back(std::move(found));
                }
            }
            if (i == places.size()) {
                break;
            }
        }
        const std::string& place = places[i];
        std::unique_ptr<std::istream> stream;
        try {
            // The program's own loader maps a font instead of reading it.
            auto* disk = dynamic_cast<FileLoader*>(&files);
            // Only the concrete FileLoader offers OpenWhole; any other loader is read through
            // OpenFile.
            stream = disk != nullptr ? disk->OpenWhole(place) : files.OpenFile(place);
        } catch (const FileNotFoundException&) {
            tried.push_back(place + " (missing)");
            continue;
        } catch (const std::exception& error) {
            rejected.push_back({place, Describe(place, error)});
            tried.push_back(place + " (" + error.what() + ")");
            continue;
        }
        std::shared_ptr<IFontFace> face;
        try {
            // A null face counts as a failure, handled the same way as a thrown error.
            face = createFace(*stream, entry.Face);
            if (!face) {
                throw InvalidDataException("No face was made from it.");
            }
        } catch (const std::exception& error) {
            rejected.push_back({place, Describe(place, error)});
            tried.push_back(place + " (" + error.what() + ")");
            continue;
        }
        // usedPath is written only on success.
        usedPath = place;
        return face;
    }
    return nullptr;
}

} // namespace

// Holds the file name, face and scale; Load fills in the remaining fields after construction.
FontRegistry::FontRegistry(std::string fontFile, std::shared_ptr<IFontFace> face, float scale)
    : fontFile_(std::move(fontFile)), face_(std::move(face)), scale_(scale) {}

FontRegistry::~FontRegistry() {
    DisposeOnDestruction();
}

// Metrics are taken at size 100 and scaled linearly. With ascent -90 and descent 30 the span is
// 120, so a height of 60 gives 60 * 100 / 120 = 50.
float FontRegistry::GetEmSize(float height) const {
    const FontMetrics m = face_->GetMetrics(100.0f);
    return height * 100.0f / (m.Descent - m.Ascent);
}

void FontRegistry::Dispose(bool disposing) {
    // The face is disposed only on explicit disposal, and only once. Holders of SharedFace share
    // that same object.
    if (disposing && face_ && !face_->IsDisposed()) {
        face_->Dispose();
    }
}

std::unique_ptr<FontRegistry> FontRegistry::Load(IFileLoader* files, const std::string& folder,
                                                 const std::string& key, FaceFactory createFace) {
    // No fallback file is passed, so here an unreadable list throws.
    return Load(files, folder, key, std::move(createFace), SystemFonts::Folders());
}

std::unique_ptr<FontRegistry> FontRegistry::Load(IFileLoader* files, const std::string& folder,
                                                 const std::string& key, FaceFactory createFace,
                                                 const std::vector<std::string>& systemFolders,
                                                 const std::string& fallbackFile) {
    if (files == nullptr) {
        throw ArgumentNullException("files");
    }
    if (!createFace) {
        throw ArgumentNullException("createFace");
    }
    const std::string path = Join(folder, "fonts.json");
    std::vector<Rejection> rejected;
    bool listUnreadable = false;
    ListEntry entry;
    // Without a fallback, a list error is rethrown as is. With one, it becomes the first
    // rejection, and the fallback stands in as a "default" entry with scale 1 and face 0.
    try {
        entry = ReadEntry(*files, path, key);
    } catch (const std::exception& error) {
        if (fallbackFile.empty()) {
            throw;
        }
        rejected.push_back({path, Describe(path, error)});
        listUnreadable = true;
        entry = {"default", fallbackFile, 1.0f, 0};
    }
    const bool defaultEntry = listUnreadable || Invariant::EqualsIgnoreCase(entry.Key, "default");

    std::vector<std::string> tried;
    std::string usedPath;
    // The count before the first search tells a default file found nowhere apart from one whose
    // every copy failed.
    const std::size_t noted = rejected.size();
    std::shared_ptr<IFontFace> face =
        OpenFace(*files, folder, entry, createFace, systemFolders, rejected, tried, usedPath);
    // A default entry whose file has no usable copy costs no more than an unreadable list: the
    // stand-in takes its place. (Another language's entry is the caller's to replace.)
    bool standIn = listUnreadable;
    std::string missingDefault;
    // Retrying applies only to a default entry from a readable list, with a fallback that differs
    // from the entry's file; otherwise the same search would simply run again.
    if (!face && defaultEntry && !listUnreadable && !fallbackFile.empty() && entry.File != fallbackFile) {
        missingDefault = entry.File;
        // Each damaged copy was named already; a file that is nowhere is named once here.
        if (rejected.size() == noted) {
            const std::string place = Join(folder, entry.File);
            rejected.push_back({place, place + " is missing, and no font folder of the system holds " +
                                           entry.File + " (the \"" + entry.Key + "\" entry of " + path +
                                           ")."});
        }
        standIn = true;
        entry = {entry.Key, fallbackFile, 1.0f, 0};
        // tried and rejected accumulate over both searches, so the final message covers both
        // files.
        face = OpenFace(*files, folder, entry, createFace, systemFolders, rejected, tried, usedPath);
    }
    if (face) {
        auto registry = std::make_unique<FontRegistry>(entry.File, std::move(face), entry.Scale);
        registry->fontPath_ = usedPath;
        registry->faceIndex_ = entry.Face;
        registry->entry_ = entry.Key;
        registry->rejected_ = std::move(rejected);
        registry->listUnreadable_ = listUnreadable;
        registry->standIn_ = standIn;
        return registry;
    }
    std::string message = "No usable font for entry \"" + entry.Key + "\" of " + path;
    if (listUnreadable) {
        // rejected.front() is the list's own rejection, pushed whenever listUnreadable is set.
        message = "No usable font: " + rejected.front().Problem + " Its stand-in " + entry.File;
    } else if (!missingDefault.empty()) {
        message = "No usable font for entry \"" + entry.Key + "\" of " + path + ", " + missingDefault +
                  ", nor its stand-in " + entry.File;
    }
    message += ": tried ";
    for (std::size_t i = 0; i < tried.size(); ++i) {
        message += (i == 0 ? "" : ", ") + tried[i];
    }
    // A single attempt means no system folder held a copy; the second search always adds at least
    // one more attempt.
    if (tried.size() == 1) {
        message += ", and no font folder of the system holds " + entry.File;
    }
    // The flag tells callers whether any other font remains to fall back to.
    throw FontUnavailableException(message + ".", defaultEntry);
}

} // namespace tarvel2d
