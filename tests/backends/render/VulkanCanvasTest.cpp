// The Vulkan canvas against the GL and CPU canvases, on a device without a window (Mesa's CPU driver
// here and on CI), checked by the validation layer: the game's scene alike on all three, what a GPU is
// sent (draw calls merged, nothing uploaded or read back in a frame at rest), the glyph atlas starting
// over and the staging filling in mid-frame, and what it refuses.
#include "backends/canvas/GlyphAtlas.h"
#include "backends/canvas/OsMesaContext.h"
#include "backends/canvas/gl/GlCanvas.h"
#include "backends/canvas/raster/RasterCanvas.h"
#include "backends/canvas/vulkan/VulkanApi.h"
#include "backends/canvas/vulkan/VulkanCanvas.h"
#include "backends/canvas/vulkan/VulkanImage.h"
#include "backends/canvas/vulkan/VulkanOffscreenDevice.h"
#include "backends/canvas/vulkan/VulkanValidation.h"
#include "tests/backends/render/CanvasScene.h"
#include "tests/backends/render/PictureDifference.h"
#include "tests/support/Needs.h"

#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vulkan_canvas_test {

using lumbrix::canvas::Affine;
using lumbrix::canvas::BlendMode;
using lumbrix::canvas::Canvas;
using lumbrix::canvas::Font;
using lumbrix::canvas::GlCanvas;
using lumbrix::canvas::GlFunctions;
using lumbrix::canvas::GlyphAtlas;
using lumbrix::canvas::Image;
using lumbrix::canvas::OsMesaContext;
using lumbrix::canvas::Paint;
using lumbrix::canvas::Point;
using lumbrix::canvas::RasterCanvas;
using lumbrix::canvas::Rect;
using lumbrix::canvas::RuntimeEffect;
using lumbrix::canvas::Shader;
using lumbrix::canvas::TileMode;
using lumbrix::canvas::Typeface;
using lumbrix::canvas::VulkanCanvas;
using lumbrix::canvas::VulkanOffscreenDevice;
using lumbrix::canvas::VulkanValidation;
using canvas_scene::Checks;
using canvas_scene::H;
using canvas_scene::Quad;
using canvas_scene::Sans;
using canvas_scene::Scene;
using canvas_scene::W;
using Difference = render_test::PictureDifference;

namespace {

void ExpectAlike(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int height) {
    const Difference d = Difference::Of(a, b, width, height);
    EXPECT_LE(d.Mean, 2.0);
    EXPECT_LE(d.WorstBlock, 16.0);
}

// One device for the suite: starting Mesa's driver costs a second under the sanitizers.
class VulkanCanvasTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            device_ = new VulkanOffscreenDevice();
        } catch (const tarvel2d::PlatformNotSupportedException& error) {
            refusal_ = error.what();
        }
    }
    static void TearDownTestSuite() {
        delete device_;
        device_ = nullptr;
    }
    void SetUp() override {
        LUMBRIX_NEEDS(device_ != nullptr, "a Vulkan driver: " << refusal_);
        if (lumbrix::test::MustReachEverything()) {
            ASSERT_TRUE(device_->Validating()) << "the Vulkan validation layer (vulkan-validationlayers)";
        }
        vulkan_ = std::make_unique<VulkanCanvas>(device_->Context(), W, H);
    }

    std::vector<uint8_t> GlPicture() {
        context_.MakeCurrent();
        gl_.Finish();
        return gl_.ReadPixels();
    }

    static inline VulkanOffscreenDevice* device_ = nullptr;
    static inline std::string refusal_;
    OsMesaContext context_{W, H};
    GlCanvas gl_{GlFunctions::Load(OsMesaContext::Lookup), W, H};
    RasterCanvas raster_{W, H};
    std::unique_ptr<VulkanCanvas> vulkan_;
    std::shared_ptr<const Typeface> typeface_ = Sans();
};

} // namespace

