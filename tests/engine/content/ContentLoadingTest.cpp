/*
 * Exercises the content pipeline against in-memory files. TarvelContentManager turns names into
 * file paths and textures. OneFileResourcesLoader reads a group's atlas, animations or views file.
 * SpriteLoaderCache sits in front of it, caching results, announcing every resource a read yields
 * and choosing between the scaled and the default atlas. The fixture wires them in that order over
 * a MemoryFileLoader, a TextRenderer and a capturing log factory, so tests can count file opens,
 * created textures and log events. Table-driven tests build a fresh loader stack per case, so no
 * cache or log entry carries over between cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/ContentUtil.h"
#include "engine/content/FileLoader.h"
#include "engine/content/OneFileResourcesLoader.h"
#include "engine/content/SpriteLoaderCache.h"
#include "engine/content/TarvelContentManager.h"
#include "tests/engine/content/ContentFakes.h"

using namespace tarvel2d;
using lumbrix::test::CapturingLogFactory;
using lumbrix::test::MemoryFileLoader;
using lumbrix::test::TextRenderer;

namespace {

// Builds atlas JSON with every frame under "frames" and meta naming the image. The scale is
// written as a quoted string, so this helper never produces a numeric meta.scale.
std::string Atlas(const std::string& image, const std::string& frames, const std::string& scale = "1") {
    return R"({"frames":{)" + frames + R"(},"meta":{"image":")" + image + R"(","scale":")" + scale + R"("}})";
}

// Each frame made here is 8×8 at the origin. A key such as "McClip/0001" ends in a frame number,
// and the loader groups it into the movie clip "McClip".
std::string Frame(const std::string& key) {
    return "\"" + key + R"(":{"frame":{"x":0,"y":0,"w":8,"h":8}})";
}

class ContentLoading : public testing::Test {
protected:
    // The log factory goes in first, so log lines written while the stack loads are captured. The
    // cache wraps the inner loader and shares the same content manager, so both resolve paths
    // under "Content".
    void SetUp() override {
        Log::SetFactory(logs);
        content.SetRootDirectory("Content");
        inner = std::make_shared<OneFileResourcesLoader>(&content);
        cache = std::make_unique<SpriteLoaderCache>(inner, &content);
        cache->SetGraphicsRootDirectory("Graphics");
        // Records each name the cache announces, in order. Tests use this to see which resources
        // one file read produced.
        cache->AddResourceLoaded(ResourceLoadedHandler(
            [this](const std::string& name, const std::shared_ptr<IConfig>&) { announced.push_back(name); }));
        // Group "chapter1" maps to the file Content/Graphics/chapter1/chapter1.json: root,
        // graphics root, group folder, then a file named after the group.
        files.Files["Content/Graphics/chapter1/chapter1.json"] =
            Atlas("chapter1.png", Frame("A") + "," + Frame("B") + "," + Frame("McClip/0001"));
        files.Files["Content/Graphics/chapter1/chapter1.png"] = "chapter1 image";
    }
    // Clears the global factory so a later test's log lines do not land in this fixture's capture.
    void TearDown() override { Log::SetFactory(nullptr); }

    std::shared_ptr<CapturingLogFactory> logs = std::make_shared<CapturingLogFactory>();
    MemoryFileLoader files;
    TextRenderer renderer;
    // Members initialise in declaration order, so files and renderer must stay declared above
    // content, which takes references to both.
    TarvelContentManager content{files, renderer, ContentFormats::Default()};
    std::shared_ptr<OneFileResourcesLoader> inner;
    std::unique_ptr<SpriteLoaderCache> cache;
    std::vector<std::string> announced;
};

} // namespace

TEST(ContentUtil, ResourceSuffixes) {
    // The suffix encodes 1/scale with the dot turned into an underscore. For 0.75, 1/0.75 prints
    // as 1.3333334, giving "_x1_3333334". For 2.0 it is 0.5, giving "_x0_5". Scale 1 gives no
    // suffix.
    EXPECT_EQ(ContentUtil::GetResourcesSuffix(1.0f), "");
    EXPECT_EQ(ContentUtil::GetResourcesSuffix(0.5f), "_x2");
    EXPECT_EQ(ContentUtil::GetResourcesSuffix(0.75f), "_x1_3333334");
    EXPECT_EQ(ContentUtil::GetResourcesSuffix(2.0f), "_x0_5");

    OneFileResourcesLoader loader;
    // Before any scale is set, and again after scale 1, the loader reports no suffix at all rather
    // than an empty one.
    EXPECT_FALSE(loader.ResourceSuffix());
    loader.SetPrefferedScaleFactor(0.75f);
    EXPECT_EQ(loader.ResourceSuffix(), "_x1_3333334");
    loader.SetPrefferedScaleFactor(1.0f);
    EXPECT_FALSE(loader.ResourceSuffix());
}

TEST(ContentFormats, DefaultsEqualityAndText) {
    // A default-constructed ContentFormats equals Default(). The three-value form differs from it
    // because its image format is .jpg.
    EXPECT_EQ(ContentFormats::Default(), ContentFormats{});
    EXPECT_NE(ContentFormats::Default(), (ContentFormats{".jpg", ".wav", ".flac"}));
    EXPECT_EQ(ContentFormats::Default().ToString(),
              "ContentFormats { Image = .png, Sound = .wav, Song = .flac, PackedImage = .lz4i }");
}

TEST_F(ContentLoading, TexturesAreCachedByNameAndReloadedAfterUnload) {
    files.Files["Content/Graphics/g/g.png"] = "g image";
    // The root is prefixed and only the last part's extension is replaced by the image format. So
    // "Graphics/g/g.hd" opens Content/Graphics/g/g.png, while the texture keeps the name as asked.
    auto first = content.Load("Graphics/g/g.hd"); // the last part's extension is replaced
    EXPECT_EQ(content.Load("Graphics/g/g.hd"), first);
    EXPECT_EQ(files.OpenCount("Content/Graphics/g/g.png"), 1);
    EXPECT_EQ(first->Name(), "Graphics/g/g.hd");

    // Unload disposes every texture it handed out, but it still remembers each one's name.
    // GetDisposedTextureName can then map a dead texture back to the name it was loaded under.
    content.Unload();
    EXPECT_TRUE(first->IsDisposed());
    EXPECT_EQ(content.GetDisposedTextureName(first.get()), "Graphics/g/g.hd");
    auto second = content.Load("Graphics/g/g.hd");
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->IsDisposed());
    EXPECT_EQ(files.OpenCount("Content/Graphics/g/g.png"), 2);

    lumbrix::test::FakeTexture stranger("x", 1, 1);
    // A texture the manager never issued has no recorded name, and the lookup throws rather than
    // returning an empty string.
    EXPECT_THROW(content.GetDisposedTextureName(&stranger), KeyNotFoundException);
}

TEST_F(ContentLoading, TextureFailuresAreLoggedPassedOnAndNotCached) {
    files.Files["Content/bad.png"] = "fail";
    files.Files["Content/big.png"] = "oom";
    // A failed load is not cached, so asking twice opens the file twice and fails twice.
    EXPECT_THROW(content.Load("bad"), InvalidDataException);
    EXPECT_THROW(content.Load("bad"), InvalidDataException);
    EXPECT_EQ(files.OpenCount("Content/bad.png"), 2);
    try {
        content.Load("missing");
        FAIL();
    } catch (const FileNotFoundException& e) {
        // A missing file's message is the full path the loader was asked for, with the root and
        // the .png extension already applied.
        EXPECT_STREQ(e.what(), "Content/missing.png");
    }
    try {
        content.Load("big");
        FAIL();
    } catch (const InsufficientMemoryException& e) {
        // The renderer's std::bad_alloc is rethrown as InsufficientMemoryException. It names the
        // texture and keeps the original as its cause.
        EXPECT_STREQ(e.what(), "Out of memory while loading big");
        EXPECT_TRUE(e.Cause());
    }
    // One TextureFailed line per failed attempt: bad twice, missing once and big once make 4.
    EXPECT_EQ(logs->Count("TextureFailed"), 4);
}

TEST_F(ContentLoading, OneAtlasReadAnnouncesAndCachesTheWholeGroup) {
    // Reading chapter1.json once yields all three entries. Each is announced under "group/name",
    // and the clip is announced without its frame number.
    auto a = cache->Load<SpriteData>("chapter1/A");
    EXPECT_EQ(announced, (std::vector<std::string>{"chapter1/A", "chapter1/B", "chapter1/McClip"}));
    EXPECT_EQ(a->TextureName(), "Graphics/chapter1/chapter1");
    EXPECT_EQ(a->Texture()->Name(), "Graphics/chapter1/chapter1");

    // Everything after this point must come from the cache. The open count taken here must not
    // grow.
    std::size_t opened = files.Opened.size();
    auto b = cache->Load<ISpriteData>("chapter1/B");
    // A backslash in a name is read as a slash, so "chapter1\\B" hits the entry cached as
    // "chapter1/B".
    EXPECT_EQ(cache->Load<ISpriteData>("chapter1\\B"), b);
    EXPECT_EQ(cache->Load<IMovieClipData>("chapter1\\McClip")->Frames().size(), 1u);
    EXPECT_EQ(files.Opened.size(), opened);
    EXPECT_EQ(a->Texture(), b->Texture());
    // All frames of one atlas share one texture, created once from the atlas image.
    EXPECT_EQ(renderer.Created, 1);
}

TEST_F(ContentLoading, AFrameItsAtlasLacksCostsOnlyItsPictureWithOneLine) {
    // Each case asks for "g/Gone" against an atlas that lacks it. The loader must still return
    // data and write exactly one warning-or-worse line naming the parts listed in Line.
    struct Case {
        const char* Name;
        float Scale;
        bool Fallback;
        bool DefaultHasIt;       // the 1x atlas has the frame, the _x2 one never does
        bool Clip;               // asked for as a movie clip
        std::vector<std::string> Line; // what the one problem line names
    };
    const Case cases[] = {
        {"a sprite missing at 1x", 1.0f, false, false, false, {"g/g.json", "Gone"}},
        {"a clip missing at 1x", 1.0f, false, false, true, {"g/g.json", "Gone"}},
        {"a sprite missing at x2 only: the 1x picture", 0.5f, true, true, false, {"g/Gone", "_x2"}},
        {"a sprite missing at x2 and 1x", 0.5f, true, false, false, {"g/g_x2.json", "g/g.json", "Gone"}},
        {"a clip missing at x2 and 1x", 0.5f, true, false, true, {"g/g_x2.json", "g/g.json", "Gone"}},
        {"a sprite missing at x2 without the fallback", 0.5f, false, true, false, {"g/g_x2.json", "Gone"}},
    };
    // A fresh file set, renderer, manager and loader per case keep caches and open counts from
    // leaking between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        logs->Entries.clear();
        MemoryFileLoader atlasFiles;
        const std::string gone = c.Clip ? Frame("Gone/0001") : Frame("Gone");
        atlasFiles.Files["Content/Graphics/g/g.json"] =
            Atlas("g.png", Frame("A") + (c.DefaultHasIt ? "," + gone : std::string()));
        atlasFiles.Files["Content/Graphics/g/g_x2.json"] = Atlas("g_x2.png", Frame("A"), "0.5");
        atlasFiles.Files["Content/Graphics/g/g.png"] = "g";
        atlasFiles.Files["Content/Graphics/g/g_x2.png"] = "g_x2";
        TextRenderer atlasRenderer;
        TarvelContentManager atlasContent(atlasFiles, atlasRenderer, ContentFormats::Default());
        atlasContent.SetRootDirectory("Content");
        SpriteLoaderCache loader(std::make_shared<OneFileResourcesLoader>(&atlasContent), &atlasContent);
        loader.SetGraphicsRootDirectory("Graphics");
        loader.SetFallbackToDefaultScaleFactor(c.Fallback);
        loader.SetPrefferedScaleFactor(c.Scale);

        auto ask = [&]() -> std::shared_ptr<ITextureNodeData> {
            if (c.Clip)
                return loader.Load<MovieClipData>("g/Gone");
            return loader.Load<SpriteData>("g/Gone");
        };
        std::shared_ptr<ITextureNodeData> missing;
        // A frame missing from an atlas does not throw; only this frame's picture is lost.
        ASSERT_NO_THROW(missing = ask());
        ASSERT_TRUE(missing);
        // The sibling frame A still loads with a live texture, so the missing frame did not spoil
        // the atlas.
        EXPECT_FALSE(loader.Load<SpriteData>("g/A")->Texture()->IsDisposed());
        // Only with the fallback on and the 1x atlas holding the frame does the data point at the
        // 1x texture. Every other case gets a one-pixel texture that the renderer did not make.
        if (c.DefaultHasIt && c.Fallback) {
            EXPECT_EQ(missing->TextureName(), "Graphics/g/g");
        } else {
            // One pixel that draws nothing, so what fits it to a size stays finite.
            EXPECT_EQ(dynamic_cast<lumbrix::test::FakeTexture*>(missing->Texture().get()), nullptr);
            EXPECT_EQ(missing->Texture()->Width(), 1);
            if (c.Clip)
                EXPECT_EQ(std::dynamic_pointer_cast<MovieClipData>(missing)->Frames().size(), 1u);
            else
                EXPECT_EQ(std::dynamic_pointer_cast<SpriteData>(missing)->Rect().Width, 1);
        }

        // Joins each warning-or-worse entry's message with its exception text, so the checks below
        // can search both as one string.
        std::vector<std::string> problems;
        for (const LogEntry& entry : logs->Entries)
            if (entry.Level >= LogLevel::Warning)
                problems.push_back(entry.Message + " " + entry.Exception.value_or(""));
        std::string all;
        for (const std::string& problem : problems)
            all += "\n  " + problem;
        // On a wrong count, every collected line is printed. With none, " none" is printed instead
        // of an empty list.
        ASSERT_EQ(problems.size(), 1u) << "the warnings and errors logged:" << (all.empty() ? " none" : all);
        for (const std::string& part : c.Line)
            EXPECT_NE(problems[0].find(part), std::string::npos) << part << " not in " << problems[0];

        // Asked for again, and after the textures were let go: the same data, no atlas read again, no line.
        auto atlasReads = [&] {
            return atlasFiles.OpenCount("Content/Graphics/g/g.json") +
                   atlasFiles.OpenCount("Content/Graphics/g/g_x2.json");
        };
        const int reads = atlasReads();
        EXPECT_EQ(ask(), missing);
        // Unload leaves the missing frame's one-pixel texture alive. Asking again returns the same
        // object without a new read or a second line.
        atlasContent.Unload();
        EXPECT_EQ(ask(), missing);
        EXPECT_FALSE(missing->Texture()->IsDisposed());
        EXPECT_EQ(atlasReads(), reads);
        EXPECT_EQ(std::count_if(logs->Entries.begin(), logs->Entries.end(),
                                [](const LogEntry& e) { return e.Level >= LogLevel::Warning; }),
                  1);
    }
}

TEST_F(ContentLoading, ANameWithoutAGroupStillFails) {
    // A name with no "/" has no group, so no file can be picked. The cache throws
    // KeyNotFoundException and logs one ResourceFailed.
    EXPECT_THROW(cache->Load<SpriteData>("Nothing"), KeyNotFoundException);
    EXPECT_EQ(logs->Count("ResourceFailed"), 1);
}

TEST_F(ContentLoading, AskingForTheWrongKindIsATypeError) {
    // The first call reads the atlas and finds a clip, not a sprite. The second finds the clip in
    // the cache, and the kind is checked there too.
    EXPECT_THROW(cache->Load<SpriteData>("chapter1/McClip"), InvalidCastException); // from the file
    EXPECT_THROW(cache->Load<SpriteData>("chapter1/McClip"), InvalidCastException); // from the cache
    EXPECT_THROW(cache->Load<IMovieClipData>("chapter1/A"), InvalidCastException);
}

TEST_F(ContentLoading, CacheHitReloadsAnUnloadedTextureByItsName) {
    // A cache hit after Unload keeps the same data object but reloads its texture by name. That
    // costs a second image open but no second atlas read.
    auto a = cache->Load<SpriteData>("chapter1/A");
    auto old = a->Texture();
    content.Unload();
    EXPECT_TRUE(old->IsDisposed());
    EXPECT_EQ(cache->Load<SpriteData>("chapter1/A"), a);
    EXPECT_FALSE(a->Texture()->IsDisposed());
    EXPECT_NE(a->Texture(), old);
    EXPECT_EQ(files.OpenCount("Content/Graphics/chapter1/chapter1.png"), 2);
    EXPECT_EQ(files.OpenCount("Content/Graphics/chapter1/chapter1.json"), 1);
}

TEST_F(ContentLoading, ScaledResourcesFallBackOnlyForMissingFiles) {
    // Fallback from the _x2 atlas to the 1x atlas is expected only when the scaled file is absent.
    // A malformed or unparsable scaled atlas fails outright and never touches g.json.
    struct Case {
        const char* Name;
        const char* ScaledAtlas; // null: no scaled atlas
        bool Fallback;
        bool Loads;
        int FallbackLines;
        int DefaultAtlasReads;
    };
    const Case cases[] = {
        {"missing scaled atlas, fallback on", nullptr, true, true, 1, 1},
        {"missing scaled atlas, fallback off", nullptr, false, false, 0, 0},
        {"malformed scaled atlas", R"({"frames":{"A":{}},"meta":{"image":"g_x2.png"}})", true, false, 0, 0},
        {"scaled atlas with a syntax error", R"({"frames":)", true, false, 0, 0},
        {"scaled atlas present",
         R"({"frames":{"A":{"frame":{"x":0,"y":0,"w":4,"h":4}}},)"
         R"("meta":{"image":"g_x2.png","scale":"0.5"}})",
         true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        logs->Entries.clear();
        MemoryFileLoader scaledFiles;
        scaledFiles.Files["Content/Graphics/g/g.json"] = Atlas("g.png", Frame("A"));
        scaledFiles.Files["Content/Graphics/g/g.png"] = "g";
        scaledFiles.Files["Content/Graphics/g/g_x2.png"] = "g_x2";
        if (c.ScaledAtlas != nullptr)
            scaledFiles.Files["Content/Graphics/g/g_x2.json"] = c.ScaledAtlas;
        // Every case shares the fixture's renderer. Only the file set and content manager are new
        // per case.
        TarvelContentManager scaledContent(scaledFiles, renderer, ContentFormats::Default());
        scaledContent.SetRootDirectory("Content");
        SpriteLoaderCache loader(std::make_shared<OneFileResourcesLoader>(&scaledContent), &scaledContent);
        loader.SetGraphicsRootDirectory("Graphics");
        loader.SetFallbackToDefaultScaleFactor(c.Fallback);
        // The setter's value reads back unchanged from the getter.
        EXPECT_EQ(loader.FallbackToDefaultScaleFactor(), c.Fallback);
        loader.SetPrefferedScaleFactor(0.5f);

        if (c.Loads) {
            auto a = loader.Load<SpriteData>("g/A");
            EXPECT_FLOAT_EQ(a->Scale(), 1.0f); // default atlas at scale 1, or scale 0.5 over meta scale 0.5
            // DefaultAtlasReads doubles as a flag: one read of g.json means the 1x texture was
            // used, and none means the _x2 one was.
            EXPECT_EQ(a->TextureName(), c.DefaultAtlasReads == 1 ? "Graphics/g/g" : "Graphics/g/g_x2");
        } else {
            EXPECT_ANY_THROW(loader.Load<SpriteData>("g/A"));
            // Whatever the failure, exactly one ResourceFailed line is written for it.
            EXPECT_EQ(logs->Count("ResourceFailed"), 1);
        }
        EXPECT_EQ(logs->Count("ResourceFallback"), c.FallbackLines);
        EXPECT_EQ(scaledFiles.OpenCount("Content/Graphics/g/g.json"), c.DefaultAtlasReads);
    }
}

TEST_F(ContentLoading, NumbersBeyondDoubleRangeAreContentErrorsNeverRetried) {
    // A well-formed 4×4 frame, so the third case's only problem is the meta scale.
    const std::string frame = R"({"frame":{"x":0,"y":0,"w":4,"h":4}})";
    struct Case {
        std::string ScaledAtlas;
        std::string Message;
    };
    // 1e400 and a 400-digit integer both overflow a double. Each must surface as that field's
    // content error, naming the file and field, instead of turning into infinity.
    const Case cases[] = {
        {R"({"frames":{"A":{"frame":{"x":0,"y":0,"w":1e400,"h":4}}},"meta":{"image":"g_x2.png"}})",
         "g/g_x2.json: frame \"A\" has a missing or malformed w."},
        {R"({"frames":{"A":{"frame":{"x":0,"y":0,"w":4,"h":)" + std::string(400, '1') +
             R"(}}},"meta":{"image":"g_x2.png"}})",
         "g/g_x2.json: frame \"A\" has a missing or malformed h."},
        {R"({"frames":{"A":)" + frame + R"(},"meta":{"image":"g_x2.png","scale":1e400}})",
         "g/g_x2.json: meta.scale must be a positive number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ScaledAtlas);
        logs->Entries.clear();
        MemoryFileLoader scaledFiles;
        // A valid 1x atlas is present but must never be read, because a bad scaled atlas is not
        // grounds for fallback.
        scaledFiles.Files["Content/Graphics/g/g.json"] = Atlas("g.png", Frame("A"));
        scaledFiles.Files["Content/Graphics/g/g.png"] = "g";
        scaledFiles.Files["Content/Graphics/g/g_x2.png"] = "g_x2";
        scaledFiles.Files["Content/Graphics/g/g_x2.json"] = c.ScaledAtlas;
        TarvelContentManager scaledContent(scaledFiles, renderer, ContentFormats::Default());
        scaledContent.SetRootDirectory("Content");
        SpriteLoaderCache loader(std::make_shared<OneFileResourcesLoader>(&scaledContent), &scaledContent);
        loader.SetGraphicsRootDirectory("Graphics");
        loader.SetFallbackToDefaultScaleFactor(true);
        loader.SetPrefferedScaleFactor(0.5f);
        try {
            loader.Load<SpriteData>("g/A");
            ADD_FAILURE() << "the atlas loaded";
        } catch (const InvalidDataException& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
        EXPECT_EQ(logs->Count("ResourceFallback"), 0);
        EXPECT_EQ(logs->Count("ResourceFailed"), 1);
        // No fallback line and no read of g.json, yet one ResourceFailed: the content error ends
        // the load.
        EXPECT_EQ(scaledFiles.OpenCount("Content/Graphics/g/g.json"), 0);
    }
}

TEST_F(ContentLoading, AnImageThatCannotBeReadCostsOnlyWhatLiesOnItWithOneLine) {
    // A on the atlas's own image; Back and the clip C on the page g-back, Fore on the page g-fore.
    const std::string atlas =
        R"({"frames":{"A":{"frame":{"x":0,"y":0,"w":8,"h":8}},)"
        R"("Back":{"frame":{"x":0,"y":0,"w":32,"h":16},"image":"g-back.png"},)"
        R"("C/0001":{"frame":{"x":0,"y":0,"w":4,"h":4},"image":"g-back.png"},)"
        R"("Fore":{"frame":{"x":0,"y":0,"w":8,"h":8},"image":"g-fore.png"}},)"
        R"("meta":{"image":"g.png","size":{"w":64,"h":64},)"
        R"("pages":[{"image":"g-back.png","size":{"w":32,"h":16}}]}})";
    // Base path of the page image. Cases add ".png" or the packed ".lz4i" to it.
    const std::string back = "Content/Graphics/g/g-back";
    struct Case {
        const char* Name;
        std::map<std::string, std::string> Files; // beside the atlas, g.png and g-fore.png
        std::string Read;                         // what the back page was read from; empty: nothing
        std::vector<std::string> Line;            // what the one problem line says
        const char* Event;
    };
    // Each case breaks only the back page, in a different way. Event is the one log event
    // expected, ImageReplaced when a second file of the page could be read and TextureFailed when
    // none could.
    const Case cases[] = {
        {"a page that is no image", {{back + ".png", "fail"}}, "", {back + ".png", "not an image"}, "TextureFailed"},
        {"a page that is not there", {}, "", {back + ".png"}, "TextureFailed"},
        {"a bad packed page beside a good PNG",
         {{back + ".lz4i", "fail"}, {back + ".png", "size 32 16"}},
         "size 32 16",
         {back + ".lz4i", "not an image", back + ".png"},
         "ImageReplaced"},
        {"a packed page of another size beside a good PNG",
         {{back + ".lz4i", "size 16384 16384"}, {back + ".png", "size 32 16"}},
         "size 32 16",
         {back + ".lz4i", "16384x16384 where its atlas declares 32x16", back + ".png"},
         "ImageReplaced"},
        {"both files of a page bad",
         {{back + ".lz4i", "size 16384 16384"}, {back + ".png", "fail"}},
         "",
         {back + ".lz4i", "16384x16384", back + ".png", "not an image"},
         "TextureFailed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        logs->Entries.clear();
        MemoryFileLoader pageFiles;
        // Case files are copied first and the shared atlas files are added after, so no case can
        // replace the atlas or its other images.
        pageFiles.Files = c.Files;
        pageFiles.Files["Content/Graphics/g/g.json"] = atlas;
        pageFiles.Files["Content/Graphics/g/g.png"] = "own";
        pageFiles.Files["Content/Graphics/g/g-fore.png"] = "fore";
        TextRenderer pageRenderer;
        TarvelContentManager pageContent(pageFiles, pageRenderer, ContentFormats::Default());
        pageContent.SetRootDirectory("Content");
        SpriteLoaderCache loader(std::make_shared<OneFileResourcesLoader>(&pageContent), &pageContent);
        loader.SetGraphicsRootDirectory("Graphics");

        // What lies elsewhere loads as if nothing were wrong; what lies on the page keeps its size.
        auto a = loader.Load<SpriteData>("g/A");
        // Back and the clip C share the back page, so both must come back with the same texture
        // whatever happened to that page.
        auto spoilt = loader.Load<SpriteData>("g/Back");
        auto clip = loader.Load<MovieClipData>("g/C");
        // Fore lies on a page with no entry in meta.pages. It loads at the renderer's default 64
        // width.
        EXPECT_EQ(loader.Load<SpriteData>("g/Fore")->Texture()->Width(), 64);
        EXPECT_EQ(a->Texture()->Width(), 64);
        EXPECT_EQ(spoilt->Texture(), clip->Texture());
        // The spoilt page keeps the size its atlas declares, 32×16, whether it came from the PNG
        // or from no file at all.
        EXPECT_EQ(spoilt->Texture()->Width(), 32);
        EXPECT_EQ(spoilt->Texture()->Height(), 16);
        const bool read = !c.Read.empty();
        // The renderer makes fakes; what stands in for a page no file gave is the default stand-in.
        EXPECT_EQ(dynamic_cast<lumbrix::test::FakeTexture*>(spoilt->Texture().get()) != nullptr, read);
        // The renderer created exactly one texture from the text named in Read. With Read empty,
        // nothing created holds an empty text, so the count is zero.
        EXPECT_EQ(std::count(pageRenderer.Texts.begin(), pageRenderer.Texts.end(), c.Read), read ? 1 : 0);

        // One line, naming the file and what was wrong with it.
        std::vector<std::string> problems;
        for (const LogEntry& entry : logs->Entries)
            if (entry.Level >= LogLevel::Warning)
                problems.push_back(entry.Message + " " + entry.Exception.value_or(""));
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(logs->Count(c.Event), 1);
        for (const std::string& part : c.Line)
            EXPECT_NE(problems[0].find(part), std::string::npos) << part << " not in " << problems[0];

        // Asked for again (a later screen, or after the textures were let go), the page is not read again.
        const std::size_t opened = pageFiles.Opened.size();
        // Loading the back page again by name and exact declared bound returns the texture already
        // made, with no file opened and no new line.
        EXPECT_EQ(pageContent.LoadAtlasImage("Graphics/g/g-back", ImageBound::Exactly(32, 16), true),
                  spoilt->Texture());
        EXPECT_EQ(pageFiles.Opened.size(), opened);
        EXPECT_EQ(std::count_if(logs->Entries.begin(), logs->Entries.end(),
                                [](const LogEntry& e) { return e.Level >= LogLevel::Warning; }),
                  1);
    }
}

TEST_F(ContentLoading, ScaleOneNeverFallsBack) {
    // With scale 1 there is nothing to fall back to, even with the fallback on. The missing 1x
    // atlas fails once and logs no fallback.
    cache->SetFallbackToDefaultScaleFactor(true);
    EXPECT_THROW(cache->Load<SpriteData>("missing/A"), FileNotFoundException);
    EXPECT_EQ(logs->Count("ResourceFallback"), 0);
    EXPECT_EQ(files.OpenCount("Content/Graphics/missing/missing.json"), 1);
}

// Switching scale and back discards the texture data cache only, so chapter1.json is read again.
// Animations stay cached.
TEST_F(ContentLoading, ScaleChangeEmptiesOnlyTheTextureDataCache) {
    files.Files["Content/Graphics/chapter1/animations.xml"] =
        R"(<a><Walk type="animation"><children/><frames><f/></frames></Walk></a>)";
    cache->Load<AnimationData>("chapter1/Walk");
    cache->Load<SpriteData>("chapter1/A");
    cache->SetPrefferedScaleFactor(0.5f);
    cache->SetPrefferedScaleFactor(1.0f);
    cache->Load<AnimationData>("chapter1/Walk");
    cache->Load<SpriteData>("chapter1/A");
    EXPECT_EQ(files.OpenCount("Content/Graphics/chapter1/animations.xml"), 1);
    EXPECT_EQ(files.OpenCount("Content/Graphics/chapter1/chapter1.json"), 2);
    // views.xml is not among the files, yet the cache tries it once for the group. Opens are
    // recorded before the lookup fails, and the missing file does not stop the group from loading.
    EXPECT_EQ(files.OpenCount("Content/Graphics/chapter1/views.xml"), 1); // views are read once per group
}

TEST_F(ContentLoading, AnimationsFileAnnouncesEveryAnimation) {
    files.Files["Content/Graphics/g/animations.xml"] = R"(<animations>
        <Walk type="animation"><children/><frames><f/><f/></frames></Walk>
        <Run type="animation"><children/><frames><f/></frames></Run>
    </animations>)";
    // Loading Run reads the group's animations file once. That announces every animation in file
    // order, Walk before Run.
    EXPECT_EQ(cache->Load<AnimationData>("g/Run")->Frames().size(), 1u);
    EXPECT_EQ(announced, (std::vector<std::string>{"g/Walk", "g/Run"}));
    EXPECT_EQ(cache->Load<AnimationData>("g\\Walk")->Frames().size(), 2u);
    EXPECT_EQ(files.OpenCount("Content/Graphics/g/animations.xml"), 1);
    try {
        // The group's file was read but has no Jump, so this throws KeyNotFoundException, not
        // FileNotFoundException.
        cache->Load<AnimationData>("g/Jump");
        FAIL();
    } catch (const KeyNotFoundException& e) {
        EXPECT_STREQ(e.what(), "Cannot find resource g/Jump");
    }
    // A group with no animations file at all passes on the file loader's FileNotFoundException.
    EXPECT_THROW(cache->Load<AnimationData>("h/Walk"), FileNotFoundException);

    // An element without type="animation" and an unterminated document both fail to load.
    files.Files["Content/Graphics/u/animations.xml"] = R"(<a><Walk><children/><frames/></Walk></a>)";
    EXPECT_ANY_THROW(cache->Load<AnimationData>("u/Walk"));
    files.Files["Content/Graphics/x/animations.xml"] = R"(<a><Walk type="animation">)";
    EXPECT_ANY_THROW(cache->Load<AnimationData>("x/Walk"));
}

TEST_F(ContentLoading, GroupViewsBecomeResourceSettings) {
    files.Files["Content/Graphics/chapter1/views.xml"] = R"(<v><B><config speed="3"/></B></v>)";
    // A sprite with no element in views.xml gets a null Config. B's config attributes become its
    // key-value settings.
    EXPECT_FALSE(cache->Load<SpriteData>("chapter1/A")->Config());
    EXPECT_EQ(cache->Load<SpriteData>("chapter1/B")->Config()->at("speed"), "3");
}

TEST(FileLoader, OpensBelowTheProgramFolderWithBackslashesAsSlashes) {
    namespace fs = std::filesystem;
    // Uses the real filesystem below the program's base directory, so the folder is created here
    // and removed at the end.
    fs::path folder = fs::path(FileLoader::BaseDirectory()) / "content-test-files";
    fs::create_directories(folder / "a");
    std::ofstream(folder / "a" / "b.png") << "pixels";

    FileLoader loader;
    // Backslashes in the asked path are read as slashes, and the result is relative to the base
    // directory.
    auto stream = loader.OpenFile("content-test-files\\a\\b.png");
    std::string text((std::istreambuf_iterator<char>(*stream)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "pixels");
    // The stream is seekable: after seeking to 1, the next character of "pixels" is 'i'.
    stream->seekg(1);
    EXPECT_EQ(stream->get(), 'i');
    // A missing file and a directory both throw FileNotFoundException whose text is the path
    // exactly as given, backslashes included.
    for (const std::string missing : {"content-test-files\\a\\none.png", "content-test-files/a"}) {
        try {
            loader.OpenFile(missing);
            ADD_FAILURE() << missing;
        } catch (const FileNotFoundException& e) {
            EXPECT_EQ(e.what(), missing);
        }
    }
    // Closes the file before removing the folder; some platforms, Windows among them, refuse to
    // delete an open file.
    stream.reset();
    fs::remove_all(folder);
}
