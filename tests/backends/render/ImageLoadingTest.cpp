// Images from files: the content's LZ4 form, decoding on the renderer's workers, drawing nothing until
// an image is there, pixels released once uploaded, and a file bad past its header named once.
#include "RenderFixture.h"

#include "backends/canvas/gl/GlCanvas.h"
#include "backends/canvas/Image.h"
#include "backends/canvas/Lz4Image.h"

#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

using namespace render_test;
using lumbrix::canvas::Lz4Image;
using tarvel2d::Color;

namespace {

// Write and Named both lock the mutex, so entries written on another thread can be read here.
// Every level and event is accepted.
class Captured : public tarvel2d::ILoggerFactory {
public:
    bool IsEnabled(const std::string&, tarvel2d::LogLevel) const override { return true; }
    void Write(const tarvel2d::LogEntry& entry) override {
        std::lock_guard lock(mutex);
        Entries.push_back(entry);
    }
    // Named returns copies of the matching entries, so the caller can inspect them after the lock
    // is released.
    std::vector<tarvel2d::LogEntry> Named(const std::string& event) {
        std::lock_guard lock(mutex);
        std::vector<tarvel2d::LogEntry> found;
        for (const auto& e : Entries)
            if (e.Event.Name == event)
                found.push_back(e);
        return found;
    }
    std::mutex mutex;
    std::vector<tarvel2d::LogEntry> Entries;
};

// Premultiplied pixels of a w × h picture: the left half opaque red, the right half clear.
std::vector<uint8_t> HalfRed(int w, int h) {
    // Premultiplied red at full alpha is simply 255,0,0,255, and the clear half stays all zeros.
    // With w = 16, columns 0..7 are red; w/2 rounds down for an odd width.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = 255;
            p[3] = 255;
        }
    return pixels;
}

// Copies the bytes into a string so an encoded file can feed an istringstream.
std::string AsText(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Each test installs its own Captured sink, and tear-down clears the global factory so the log no
// longer points at that sink.
class ImageLoadingTest : public RenderFixture {
protected:
    void SetUp() override { tarvel2d::Log::SetFactory(logs); }
    void TearDown() override { tarvel2d::Log::SetFactory(nullptr); }

    // The name is set after creation, and it is what the failure logs must mention. onDemand
    // selects CreateTextureOnDemand, which leaves decoding until the first draw.
    std::shared_ptr<tarvel2d::ITexture> FromBytes(const std::string& bytes, const std::string& name,
                                                  bool onDemand = false) {
        std::istringstream stream(bytes);
        auto texture = onDemand ? renderer.CreateTextureOnDemand(stream) : renderer.CreateTexture(stream);
        texture->SetName(name);
        return texture;
    }

    std::shared_ptr<Captured> logs = std::make_shared<Captured>();
};

} // namespace

TEST(Lz4ImageTest, KeepsEveryPixelAcrossBlocksAndRefusesDamage) {
    const int w = 6, h = 5;
    // Byte i holds i*7 truncated to 8 bits, so neighbouring bytes differ and a misplaced row or
    // block would show.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> file = Lz4Image::Encode(w, h, pixels, 2); // blocks of 2, 2 and 1 rows
    int rw = 0, rh = 0;
    ASSERT_TRUE(Lz4Image::ReadSize(file, rw, rh));
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    const lumbrix::canvas::PixelBuffer decoded = Lz4Image::Decode(file, rw, rh);
    EXPECT_EQ(std::vector<uint8_t>(decoded.Bytes().begin(), decoded.Bytes().end()), pixels);

    // Writes value little-endian at offset at. As the cases name them, the header fields sit at 4
    // (version), 8 (width), 12 (height) and 16 (rows per block).
    auto withU32 = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> changed = file;
        for (int k = 0; k < 4; ++k)
            changed[at + k] = static_cast<uint8_t>(value >> (8 * k));
        return changed;
    };
    std::vector<uint8_t> damaged = file;
    // The "block past the end" case shows the first block's length sits at HeaderSize. Offset
    // HeaderSize + 4 therefore lies inside that block's data, and inverting that byte damages it.
    damaged[Lz4Image::HeaderSize + 4] ^= 0xFF;
    std::vector<uint8_t> trailing = file;
    trailing.push_back(0);
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        bool HeaderReads;
        std::string Message;
    };
    // The first five cases break the header, so ReadSize fails as well. The rest keep a good
    // header, so only Decode refuses them. In every case Decode must throw InvalidDataException
    // with exactly the message given.
    const std::vector<Case> cases = {
        {"short header", std::vector<uint8_t>(file.begin(), file.begin() + 12), false,
         "The LZ4 image has no valid header."},
        {"other version", withU32(4, 2), false, "The LZ4 image has no valid header."},
        {"zero width", withU32(8, 0), false, "The LZ4 image has no valid header."},
        {"too tall", withU32(12, Lz4Image::MaxSide + 1), false, "The LZ4 image has no valid header."},
        {"no rows per block", withU32(16, 0), false, "The LZ4 image has no valid header."},
        {"header alone", std::vector<uint8_t>(file.begin(), file.begin() + Lz4Image::HeaderSize), true,
         "The LZ4 image ends before the block of row 0."},
        {"block past the end", withU32(Lz4Image::HeaderSize, 1u << 30), true,
         "The LZ4 image has a block of row 0 longer than the file."},
        {"damaged block", damaged, true, "The LZ4 image has a damaged block of row 0."},
        {"bytes after", trailing, true, "The LZ4 image has bytes after its last block."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lz4Image::ReadSize(c.Bytes, rw, rh), c.HeaderReads) << c.Name;
        try {
            Lz4Image::Decode(c.Bytes, rw, rh);
            ADD_FAILURE() << c.Name << ": decoded";
        } catch (const tarvel2d::InvalidDataException& e) {
            EXPECT_EQ(e.what(), c.Message) << c.Name;
        }
    }
}

