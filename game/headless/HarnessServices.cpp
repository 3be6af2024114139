#include "game/headless/HarnessServices.h"

#include "engine/graphics/FontMetrics.h"
#include "engine/graphics/SizedTexture.h"
#include "engine/sound/ISong.h"
#include "engine/sound/ISoundEffect.h"
#include "engine/util/Exceptions.h"

#include <array>
#include <istream>

namespace lumbrix {

namespace {

// Ascent 0.8 and descent 0.2 of the size; every byte half the size wide.
class HarnessFace : public tarvel2d::IFontFace {
public:
    tarvel2d::FontMetrics GetMetrics(float size) const override { return {-0.8f * size, 0.2f * size}; }
    // Counts bytes, not letters: "ab" at size 20 measures 20, and so does a single two-byte UTF-8
    // letter.
    float MeasureText(const std::string& text, float size) const override {
        return static_cast<float>(text.size()) * size * 0.5f;
    }
    bool IsDisposed() const override { return disposed_; }
    // Only flips the flag; the face holds nothing to release.
    void Dispose() override { disposed_ = true; }

private:
    bool disposed_ = false;
};

// One type serves as both effect and song, so LoadEffect and Load share it, and PlaySound
// recognises its own clips by this type.
class HarnessClip : public tarvel2d::ISoundEffect, public tarvel2d::ISong {
public:
    explicit HarnessClip(std::string name) : Name(std::move(name)) {}
    const std::string Name;
};

// Cuts after the last slash of either kind, then before the last dot of what remains:
// "sfx\\pop.wav" gives "pop", "a.b/c" gives "c", and "x.tar.gz" gives "x.tar".
std::string HarnessSoundName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

// The trailing slash lets OpenFile join base and path by plain concatenation: "data" becomes
// "data/", while an empty base stays empty.
HarnessFiles::HarnessFiles(std::string base) : base_(std::move(base)) {
    if (!base_.empty() && base_.back() != '/')
        base_ += '/';
}

std::unique_ptr<std::istream> HarnessFiles::OpenFile(const std::string& path) {
    // An empty base, an empty path or a path starting with '/' goes to the loader unchanged; any
    // other path is taken relative to the base.
    if (base_.empty() || path.empty() || path.front() == '/')
        return loader_.OpenFile(path);
    return loader_.OpenFile(base_ + path);
}

std::shared_ptr<tarvel2d::ITexture> HarnessRenderer::CreateTexture(std::istream& stream) {
    // Only the size is read: a PNG's signature and IHDR chunk (length, type, width and height,
    // big-endian), or the content's LZ4 form ("LZ4I", version, width and height, little-endian).
    std::array<unsigned char, 24> header{};
    stream.read(reinterpret_cast<char*>(header.data()), header.size());
    static constexpr std::array<unsigned char, 8> Signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr std::array<unsigned char, 4> Packed{'L', 'Z', '4', 'I'};
    // gcount gives the bytes actually read; a short stream leaves the rest of header at zero.
    const std::streamsize read = stream.gcount();
    // The LZ4 form is tested first and needs only 20 bytes, since its height ends at offset 16.
    if (read >= 20 && std::equal(Packed.begin(), Packed.end(), header.begin())) {
        // Little-endian: bytes 00 04 00 00 at offset 8 give a width of 1024.
        auto little = [&header](int at) {
            return static_cast<int>(static_cast<uint32_t>(header[at]) | (static_cast<uint32_t>(header[at + 1]) << 8) |
                                    (static_cast<uint32_t>(header[at + 2]) << 16) |
                                    (static_cast<uint32_t>(header[at + 3]) << 24));
        };
        return std::make_shared<tarvel2d::SizedTexture>(little(8), little(12));
    }
    // Everything that is not the LZ4 form must supply all 24 bytes and begin with the PNG
    // signature.
    if (read != static_cast<std::streamsize>(header.size()) ||
        !std::equal(Signature.begin(), Signature.end(), header.begin()))
        throw tarvel2d::InvalidDataException("The image is not a PNG file.");
    // Big-endian: bytes 00 00 02 80 at offset 16 give a width of 640.
    auto number = [&header](int at) {
        return static_cast<int>((static_cast<uint32_t>(header[at]) << 24) |
                                (static_cast<uint32_t>(header[at + 1]) << 16) |
                                (static_cast<uint32_t>(header[at + 2]) << 8) | header[at + 3]);
    };
    return std::make_shared<tarvel2d::SizedTexture>(number(16), number(20));
}

std::shared_ptr<tarvel2d::IFontFace> HarnessRenderer::CreateFontFace(std::istream&, int) {
    return std::make_shared<HarnessFace>();
}

std::shared_ptr<tarvel2d::ISoundEffect> HarnessAudio::LoadEffect(const std::string& path) {
    return std::make_shared<HarnessClip>(HarnessSoundName(path));
}

std::shared_ptr<tarvel2d::ISong> HarnessAudio::Load(const std::string& path, bool predecode) {
    return std::make_shared<HarnessClip>(HarnessSoundName(path));
}

void HarnessAudio::PlaySound(tarvel2d::ISoundEffect& effect, float volume) {
    // An effect not made by this backend is ignored and not recorded.
    if (auto* clip = dynamic_cast<HarnessClip*>(&effect))
        played_.push_back({clip->Name, volume});
}

std::vector<HarnessAudio::Played> HarnessAudio::Take() {
    std::vector<Played> played;
    // Swapping hands over the list and leaves played_ empty, so each sound is reported once.
    played.swap(played_);
    return played;
}

std::optional<std::string> MemoryPreferenceStore::Read(const std::string& fileName) {
    // A name never written gives nullopt; otherwise the text of the last Write for it.
    auto found = files_.find(fileName);
    if (found == files_.end())
        return std::nullopt;
    return found->second;
}

} // namespace lumbrix