TEST_F(VulkanCanvasTest, AFrameOfTheGameMatchesTheGlAndCpuCanvases) {
    ASSERT_TRUE(typeface_);
    Scene(gl_, typeface_);
    Scene(raster_, typeface_);
    Scene(*vulkan_, typeface_);
    const std::vector<uint8_t> gpu = vulkan_->ReadPixels();
    ExpectAlike(gpu, GlPicture(), W, H);
    ExpectAlike(gpu, raster_.ReadPixels(), W, H);
    EXPECT_EQ(vulkan_->SaveCount(), 1);

    // The kept backdrop put back, then the rest again: the same picture.
    ASSERT_TRUE(vulkan_->DrawBackdrop());
    ASSERT_TRUE(gl_.DrawBackdrop());
    ExpectAlike(vulkan_->ReadPixels(), GlPicture(), W, H);
}

// The comparison would see a tint the Vulkan canvas lost.
TEST_F(VulkanCanvasTest, ADroppedTintFailsTheComparison) {
    ASSERT_TRUE(typeface_);
    Scene(gl_, typeface_);
    Scene(*vulkan_, typeface_, false);
    EXPECT_GT(Difference::Of(vulkan_->ReadPixels(), GlPicture(), W, H).WorstBlock, 16.0);
}

// Sprites of one image under one clip are one draw call; a frame that draws what the last drew sends
// the GPU only vertices: no pixel uploaded, none read back.
TEST_F(VulkanCanvasTest, AFrameAtRestSendsOnlyVerticesInFewDrawCalls) {
    const auto picture = Checks(32, 24);
    Paint sprite;
    sprite.Shader = Shader::MakeImage(picture, TileMode::Clamp, TileMode::Clamp, Affine::Scale(1 / 32.0f, 1 / 24.0f));
    Paint glow = sprite;
    glow.Blend = BlendMode::Plus;
    auto frame = [&](Canvas& canvas) {
        canvas.Clear(0xFF102030u);
        for (int i = 0; i < 40; ++i) {
            const float x = static_cast<float>(i % 8) * 15.0f, y = static_cast<float>(i / 8) * 18.0f;
            canvas.DrawVertices(*Quad({x, y, x + 20, y + 16}, 0xFFFFFFFFu - static_cast<uint32_t>(i)), sprite);
        }
        canvas.Save();
        canvas.ClipRect({10, 10, 100, 80});
        for (int i = 0; i < 10; ++i) {
            canvas.DrawVertices(*Quad({5.0f * i, 30, 5.0f * i + 30, 60}, 0x80808080u), glow);
        }
        canvas.Restore();
        Paint text;
        text.Color = 0xFFFFFFFFu;
        canvas.DrawText("At rest", 4, 90, Font(typeface_, 12), text);
        canvas.Flush();
        canvas.Finish();
    };
    frame(*vulkan_);
    const Canvas::Stats first = vulkan_->GetStats();
    EXPECT_EQ(first.Uploads, 1u);
    EXPECT_GT(first.UploadedBytes, 32u * 24u * 4u); // the image and the glyphs
    frame(*vulkan_);
    const Canvas::Stats second = vulkan_->GetStats();
    // Forty sprites, ten glows in the clip, one line of text: three draw calls with two pipelines.
    EXPECT_EQ(second.DrawCalls - first.DrawCalls, 3u);
    EXPECT_LE(second.PipelineBinds - first.PipelineBinds, 3u);
    EXPECT_EQ(second.UploadedBytes, first.UploadedBytes);
    EXPECT_EQ(second.Uploads, first.Uploads);
    EXPECT_GT(second.StreamedBytes, first.StreamedBytes);
    EXPECT_EQ(second.ReadBacks, 0u);

    frame(gl_);
    ExpectAlike(vulkan_->ReadPixels(), GlPicture(), W, H);
    EXPECT_EQ(vulkan_->GetStats().ReadBacks, 1u);
}