// A PNG whose chunk claims more bytes than the file has is refused before the decoder, which would
// first make room for all of them (2 GiB from a file of a hundred bytes).
TEST(PngImageTest, AChunkLongerThanTheFileIsRefusedUnread) {
    const std::string good = EncodePng(4, 4, std::vector<uint8_t>(64, 200));
    // The search finds the chunk type; the 4-byte big-endian length just before it, at chunk − 4
    // .. chunk − 1, is what withLength rewrites, most significant byte first.
    const std::size_t idat = good.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    auto withLength = [&](std::size_t chunk, uint32_t length) {
        std::string changed = good;
        for (int k = 0; k < 4; ++k)
            changed[chunk - 4 + k] = static_cast<char>(length >> (8 * (3 - k)));
        return changed;
    };
    const std::size_t iend = good.find("IEND");
    ASSERT_NE(iend, std::string::npos);
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Refused; // by the chunks' lengths, before the decoder
    };
    // A length of good.size() − idat already counts more bytes than remain after the type field.
    // IEND's real length is 0, and 5 reaches past its CRC. Trailing bytes after IEND are accepted.
    const Case cases[] = {
        {"whole", good, false},
        {"data claiming 2 GiB", withLength(idat, 0x7FFFFFF0u), true},
        {"data a few bytes longer than what is left", withLength(idat, static_cast<uint32_t>(good.size() - idat)), true},
        {"the end claiming more than is left", withLength(iend, 5), true},
        {"bytes after the end", good + std::string(16, '\xFF'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.Bytes.data()), c.Bytes.size());
        int w = 0, h = 0;
        // The header chunk is untouched in every case, so the size always reads.
        EXPECT_TRUE(lumbrix::canvas::Image::ReadSize(bytes, w, h));
        try {
            lumbrix::canvas::Image::DecodePixels(bytes, w, h);
            EXPECT_FALSE(c.Refused);
            EXPECT_EQ(w, 4);
        } catch (const tarvel2d::InvalidDataException& e) {
            EXPECT_TRUE(c.Refused) << e.what();
            EXPECT_STREQ(e.what(), "The PNG has a chunk longer than the file.");
        }
    }
}

