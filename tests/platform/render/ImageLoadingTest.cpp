// Images from files: the content's LZ4 form, decoding on the renderer's workers, drawing nothing until
// an image is there, pixels released once uploaded, and a file bad past its header named once.
#include "RenderFixture.h"

#include "platform/canvas/gl/GlCanvas.h"
#include "platform/canvas/Lz4Image.h"

#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"

#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using namespace render_test;
using lumbrix::canvas::Lz4Image;
using tarvel2d::Color;

namespace {

// A log sink that takes every level and keeps each entry. Decoding runs on the renderer's workers,
// so writes and reads share one mutex.
class Captured : public tarvel2d::ILoggerFactory {
public:
    bool IsEnabled(const std::string&, tarvel2d::LogLevel) const override { return true; }
    void Write(const tarvel2d::LogEntry& entry) override {
        std::lock_guard lock(mutex);
        Entries.push_back(entry);
    }
    // Returns copies of the entries with this event name, taken under the lock, so the caller can
    // read them while workers keep logging.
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
    // Zero bytes are already clear premultiplied pixels, so only the red and alpha bytes of
    // columns below w / 2 are set. For w = 16, columns 0 to 7 are red and 8 to 15 are clear.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = 255;
            p[3] = 255;
        }
    return pixels;
}

// Carries the encoded bytes, zeros included, into the string that FromBytes wraps in a stream.
std::string AsText(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

class ImageLoadingTest : public RenderFixture {
protected:
    // Installs the capturing sink before each test and removes it afterwards, so later tests log
    // nowhere captured.
    void SetUp() override { tarvel2d::Log::SetFactory(logs); }
    void TearDown() override { tarvel2d::Log::SetFactory(nullptr); }

    // onDemand chooses the texture that waits for its first draw before decoding. The name set
    // here is the one the failure messages carry later.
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

    // Returns a copy of the file with a little-endian 32-bit value written at the given offset.
    // The cases use offsets 4, 8, 12 and 16 for version, width, height and rows per block, and
    // HeaderSize for the first block's length.
    auto withU32 = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> changed = file;
        for (int k = 0; k < 4; ++k)
            changed[at + k] = static_cast<uint8_t>(value >> (8 * k));
        return changed;
    };
    std::vector<uint8_t> damaged = file;
    // The first block's length sits at HeaderSize, so this flips a byte of that block's compressed
    // data.
    damaged[Lz4Image::HeaderSize + 4] ^= 0xFF;
    std::vector<uint8_t> trailing = file;
    trailing.push_back(0);
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        bool HeaderReads;
        std::string Message;
    };
    // HeaderReads says whether ReadSize alone accepts the bytes. Damage past the header passes
    // ReadSize, and only Decode refuses it, with the exact message given.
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
            // Decode must throw InvalidDataException here; returning normally counts as a failure.
            Lz4Image::Decode(c.Bytes, rw, rh);
            ADD_FAILURE() << c.Name << ": decoded";
        } catch (const tarvel2d::InvalidDataException& e) {
            EXPECT_EQ(e.what(), c.Message) << c.Name;
        }
    }
}