// A frame that fills the glyph atlas: the atlas starts over in the middle of the frame, after the
// draws that read the glyphs it drops have run, as on the GL canvas.
TEST_F(VulkanCanvasTest, TextOverAFullGlyphAtlasMatchesTheGlCanvas) {
    ASSERT_TRUE(typeface_);
    constexpr int Wide = 320, High = 200;
    OsMesaContext context{Wide, High};
    GlCanvas gl{GlFunctions::Load(OsMesaContext::Lookup), Wide, High};
    VulkanCanvas vulkan{device_->Context(), Wide, High};
    auto frame = [&](Canvas& canvas) {
        canvas.Clear(0xFF000000u);
        Paint text;
        text.Color = 0xFFE0E0FFu;
        // Large glyphs of many sizes, in proportion to the atlas, fill it several times over.
        const std::string line = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        const float scale = static_cast<float>(GlyphAtlas::Side) / 1024.0f;
        for (int i = 0; i < 12; ++i) {
            canvas.DrawText(line, -40.0f * static_cast<float>(i), 30.0f + 14.0f * static_cast<float>(i),
                            Font(typeface_, (60.0f + 7.0f * static_cast<float>(i)) * scale), text);
        }
        canvas.DrawText("After", 10, 190, Font(typeface_, 24.0f), text);
    };
    frame(gl);
    frame(vulkan);
    // More glyph coverage went up than the atlas holds: it started over on the way.
    EXPECT_GT(vulkan.GetStats().UploadedBytes, static_cast<uint64_t>(GlyphAtlas::Side) * GlyphAtlas::Side);
    context.MakeCurrent();
    gl.Finish();
    ExpectAlike(vulkan.ReadPixels(), gl.ReadPixels(), Wide, High);
}

// Images that outgrow the staging buffer in one frame are uploaded in turns, the frame so far
// submitted between them; every one draws.
TEST_F(VulkanCanvasTest, ImagesBeyondTheStagingLimitAreUploadedInTurns) {
    constexpr int Side = 1024; // 4 MiB each, 80 MiB in all
    std::vector<std::shared_ptr<const Image>> images;
    for (int i = 0; i < 20; ++i) {
        std::vector<uint8_t> pixels(static_cast<size_t>(Side) * Side * 4);
        for (size_t p = 0; p < pixels.size(); p += 4) {
            pixels[p] = static_cast<uint8_t>(i * 12);
            pixels[p + 1] = static_cast<uint8_t>(255 - i * 12);
            pixels[p + 2] = 40;
            pixels[p + 3] = 255;
        }
        images.push_back(std::make_shared<Image>(Side, Side, std::move(pixels)));
    }
    vulkan_->Clear(0xFF000000u);
    for (int i = 0; i < 20; ++i) {
        Paint paint;
        paint.Blend = BlendMode::Src;
        paint.Shader = Shader::MakeImage(images[i], TileMode::Clamp, TileMode::Clamp, {});
        vulkan_->DrawRect({static_cast<float>(i * 6), 0, static_cast<float>(i * 6 + 6), 10}, paint);
    }
    const std::vector<uint8_t> pixels = vulkan_->ReadPixels();
    EXPECT_EQ(vulkan_->GetStats().Uploads, 20u);
    for (int i = 0; i < 20; ++i) {
        const uint8_t* p = &pixels[(5 * W + i * 6 + 3) * 4];
        EXPECT_EQ(p[0], i * 12) << i;
        EXPECT_EQ(p[1], 255 - i * 12) << i;
    }
}

// A new size keeps the pipelines and the uploaded images; images gone give their memory back.
TEST_F(VulkanCanvasTest, AResizeKeepsPipelinesAndImagesAndDeadImagesAreReleased) {
    auto picture = Checks(32, 24);
    Paint sprite;
    sprite.Shader = Shader::MakeImage(picture, TileMode::Repeat, TileMode::Repeat, Affine::Scale(1 / 32.0f, 1 / 24.0f));
    vulkan_->DrawRect({0, 0, 64, 48}, sprite);
    vulkan_->Finish();
    const Canvas::Stats before = vulkan_->GetStats();
    vulkan_->Resize(200, 150);
    EXPECT_TRUE(vulkan_->IsUploaded(*picture));
    vulkan_->DrawRect({0, 0, 200, 150}, sprite);
    const std::vector<uint8_t> pixels = vulkan_->ReadPixels();
    ASSERT_EQ(pixels.size(), 200u * 150u * 4u);
    EXPECT_EQ(vulkan_->GetStats().ProgramsBuilt, before.ProgramsBuilt);
    EXPECT_EQ(vulkan_->GetStats().Uploads, before.Uploads);
    // Tiled across the new size: the checks' corner texel again at (32, 24).
    EXPECT_EQ(pixels[(24 * 200 + 32) * 4], pixels[0]);

    // The picture goes; the next upload finds its image dead and lets it go.
    EXPECT_EQ(vulkan_->ImagesHeld(), 1u);
    sprite.Shader.reset();
    picture.reset();
    const auto other = Checks(8, 8);
    vulkan_->Preload(*other);
    vulkan_->Finish();
    EXPECT_TRUE(vulkan_->IsUploaded(*other));
    EXPECT_EQ(vulkan_->ImagesHeld(), 1u);
}