TEST_F(ImageLoadingTest, ATextureDrawsNothingUntilItsImageIsUploadedThenReleasesThePixels) {
    const int w = 16, h = 16;
    auto texture = FromBytes(AsText(Lz4Image::Encode(w, h, HalfRed(w, h))), "Graphics/half");
    // The size comes from the header, before any decoding.
    EXPECT_EQ(texture->Width(), w);
    EXPECT_EQ(texture->Height(), h);
    // MemoryBytes counts the decoded size before any decoding: 16 × 16 × 4 = 1024 bytes.
    EXPECT_EQ(texture->MemoryBytes(), static_cast<size_t>(w) * h * 4);
    auto* canvasTexture = dynamic_cast<lumbrix::CanvasTexture*>(texture.get());
    ASSERT_NE(canvasTexture, nullptr);

    // Decoded images reach their textures only on the main thread, at the next target or finish.
    const auto quad = QuadVertices(0, 0, 16, 16, Color::White());
    // While the texture is Waiting, its draw counts as missed, pixel (2, 2) stays black, and one
    // image is pending.
    EXPECT_TRUE(canvasTexture->Waiting());
    DrawQuad(quad, {texture.get()});
    EXPECT_EQ(renderer.MissedDraws(), 1);
    EXPECT_EQ(At(2, 2), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(renderer.PendingImages(), 1u);
    renderer.FinishImages();
    EXPECT_EQ(renderer.PendingImages(), 0u);
    renderer.SetTarget(&canvas, W, H); // the next frame
    DrawQuad(quad, {texture.get()});
    EXPECT_EQ(renderer.MissedDraws(), 0);
    // The red left half shows at (2, 2), and the clear right half leaves (12, 2) black.
    EXPECT_EQ(At(2, 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At(12, 2), (Rgba{0, 0, 0, 255}));

    // The canvas holds the pixels now; the block summaries stay for the renderer's checks.
    const auto& image = canvasTexture->Image();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->HasPixels());
    // Columns 0..8 of the 16 are opaque; the whole width is not.
    EXPECT_TRUE(image->IsOpaque(0, 0, 8, 16));
    EXPECT_FALSE(image->IsOpaque(0, 0, 16, 16));

    // A new context (as after a lost device) reads the pixels again from the kept file.
    lumbrix::canvas::OsMesaContext second{W, H};
    lumbrix::canvas::GlCanvas other{lumbrix::canvas::GlFunctions::Load(lumbrix::canvas::OsMesaContext::Lookup), W, H};
    other.Clear(0xFF000000u);
    renderer.SetTarget(&other, W, H);
    DrawQuad(quad, {texture.get()});
    other.Finish();
    const auto pixels = other.ReadPixels();
    EXPECT_EQ(pixels[(2 * W + 2) * 4], 255);
    EXPECT_FALSE(image->HasPixels());
    // Later GL calls go to the fixture's own context and canvas again.
    context.MakeCurrent();
    renderer.SetTarget(&canvas, W, H);
}

// An image a screen may never show costs no decoding and no pixels until its first draw, which asks
// for it; a run that draws whole frames waits for it within that draw.
TEST_F(ImageLoadingTest, ATextureMadeOnDemandIsDecodedAtItsFirstDraw) {
    const int w = 16, h = 16;
    const std::string file = AsText(Lz4Image::Encode(w, h, HalfRed(w, h)));
    auto texture = FromBytes(file, "Graphics/page", true);
    auto* canvasTexture = dynamic_cast<lumbrix::CanvasTexture*>(texture.get());
    ASSERT_NE(canvasTexture, nullptr);
    EXPECT_EQ(texture->Width(), w);
    // Creating on demand decodes nothing and holds nothing, so FinishImages has nothing to wait
    // for and the texture stays Waiting.
    EXPECT_EQ(texture->MemoryBytes(), 0u);
    EXPECT_EQ(renderer.PendingImages(), 0u);
    renderer.FinishImages();
    EXPECT_TRUE(canvasTexture->Waiting());
    EXPECT_EQ(canvasTexture->Image(), nullptr);

    const auto quad = QuadVertices(0, 0, 16, 16, Color::White());
    // The first draw is missed but starts the decode, which is when MemoryBytes reaches 1024 and
    // one image becomes pending.
    DrawQuad(quad, {texture.get()});
    EXPECT_EQ(renderer.MissedDraws(), 1);
    EXPECT_EQ(renderer.PendingImages(), 1u);
    EXPECT_EQ(texture->MemoryBytes(), static_cast<size_t>(w) * h * 4);
    renderer.FinishImages();
    renderer.SetTarget(&canvas, W, H);
    DrawQuad(quad, {texture.get()});
    EXPECT_EQ(renderer.MissedDraws(), 0);
    EXPECT_EQ(At(2, 2), (Rgba{255, 0, 0, 255}));

    // Drawing whole frames: the first draw waits for the image.
    auto whole = FromBytes(file, "Graphics/page2", true);
    // With image finishing on, the first draw waits for its own decode, so nothing is missed and
    // red shows at once.
    renderer.SetFinishesImages(true);
    renderer.SetTarget(&canvas, W, H);
    canvas.Clear(0xFF000000u);
    DrawQuad(quad, {whole.get()});
    EXPECT_EQ(renderer.MissedDraws(), 0);
    EXPECT_EQ(At(2, 2), (Rgba{255, 0, 0, 255}));

    // Disposed before it was ever drawn: nothing is started.
    auto dropped = FromBytes(file, "Graphics/page3", true);
    // Disposing before any draw leaves nothing pending. Finishing is switched off again so the
    // setting does not carry on.
    dropped->Dispose();
    renderer.SetFinishesImages(false);
    EXPECT_EQ(renderer.PendingImages(), 0u);
}

TEST_F(ImageLoadingTest, AFileBadPastItsHeaderIsNamedOnceAndDrawsNothing) {
    std::vector<uint8_t> file = Lz4Image::Encode(8, 8, HalfRed(8, 8));
    file[Lz4Image::HeaderSize + 4] ^= 0xFF;
    const std::string png = EncodePng(4, 4, std::vector<uint8_t>(64, 200));
    auto bad = FromBytes(AsText(file), "Graphics/broken");
    // Forty bytes keep the PNG signature and the whole header chunk, so the size reads and only
    // decoding fails.
    auto cut = FromBytes(png.substr(0, 40), "Graphics/cut"); // a PNG whose header is whole
    renderer.FinishImages();
    renderer.SetTarget(&canvas, W, H);

    // Each broken texture logs one TextureFailed. The message names the texture and the exception
    // text gives the reason. The order is not fixed, so both are joined before searching.
    const auto failures = logs->Named("TextureFailed");
    ASSERT_EQ(failures.size(), 2u);
    std::string all = failures[0].Message + failures[1].Message;
    EXPECT_NE(all.find("Graphics/broken"), std::string::npos) << all;
    EXPECT_NE(all.find("Graphics/cut"), std::string::npos) << all;
    std::string reasons = failures[0].Exception.value_or("") + failures[1].Exception.value_or("");
    EXPECT_NE(reasons.find("damaged block"), std::string::npos) << reasons;

    const auto quad = QuadVertices(0, 0, 16, 16, Color::White());
    // Three more frames of draws on the failed textures add no log entries, and (2, 2) stays
    // black.
    for (int frame = 0; frame < 3; ++frame) {
        DrawQuad(quad, {bad.get()});
        DrawQuad(quad, {cut.get()});
        renderer.SetTarget(&canvas, W, H);
    }
    EXPECT_EQ(logs->Named("TextureFailed").size(), 2u); // named once each
    EXPECT_TRUE(dynamic_cast<lumbrix::CanvasTexture*>(bad.get())->Failed());
    EXPECT_EQ(At(2, 2), (Rgba{0, 0, 0, 255}));
}

// A picture its atlas gives a size: a file that says otherwise is refused before a pixel is made. A
// packed file damaged past its header gives way to the PNG beside it; a picture with no good file
// draws nothing and leaves its frames whole.
TEST_F(ImageLoadingTest, AtlasSizesAreCheckedUnreadAndADamagedPackedFileGivesWayToItsPng) {
    std::vector<uint8_t> huge(64, 0);
    // This header has no blocks after it: the magic, then version, width 16384, height 16384 and
    // 64 rows per block, each little-endian from byte 4.
    const uint32_t header[] = {Lz4Image::Version, 16384, 16384, 64};
    std::copy(Lz4Image::Magic.begin(), Lz4Image::Magic.end(), huge.begin());
    for (size_t i = 0; i < 4; ++i)
        for (size_t b = 0; b < 4; ++b)
            huge[4 + i * 4 + b] = static_cast<uint8_t>(header[i] >> (8 * b));
    tarvel2d::TextureRequest sized;
    sized.File = "Graphics/sky.lz4i";
    sized.Bound = tarvel2d::ImageBound::Exactly(16, 16);
    // Both the eager and the on-demand request are refused from the header alone, and Decoding
    // stays 0, so no decode was started.
    for (const bool onDemand : {false, true}) {
        sized.OnDemand = onDemand;
        std::istringstream stream(AsText(huge));
        try {
            renderer.CreateRequestedTexture(stream, sized);
            ADD_FAILURE() << "a 16384 x 16384 file was taken for a 16 x 16 picture";
        } catch (const tarvel2d::InvalidDataException& e) {
            EXPECT_STREQ(e.what(), "The image is 16384x16384 where its atlas declares 16x16.");
        }
        EXPECT_EQ(renderer.Decoding(), 0u);
    }

    std::vector<uint8_t> damaged = Lz4Image::Encode(8, 8, HalfRed(8, 8));
    damaged[Lz4Image::HeaderSize + 4] ^= 0xFF;
    std::vector<uint8_t> red(8 * 8 * 4, 0);
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i] = 255;
        red[i + 3] = 255;
    }
    struct Case {
        const char* Name;
        std::string Png;
        bool Drawn;
    };
    // Only a good 8×8 PNG replaces the damaged packed file. A 4×8 PNG fails the exact 8×8 bound,
    // and a cut one fails to decode.
    const Case cases[] = {
        {"a good PNG beside it", EncodePng(8, 8, red), true},
        {"a PNG of another size beside it", EncodePng(4, 8, red), false},
        {"a PNG cut short beside it", EncodePng(8, 8, red).substr(0, 40), false},
    };
    const auto quad = QuadVertices(0, 0, 16, 16, Color::White());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        logs->Entries.clear();
        tarvel2d::TextureRequest request;
        request.File = "Graphics/g.lz4i";
        request.Bound = tarvel2d::ImageBound::Exactly(8, 8);
        request.FallbackFile = "Graphics/g.png";
        // Each call returns a fresh stream over a copy of the case's PNG bytes.
        request.Fallback = [png = c.Png] { return std::make_unique<std::istringstream>(png); };
        std::istringstream stream(AsText(damaged));
        auto texture = renderer.CreateRequestedTexture(stream, request);
        texture->SetName("Graphics/g");
        renderer.FinishImages();
        renderer.SetTarget(&canvas, W, H);
        canvas.Clear(0xFF000000u);
        DrawQuad(quad, {texture.get()});
        // The texture decodes or fails within FinishImages, so the draw is never counted as
        // waiting.
        EXPECT_EQ(renderer.MissedDraws(), 0) << "a picture that failed is no picture still to come";
        EXPECT_EQ(At(2, 2), c.Drawn ? (Rgba{255, 0, 0, 255}) : (Rgba{0, 0, 0, 255}));
        EXPECT_EQ(logs->Named("ImageReplaced").size(), c.Drawn ? 1u : 0u);
        EXPECT_EQ(logs->Named("TextureFailed").size(), c.Drawn ? 0u : 1u);
        std::string line;
        for (const auto& entry : logs->Entries)
            if (entry.Level >= tarvel2d::LogLevel::Warning)
                line += entry.Message + " " + entry.Exception.value_or("");
        // Whichever way it ends, the warnings name the packed file, its damage and the PNG beside
        // it.
        EXPECT_NE(line.find("Graphics/g.lz4i"), std::string::npos) << line;
        EXPECT_NE(line.find("damaged block"), std::string::npos) << line;
        EXPECT_NE(line.find("Graphics/g.png"), std::string::npos) << line;
    }

    // A stand-in for a picture no file gave: its size, no pixels, and no draw waiting for it.
    auto missing = renderer.CreateMissingTexture(32, 16);
    EXPECT_EQ(missing->Width(), 32);
    EXPECT_EQ(missing->MemoryBytes(), 0u);
    // The missing texture used as a mask hides the green quad, and drawn by itself it draws
    // nothing. Neither is missed, and (2, 2) stays black.
    renderer.BeginAlphaMask(quad, missing.get(), screen);
    DrawQuad(quad, {SolidTexture(0, 255, 0, 255).get()});
    renderer.EndAlphaMask();
    DrawQuad(quad, {missing.get()});
    EXPECT_EQ(renderer.MissedDraws(), 0);
    EXPECT_EQ(At(2, 2), (Rgba{0, 0, 0, 255}));
}