TEST_F(ImageLoadingTest, ATextureDrawsNothingUntilItsImageIsUploadedThenReleasesThePixels) {
    const int w = 16, h = 16;
    auto texture = FromBytes(AsText(Lz4Image::Encode(w, h, HalfRed(w, h))), "Graphics/half");
    // The size comes from the header, before any decoding.
    EXPECT_EQ(texture->Width(), w);
    EXPECT_EQ(texture->Height(), h);
    // The memory is charged at creation, 16 × 16 × 4 = 1024 bytes, even though nothing is decoded
    // yet.
    EXPECT_EQ(texture->MemoryBytes(), static_cast<size_t>(w) * h * 4);
    auto* canvasTexture = dynamic_cast<lumbrix::CanvasTexture*>(texture.get());
    ASSERT_NE(canvasTexture, nullptr);

    // Decoded images reach their textures only on the main thread, at the next target or finish.
    const auto quad = QuadVertices(0, 0, 16, 16, Color::White());
    EXPECT_TRUE(canvasTexture->Waiting());
    DrawQuad(quad, {texture.get()});
    // A draw whose image is not uploaded is counted as missed and leaves the cleared black pixels
    // as they were.
    EXPECT_EQ(renderer.MissedDraws(), 1);
    EXPECT_EQ(At(2, 2), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(renderer.PendingImages(), 1u);
    renderer.FinishImages();
    EXPECT_EQ(renderer.PendingImages(), 0u);
    // Starting a target begins a new frame; the missed-draw count reads 0 again afterwards.
    renderer.SetTarget(&canvas, W, H); // the next frame
    DrawQuad(quad, {texture.get()});
    EXPECT_EQ(renderer.MissedDraws(), 0);
    EXPECT_EQ(At(2, 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At(12, 2), (Rgba{0, 0, 0, 255}));

    // The canvas holds the pixels now; the block summaries stay for the renderer's checks.
    const auto& image = canvasTexture->Image();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->HasPixels());
    // The left eight columns are fully opaque, while the whole 16 × 16 area includes the clear
    // half.
    EXPECT_TRUE(image->IsOpaque(0, 0, 8, 16));
    EXPECT_FALSE(image->IsOpaque(0, 0, 16, 16));

    // A new context (as after a lost device) reads the pixels again from the kept file.
    lumbrix::canvas::OsMesaContext second{W, H};
    // Creating the second context makes it current for the canvas built on it.
    lumbrix::canvas::GlCanvas other{lumbrix::canvas::GlFunctions::Load(lumbrix::canvas::OsMesaContext::Lookup), W, H};
    other.Clear(0xFF000000u);
    renderer.SetTarget(&other, W, H);
    DrawQuad(quad, {texture.get()});
    other.Finish();
    const auto pixels = other.ReadPixels();
    // Index (2 * W + 2) * 4 is the red byte of pixel (2, 2) in row-major RGBA.
    EXPECT_EQ(pixels[(2 * W + 2) * 4], 255);
    EXPECT_FALSE(image->HasPixels());
    // Returns to the fixture's own context and canvas, so later draws go where At reads.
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
    // An on-demand texture charges no memory and queues nothing, and FinishImages does not start
    // it.
    EXPECT_EQ(texture->MemoryBytes(), 0u);
    EXPECT_EQ(renderer.PendingImages(), 0u);
    renderer.FinishImages();
    EXPECT_TRUE(canvasTexture->Waiting());
    EXPECT_EQ(canvasTexture->Image(), nullptr);

    const auto quad = QuadVertices(0, 0, 16, 16, Color::White());
    DrawQuad(quad, {texture.get()});
    EXPECT_EQ(renderer.MissedDraws(), 1);
    EXPECT_EQ(renderer.PendingImages(), 1u);
    // The first draw starts the decoding, which now charges the full 1024 bytes.
    EXPECT_EQ(texture->MemoryBytes(), static_cast<size_t>(w) * h * 4);
    renderer.FinishImages();
    renderer.SetTarget(&canvas, W, H);
    DrawQuad(quad, {texture.get()});
    EXPECT_EQ(renderer.MissedDraws(), 0);
    EXPECT_EQ(At(2, 2), (Rgba{255, 0, 0, 255}));

    // Drawing whole frames: the first draw waits for the image.
    auto whole = FromBytes(file, "Graphics/page2", true);
    // With images finished inside the draw, this new texture's first draw waits for its decoding
    // and is not missed.
    renderer.SetFinishesImages(true);
    renderer.SetTarget(&canvas, W, H);
    canvas.Clear(0xFF000000u);
    DrawQuad(quad, {whole.get()});
    EXPECT_EQ(renderer.MissedDraws(), 0);
    EXPECT_EQ(At(2, 2), (Rgba{255, 0, 0, 255}));

    // Disposed before it was ever drawn: nothing is started.
    auto dropped = FromBytes(file, "Graphics/page3", true);
    // Disposing before any draw means no decoding was ever queued; finishing images is turned off
    // again for the rest of the fixture.
    dropped->Dispose();
    renderer.SetFinishesImages(false);
    EXPECT_EQ(renderer.PendingImages(), 0u);
}

TEST_F(ImageLoadingTest, AFileBadPastItsHeaderIsNamedOnceAndDrawsNothing) {
    std::vector<uint8_t> file = Lz4Image::Encode(8, 8, HalfRed(8, 8));
    // The damage lies past the header, so the texture is made and its size known; the failure
    // comes only from decoding.
    file[Lz4Image::HeaderSize + 4] ^= 0xFF;
    const std::string png = EncodePng(4, 4, std::vector<uint8_t>(64, 200));
    auto bad = FromBytes(AsText(file), "Graphics/broken");
    auto cut = FromBytes(png.substr(0, 40), "Graphics/cut"); // a PNG whose header is whole
    renderer.FinishImages();
    renderer.SetTarget(&canvas, W, H);

    // FinishImages ran both decodings, and each failure was logged once under its texture's name.
    const auto failures = logs->Named("TextureFailed");
    ASSERT_EQ(failures.size(), 2u);
    std::string all = failures[0].Message + failures[1].Message;
    EXPECT_NE(all.find("Graphics/broken"), std::string::npos) << all;
    EXPECT_NE(all.find("Graphics/cut"), std::string::npos) << all;
    // Exception is optional on a log entry, so a missing one reads as empty text.
    std::string reasons = failures[0].Exception.value_or("") + failures[1].Exception.value_or("");
    EXPECT_NE(reasons.find("damaged block"), std::string::npos) << reasons;

    const auto quad = QuadVertices(0, 0, 16, 16, Color::White());
    // Three frames of drawing both textures log nothing new: a failed texture is reported at
    // decoding only, not at each draw.
    for (int frame = 0; frame < 3; ++frame) {
        DrawQuad(quad, {bad.get()});
        DrawQuad(quad, {cut.get()});
        renderer.SetTarget(&canvas, W, H);
    }
    EXPECT_EQ(logs->Named("TextureFailed").size(), 2u); // named once each
    EXPECT_TRUE(dynamic_cast<lumbrix::CanvasTexture*>(bad.get())->Failed());
    EXPECT_EQ(At(2, 2), (Rgba{0, 0, 0, 255}));
}

TEST_F(ImageLoadingTest, AMaskWhoseImageIsNotThereHidesWhatItCovers) {
    auto solid = SolidTexture(0, 255, 0, 255);
    auto mask = FromBytes(AsText(Lz4Image::Encode(16, 16, HalfRed(16, 16))), "Graphics/mask");
    const auto quad = QuadVertices(0, 0, 16, 16, Color::White());
    // The mask's image is not uploaded, so its own draw and the quad under it are both missed. The
    // covered area stays black, and the mask still closes, leaving none open.
    renderer.BeginAlphaMask(quad, mask.get(), screen);
    DrawQuad(quad, {solid.get()});
    renderer.EndAlphaMask();
    EXPECT_EQ(renderer.OpenMasks(), 0u);
    EXPECT_EQ(renderer.MissedDraws(), 2);
    EXPECT_EQ(At(2, 2), (Rgba{0, 0, 0, 255}));

    // Once there, the mask lets through what lies under its opaque half.
    renderer.FinishImages();
    renderer.SetTarget(&canvas, W, H);
    renderer.BeginAlphaMask(quad, mask.get(), screen);
    DrawQuad(quad, {solid.get()});
    renderer.EndAlphaMask();
    EXPECT_EQ(renderer.MissedDraws(), 0);
    // Green shows only at (2, 2), under the mask's opaque left half; (12, 2) under the clear half
    // stays black.
    EXPECT_EQ(At(2, 2), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(At(12, 2), (Rgba{0, 0, 0, 255}));
}