TEST_F(VulkanCanvasTest, RefusesWhatItCannotDraw) {
    const auto picture = Checks(8, 8);
    Paint blended;
    blended.Shader = Shader::MakeBlend(BlendMode::Modulate,
                                       Shader::MakeImage(picture, TileMode::Clamp, TileMode::Clamp, {}),
                                       Shader::MakeLinearGradient({0, 0}, {1, 1}, 0xFF000000u, 0xFFFFFFFFu));
    EXPECT_THROW(vulkan_->DrawRect({0, 0, 8, 8}, blended), tarvel2d::NotSupportedException);
    // An effect without its compiled form cannot be drawn here.
    const auto glslOnly = RuntimeEffect::Make("vec4 main(vec2 p) { return vec4(1.0); }").Effect;
    ASSERT_TRUE(glslOnly);
    Paint effect;
    effect.Shader = glslOnly->MakeShader({});
    EXPECT_THROW(vulkan_->DrawRect({0, 0, 8, 8}, effect), tarvel2d::NotSupportedException);
    const uint32_t notSpirv[] = {1, 2, 3};
    EXPECT_FALSE(RuntimeEffect::Make("vec4 main(vec2 p) { return vec4(1.0); }", {}, notSpirv).Effect);

    const Point two[2] = {{0, 0}, {1, 1}};
    EXPECT_THROW(vulkan_->ClipConvexPath(two), tarvel2d::ArgumentException);
    EXPECT_THROW(vulkan_->EndBackdrop(), tarvel2d::InvalidOperationException);
    vulkan_->Save();
    EXPECT_THROW(vulkan_->Resize(64, 64), tarvel2d::InvalidOperationException);
    vulkan_->Restore();
    EXPECT_THROW(vulkan_->Resize(0, 64), tarvel2d::ArgumentOutOfRangeException);
    // What it refused left it drawing.
    vulkan_->Clear(0xFF00FF00u);
    EXPECT_EQ(vulkan_->ReadPixels()[1], 255);
}

// The validation layer really checks synchronisation in these runs: two copies into one image
// without a barrier between them are a hazard it reports.
TEST_F(VulkanCanvasTest, TheValidationLayerReportsAMissingBarrier) {
    LUMBRIX_NEEDS(device_->Validating(), "the Vulkan validation layer (vulkan-validationlayers)");
    using namespace lumbrix::canvas;
    const VulkanContext& context = device_->Context();
    const VulkanEntryPoints& vk = *context.Vk;
    VulkanImage image = VulkanImage::Make(context, 4, 4, VK_FORMAT_R8G8B8A8_UNORM,
                                          VK_IMAGE_USAGE_TRANSFER_DST_BIT, VK_IMAGE_ASPECT_COLOR_BIT);
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandPoolCreateInfo poolInfo{};
    poolInfo.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    poolInfo.queueFamilyIndex = context.QueueFamily;
    VulkanApi::Check(vk.CreateCommandPool(context.Device, &poolInfo, nullptr, &pool), "vkCreateCommandPool");
    VkCommandBuffer commands = VK_NULL_HANDLE;
    VkCommandBufferAllocateInfo allocate{};
    allocate.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    allocate.commandPool = pool;
    allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocate.commandBufferCount = 1;
    VulkanApi::Check(vk.AllocateCommandBuffers(context.Device, &allocate, &commands), "vkAllocateCommandBuffers");
    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    VulkanApi::Check(vk.BeginCommandBuffer(commands, &begin), "vkBeginCommandBuffer");
    image.Use(context, commands, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
              VK_ACCESS_TRANSFER_WRITE_BIT);
    const VkClearColorValue red{{1, 0, 0, 1}};
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vk.CmdClearColorImage(commands, image.Image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &red, 1, &range);
    vk.CmdClearColorImage(commands, image.Image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &red, 1, &range);
    VulkanApi::Check(vk.EndCommandBuffer(commands), "vkEndCommandBuffer");
    vk.DestroyCommandPool(context.Device, pool, nullptr);
    image.Destroy(context);
    const std::vector<std::string> messages = VulkanValidation::TakeMessages();
    EXPECT_THAT(messages, testing::Contains(testing::HasSubstr("SYNC-HAZARD-WRITE-AFTER-WRITE")));
}