TEST_F(ImageLoadingTest, AMaskWhoseImageIsNotThereHidesWhatItCovers) {
    auto solid = SolidTexture(0, 255, 0, 255);
    auto mask = FromBytes(AsText(Lz4Image::Encode(16, 16, HalfRed(16, 16))), "Graphics/mask");
    const auto quad = QuadVertices(0, 0, 16, 16, Color::White());
    renderer.BeginAlphaMask(quad, mask.get(), screen);
    DrawQuad(quad, {solid.get()});
    renderer.EndAlphaMask();
    EXPECT_EQ(renderer.OpenMasks(), 0u);
    // Both the masked draw and the mask itself count as missed, yet the mask is still closed and
    // nothing shows.
    EXPECT_EQ(renderer.MissedDraws(), 2);
    EXPECT_EQ(At(2, 2), (Rgba{0, 0, 0, 255}));

    // Once there, the mask lets through what lies under its opaque half.
    renderer.FinishImages();
    renderer.SetTarget(&canvas, W, H);
    renderer.BeginAlphaMask(quad, mask.get(), screen);
    DrawQuad(quad, {solid.get()});
    renderer.EndAlphaMask();
    EXPECT_EQ(renderer.MissedDraws(), 0);
    // Green passes through the mask's opaque left half at (2, 2) and is hidden under its clear
    // right half at (12, 2).
    EXPECT_EQ(At(2, 2), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(At(12, 2), (Rgba{0, 0, 0, 255}));
}