// Each message goes to the log at the layer's own severity (a performance hint is a warning); past
// the first 64 they are only counted, and the count reaches the log when the instance goes.
TEST_F(VulkanCanvasTest, LayerMessagesAreLoggedAtTheirSeverityAndThoseLeftOutAreCounted) {
    struct CapturingLog : tarvel2d::ILoggerFactory {
        bool IsEnabled(const std::string&, tarvel2d::LogLevel) const override { return true; }
        void Write(const tarvel2d::LogEntry& entry) override { Entries.push_back(entry); }
        std::vector<tarvel2d::LogEntry> Entries;
    };
    auto log = std::make_shared<CapturingLog>();
    tarvel2d::Log::SetFactory(log);
    VulkanValidation::TakeMessages();
    VulkanValidation validation(*device_->Context().Vk);
    VkApplicationInfo application{};
    application.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    VkInstanceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    info.pApplicationInfo = &application;
    std::vector<const char*> layers;
    std::vector<const char*> extensions;
    validation.Prepare(info, layers, extensions);
    const VkDebugUtilsMessengerCreateInfoEXT* messenger = nullptr;
    for (auto* next = static_cast<const VkBaseInStructure*>(info.pNext); next != nullptr; next = next->pNext) {
        if (next->sType == VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT)
            messenger = reinterpret_cast<const VkDebugUtilsMessengerCreateInfoEXT*>(next);
    }
    ASSERT_NE(messenger, nullptr);
    auto send = [&](VkDebugUtilsMessageSeverityFlagBitsEXT severity, VkDebugUtilsMessageTypeFlagsEXT types,
                    const char* text) {
        VkDebugUtilsMessengerCallbackDataEXT data{};
        data.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CALLBACK_DATA_EXT;
        data.pMessage = text;
        messenger->pfnUserCallback(severity, types, &data, nullptr);
    };
    struct Case {
        VkDebugUtilsMessageSeverityFlagBitsEXT severity;
        VkDebugUtilsMessageTypeFlagsEXT types;
        tarvel2d::LogLevel level;
    };
    const Case cases[] = {
        {VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT, VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT,
         tarvel2d::LogLevel::Error},
        {VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT, VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT,
         tarvel2d::LogLevel::Warning},
        {VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT, VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT,
         tarvel2d::LogLevel::Warning},
        {VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT, VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT,
         tarvel2d::LogLevel::Error},
    };
    for (const Case& c : cases) {
        const std::string text = "message " + std::to_string(&c - cases);
        send(c.severity, c.types, text.c_str());
        ASSERT_FALSE(log->Entries.empty());
        EXPECT_EQ(log->Entries.back().Message, "Vulkan validation: " + text);
        EXPECT_EQ(log->Entries.back().Level, c.level) << text;
    }
    // 64 are logged in all; the 6 past them are told as one line when the instance goes.
    for (int i = 4; i < 70; ++i)
        send(VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT, VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT,
             "again");
    EXPECT_EQ(log->Entries.size(), 64u);
    validation.Stop(*device_->Context().Vk, VK_NULL_HANDLE);
    tarvel2d::Log::SetFactory(nullptr);
    ASSERT_EQ(log->Entries.size(), 65u);
    EXPECT_EQ(log->Entries.back().Message, "Vulkan validation: 6 more messages were left out of the log");
    EXPECT_EQ(log->Entries.back().Level, tarvel2d::LogLevel::Warning);
    const std::vector<std::string> messages = VulkanValidation::TakeMessages();
    EXPECT_EQ(messages.size(), 65u);
    EXPECT_EQ(messages.back(), "(and 6 more)");
}

} // namespace vulkan_canvas_test
