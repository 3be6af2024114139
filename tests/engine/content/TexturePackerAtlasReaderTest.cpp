/*
 * Tests the reader that turns a TexturePacker JSON atlas into sprite and movie-clip resources. The
 * Read helper sends JSON text through a string stream with the folder "g", the content root
 * "Graphics" and the path "g/g.json". Its loader records each texture request: the name, the bound
 * and whether the load waits for a draw. Frame and HashAtlas build the atlas text, and ReadError
 * turns a data error into its message. SetKeepParsed changes state held by the class rather than
 * by a reader object, so the test that turns it on turns it off again.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/TexturePackerAtlasReader.h"
#include "engine/util/Exceptions.h"
#include "tests/support/RecordingRenderer.h"

using namespace tarvel2d;

namespace {

// TexturesLoaded and Bounds grow together, one entry per loader call, so Bounds[i] is the bound
// for TexturesLoaded[i]. LoadedOnDemand holds only the names whose load waits for a draw.
struct AtlasRead {
    std::vector<std::shared_ptr<ITextureNodeData>> Resources;
    std::vector<std::string> TexturesLoaded;
    std::vector<std::string> LoadedOnDemand;
    std::vector<ImageBound> Bounds;
};

// Scale is the drawing scale, and views are the per-name settings. The path "g/g.json" is the
// prefix of every data-error message checked below.
AtlasRead Read(const std::string& json, float scale = 1.0f, const ViewSettingsMap& views = {}) {
    AtlasRead read;
    std::istringstream stream(json);
    // The loader returns a 256x256 FakeTexture, so no image file is needed. It captures read by
    // reference, so it must not outlive this call.
    auto loader = [&read](const std::string& name, const ImageBound& bound, bool onDemand) -> std::shared_ptr<ITexture> {
        read.TexturesLoaded.push_back(name);
        read.Bounds.push_back(bound);
        if (onDemand)
            read.LoadedOnDemand.push_back(name);
        return std::make_shared<lumbrix::test::FakeTexture>(name, 256, 256);
    };
    read.Resources =
        TexturePackerAtlasReader::Read(stream, "g", scale, "Graphics", loader, views, "g/g.json");
    return read;
}

// Extra text goes after the rectangle and before the closing brace, so it must begin with a comma.
// For example, Frame(1, 2, 3, 4) gives {"frame":{"x":1,"y":2,"w":3,"h":4}}.
std::string Frame(int x, int y, int w, int h, const std::string& extra = "") {
    return R"({"frame":{"x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) + R"(,"w":)" +
           std::to_string(w) + R"(,"h":)" + std::to_string(h) + "}" + extra + "}";
}

// The frames text is a comma-joined list of "key":frame pairs. An empty string gives an atlas with
// no frames. The default meta names only the image.
std::string HashAtlas(const std::string& frames, const std::string& meta = R"({"image":"g.png"})") {
    return R"({"frames":{)" + frames + R"(},"meta":)" + meta + "}";
}

// Only InvalidDataException is caught, so a JSON parse error still escapes and fails the calling
// test. The sentinel makes a read that does not throw fail the message comparison visibly.
std::string ReadError(const std::string& json) {
    try {
        Read(json);
    } catch (const InvalidDataException& e) {
        return e.what();
    }
    return "(no data error)";
}

} // namespace

TEST(TexturePackerAtlasReader, HashAndArrayFormsGiveTheSameResourcesInOrder) {
    std::string trimmed =
        R"(,"spriteSourceSize":{"x":2,"y":3},"sourceSize":{"w":20,"h":30},"pivot":{"x":0.25,"y":1})";
    // The keys show that ".png" is dropped from a frame name and that Name/NNNN groups frames into
    // a clip. The clip frames are listed out of number order.
    std::string hash = HashAtlas(R"("McFly/0002.png":)" + Frame(10, 0, 8, 8) + R"(,"Button":)" +
                                 Frame(0, 0, 16, 24, trimmed) + R"(,"McFly/0001":)" + Frame(20, 0, 8, 8));
    // substr(1) drops Frame's opening brace, so that filename can be the first member of each
    // array element. The meta image here has a folder, yet the expected texture name is still
    // Graphics/g/g.
    std::string array = R"({"frames":[)"
                        R"({"filename":"McFly/0002.png",)" +
                        Frame(10, 0, 8, 8).substr(1) + R"(,{"filename":"Button",)" +
                        Frame(0, 0, 16, 24, trimmed).substr(1) + R"(,{"filename":"McFly/0001",)" +
                        Frame(20, 0, 8, 8).substr(1) + R"(],"meta":{"image":"sub/g.png"}})";
    AtlasRead fromHash = Read(hash);
    AtlasRead fromArray = Read(array);

    for (const AtlasRead* read : {&fromHash, &fromArray}) {
        ASSERT_EQ(read->Resources.size(), 2u);
        // Two resources share one image, so the loader is called only once.
        EXPECT_EQ(read->TexturesLoaded, std::vector<std::string>{"Graphics/g/g"});
        auto clip = std::dynamic_pointer_cast<MovieClipData>(read->Resources[0]);
        auto sprite = std::dynamic_pointer_cast<SpriteData>(read->Resources[1]);
        ASSERT_TRUE(clip && sprite);
        EXPECT_EQ(clip->Name(), "g/McFly");
        ASSERT_EQ(clip->Frames().size(), 2u);
        // Frames are sorted by number, so 0001 comes first even though 0002 is listed first in
        // both forms.
        EXPECT_EQ(clip->Frames()[0].Rect, (Rectangle{20, 0, 8, 8})); // frame 1 first
        EXPECT_EQ(clip->Frames()[1].Rect, (Rectangle{10, 0, 8, 8}));
        EXPECT_EQ(sprite->Name(), "g/Button");
        EXPECT_EQ(sprite->Rect(), (Rectangle{0, 0, 16, 24}));
        EXPECT_EQ(sprite->TextureName(), "Graphics/g/g");
        EXPECT_EQ(sprite->Texture(), clip->Texture());
    }
    auto a = std::dynamic_pointer_cast<SpriteData>(fromHash.Resources[1]);
    auto b = std::dynamic_pointer_cast<SpriteData>(fromArray.Resources[1]);
    // The trimmed sprite's anchor comes from spriteSourceSize, sourceSize and pivot. It must come
    // out the same whichever frames form carried them.
    EXPECT_EQ(a->Anchor(), b->Anchor());
}

TEST(TexturePackerAtlasReader, EveryContentFaultHasItsExactMessage) {
    // An untrimmed 4x4 frame with nothing extra. It is valid on its own, so each use of it
    // isolates the fault next to it.
    const std::string ok = Frame(0, 0, 4, 4);
    struct Case {
        std::string Json;
        std::string Message;
    };
    // Worked rules from these cases: "A" and "A.png" are one frame, and so are "A/1" and "A/0001".
    // meta.scale must be a positive number or numeric text, and true, "1,5" and 1e39 (beyond float
    // range) are all refused. A w of 1.5 and an h of 4294967296 are refused. A trimmed frame must
    // have a nonzero size.
    const std::vector<Case> cases = {
        {R"({"frames":{}})", "g/g.json: the atlas has no meta.image."},
        {R"({"frames":{},"meta":{}})", "g/g.json: the atlas has no meta.image."},
        {R"({"frames":{},"meta":{"image":5}})", "g/g.json: the atlas has no meta.image."},
        {HashAtlas("", R"({"image":"g.png","scale":0})"), "g/g.json: meta.scale must be a positive number."},
        {HashAtlas("", R"({"image":"g.png","scale":-1})"), "g/g.json: meta.scale must be a positive number."},
        {HashAtlas("", R"({"image":"g.png","scale":"abc"})"),
         "g/g.json: meta.scale must be a positive number."},
        {HashAtlas("", R"({"image":"g.png","scale":"1,5"})"),
         "g/g.json: meta.scale must be a positive number."},
        {HashAtlas("", R"({"image":"g.png","scale":true})"),
         "g/g.json: meta.scale must be a positive number."},
        {R"({"meta":{"image":"g.png"}})", "g/g.json: the atlas has no frames block."},
        {R"({"frames":5,"meta":{"image":"g.png"}})", "g/g.json: frames is neither an array nor an object."},
        {R"({"frames":[{"frame":{}}],"meta":{"image":"g.png"}})", "g/g.json: a frame has no filename."},
        {R"({"frames":[{"filename":3}],"meta":{"image":"g.png"}})", "g/g.json: a frame has no filename."},
        {HashAtlas(R"("A.png":)" + Frame(0, 0, 4, 4, R"(,"rotated":true)")),
         "g/g.json: frame \"A\" is rotated; turn rotation off in TexturePacker."},
        {HashAtlas(R"("McFly/0003":{"rotated":false})"),
         "g/g.json: frame \"McFly/0003\" has no frame rectangle."},
        {HashAtlas(R"("A":{"frame":{"x":0,"y":0,"h":4}})"),
         "g/g.json: frame \"A\" has a missing or malformed w."},
        {HashAtlas(R"("A":{"frame":{"x":0,"y":0,"w":1.5,"h":4}})"),
         "g/g.json: frame \"A\" has a missing or malformed w."},
        {HashAtlas(R"("A":{"frame":{"x":0,"y":0,"w":4,"h":4294967296}})"),
         "g/g.json: frame \"A\" has a missing or malformed h."},
        {HashAtlas(R"("A":)" + Frame(0, 0, 4, 4, R"(,"sourceSize":[])")),
         "g/g.json: frame \"A\" has a missing or malformed w."},
        {HashAtlas(R"("A":)" + Frame(0, 0, 4, 4, R"(,"pivot":{"x":0.5})")),
         "g/g.json: frame \"A\" has a missing or malformed pivot y."},
        {HashAtlas(R"("A":)" + ok + R"(,"A.png":)" + ok),
         "g/g.json: frame \"A.png\" appears more than once."},
        {HashAtlas(R"("A/1":)" + ok + R"(,"A/0001":)" + ok),
         "g/g.json: frame \"A/0001\" appears more than once."},
        {HashAtlas(R"("A":)" + ok + R"(,"A/0001":)" + ok),
         "g/g.json: frame \"A/0001\" is both a sprite and a movie clip."},
        {HashAtlas(R"("A/0001":)" + ok + R"(,"A":)" + ok),
         "g/g.json: frame \"A\" is both a sprite and a movie clip."},
        {HashAtlas(R"("A/0001":)" + Frame(0, 0, 4, 4, R"(,"pivot":{"x":0,"y":0})") + R"(,"A/0003":)" + ok +
                   R"(,"A/0002":)" + ok),
         "g/g.json: frame \"A/0002\" has a different pivot from the clip's other frames."},
        {HashAtlas(R"("A/0001":)" + ok + R"(,"A/0002":)" +
                   Frame(0, 0, 4, 4, R"(,"sourceSize":{"w":5,"h":4})")),
         "g/g.json: frame \"A/0002\" has a different sourceSize from the clip's other frames."},
        // Frames are checked in number order, the pivot before the source size within one frame.
        {HashAtlas(R"("A/0003":)" + Frame(0, 0, 4, 4, R"(,"pivot":{"x":0,"y":0})") + R"(,"A/0001":)" + ok +
                   R"(,"A/0002":)" + Frame(0, 0, 4, 4, R"(,"sourceSize":{"w":5,"h":4})")),
         "g/g.json: frame \"A/0002\" has a different sourceSize from the clip's other frames."},
        {HashAtlas(R"("A/0001":)" + ok + R"(,"A/0002":)" +
                   Frame(0, 0, 4, 4, R"(,"sourceSize":{"w":5,"h":4},"pivot":{"x":0,"y":0})")),
         "g/g.json: frame \"A/0002\" has a different pivot from the clip's other frames."},
        // A trimmed frame of zero size would divide by zero when its anchor or offset is worked out.
        {HashAtlas(R"("A":)" + Frame(0, 0, 4, 0, R"(,"sourceSize":{"w":8,"h":8})")),
         "g/g.json: frame \"A\" has a zero width or height."},
        {HashAtlas(R"("A/0001.png":)" + Frame(0, 0, 4, 4, R"(,"sourceSize":{"w":4,"h":0})")),
         "g/g.json: frame \"A/0001\" has a zero sourceSize."},
        {HashAtlas(R"("A/0001":)" + Frame(0, 0, 0, 0) + R"(,"A/0002":)" +
                   Frame(3, 3, 0, 0, R"(,"spriteSourceSize":{"x":1,"y":0})")),
         "g/g.json: frame \"A/0002\" has a zero sourceSize."},
        // Numbers beyond double range: the member that holds one reports it.
        {HashAtlas(R"("A":{"frame":{"x":0,"y":0,"w":1e400,"h":4}})"),
         "g/g.json: frame \"A\" has a missing or malformed w."},
        {HashAtlas(R"("A":{"frame":{"x":-1e400,"y":0,"w":4,"h":4}})"),
         "g/g.json: frame \"A\" has a missing or malformed x."},
        {HashAtlas(R"("A":{"frame":{"x":0,"y":0,"w":4,"h":)" + std::string(400, '7') + "}}"),
         "g/g.json: frame \"A\" has a missing or malformed h."},
        {HashAtlas(R"("A":)" + Frame(0, 0, 4, 4, R"(,"spriteSourceSize":{"x":0,"y":1E+999})")),
         "g/g.json: frame \"A\" has a missing or malformed y."},
        {HashAtlas(R"("A":)" + Frame(0, 0, 4, 4, R"(,"pivot":{"x":1e400,"y":0})")),
         "g/g.json: frame \"A\" has a missing or malformed pivot x."},
        {HashAtlas(R"("A":)" + Frame(0, 0, 4, 4, R"(,"pivot":{"x":0,"y":-1e39})")),
         "g/g.json: frame \"A\" has a missing or malformed pivot y."},
        {HashAtlas("", R"({"image":"g.png","scale":1e400})"),
         "g/g.json: meta.scale must be a positive number."},
        {HashAtlas("", R"({"image":"g.png","scale":"1e400"})"),
         "g/g.json: meta.scale must be a positive number."},
        {HashAtlas("", R"({"image":"g.png","scale":1e39})"),
         "g/g.json: meta.scale must be a positive number."},
    };
    // The JSON is streamed after a failure, so the failing case can be seen.
    for (const Case& c : cases)
        EXPECT_EQ(ReadError(c.Json), c.Message) << c.Json;

    // Each key breaks the Name or Name/NNNN form. The cases are an empty name, an empty number, a
    // signed or fractional number, a second slash, a space, and an 11-digit number.
    for (const std::string key : {"A/", "/0001", "A/-1", "A/+1", "A/1.5", "A/B/1", "A/ 1", "A/99999999999"})
        EXPECT_EQ(ReadError(HashAtlas("\"" + key + "\":" + ok)),
                  "g/g.json: frame \"" + key + "\" is not Name or Name/NNNN.");
}

TEST(TexturePackerAtlasReader, FaultBeforeTheResourcesAreMadeLoadsNoTexture) {
    AtlasRead read;
    std::istringstream stream(HashAtlas(R"("A":{"rotated":true})"));
    // The loader records its calls and returns null. The read must throw before calling it at all.
    auto loader = [&read](const std::string& name, const ImageBound&, bool) -> std::shared_ptr<ITexture> {
        read.TexturesLoaded.push_back(name);
        return nullptr;
    };
    EXPECT_THROW(TexturePackerAtlasReader::Read(stream, "g", 1, "Graphics", loader, {}, "g/g.json"),
                 InvalidDataException);
    // The rotated frame is rejected before any texture is requested, so a bad atlas starts no
    // image load.
    EXPECT_TRUE(read.TexturesLoaded.empty());
}

TEST(TexturePackerAtlasReader, JsonSyntaxAndKindErrorsAreNotDataErrors) {
    EXPECT_THROW(Read(R"({"frames":{},)"), nlohmann::json::parse_error);
    try {
        Read("{\"frames\":\n{},}");
        ADD_FAILURE() << "a syntax error was read";
    } catch (const nlohmann::json::parse_error& error) {
        // The atlas named, with where and what.
        EXPECT_NE(std::string(error.what()).find("g/g.json, line 2, column 4: syntax error"), std::string::npos)
            << error.what();
        EXPECT_GT(error.byte, 0u);
    }
    // A huge number does not hide a syntax error after it.
    EXPECT_THROW(Read(R"({"frames":{},"meta":{"image":"g.png","n":1e400},})"), nlohmann::json::parse_error);
    // A string where a number belongs must fail with something other than a data error.
    // InvalidDataException is caught first so that the broader std::exception clause does not
    // swallow it.
    try {
        Read(HashAtlas(R"("A":{"frame":{"x":"0","y":0,"w":4,"h":4}})"));
        FAIL() << "a string member was accepted";
    } catch (const InvalidDataException&) {
        FAIL() << "a string member is the JSON reader's error";
    } catch (const std::exception&) {
    }
}

TEST(TexturePackerAtlasReader, SpriteAnchorFollowsThePivotThroughTrimming) {
    // Worked case for the trimmed frame: the default pivot 0.5 of the 100x80 source is the pixel
    // (50, 40). Measured from the trim at (10, 30) within the 60x40 frame, that gives an anchor of
    // ((50-10)/60, (40-30)/40) = (40/60, 0.25).
    AtlasRead read = Read(HashAtlas(
        R"("Plain":)" + Frame(0, 0, 10, 10) + R"(,"Trimmed":)" +
        Frame(0, 0, 60, 40,
              R"(,"spriteSourceSize":{"x":10,"y":30,"w":60,"h":40},"sourceSize":{"w":100,"h":80})") +
        R"(,"Pivoted":)" + Frame(0, 0, 10, 10, R"(,"pivot":{"x":0,"y":1},"rotated":false)")));
    auto anchor = [&](int i) { return std::dynamic_pointer_cast<SpriteData>(read.Resources[i])->Anchor(); };
    EXPECT_EQ(anchor(0), Vector2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(anchor(1).X, 40.0f / 60.0f);
    EXPECT_FLOAT_EQ(anchor(1).Y, 0.25f);
    EXPECT_EQ(anchor(2), Vector2(0.0f, 1.0f));
}

TEST(TexturePackerAtlasReader, MetaScaleAsNumberOrTextDividesTheDrawingScale) {
    // The same scale is given as quoted text, as a number, and as padded text with an exponent.
    // With a drawing scale of 1, each gives 1 / 0.5 = 2.
    for (const std::string scale : {"\"0.5\"", "0.5", "\" 5e-1 \""}) {
        AtlasRead read =
            Read(HashAtlas(R"("A":)" + Frame(0, 0, 4, 4), R"({"image":"g.png","scale":)" + scale + "}"));
        EXPECT_FLOAT_EQ(read.Resources[0]->Scale(), 2.0f) << scale;
    }
    // With no meta.scale, the drawing scale of 0.5 passes through unchanged.
    EXPECT_FLOAT_EQ(Read(HashAtlas(R"("A":)" + Frame(0, 0, 4, 4)), 0.5f).Resources[0]->Scale(), 0.5f);
}

TEST(TexturePackerAtlasReader, HugeNumbersInIgnoredMembersCostNothing) {
    const std::string huge = std::string(400, '9');
    // 400 nines, 1e400 and -1e999 appear only in members the reader does not use or does not take
    // as a size. The atlas still reads, and the sprite keeps its rectangle.
    AtlasRead read =
        Read(R"({"frames":{"A":)" +
             Frame(0, 0, 4, 4, R"(,"trimmed":1e400,"spriteSourceSize":{"x":0,"y":0,"w":-1e999})") +
             R"(},"meta":{"image":"g.png","size":{"w":)" + huge + R"(,"h":1e400},"n":"1e400"}})");
    ASSERT_EQ(read.Resources.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<SpriteData>(read.Resources[0])->Rect(), (Rectangle{0, 0, 4, 4}));
}

TEST(TexturePackerAtlasReader, ZeroSizeUntrimmedFramesLoadAndDrawNothing) {
    // These frames are untrimmed, so a zero width or height is allowed here. The trimmed zero-size
    // cases above are errors.
    AtlasRead read =
        Read(HashAtlas(R"("Blank":)" + Frame(5, 5, 0, 4, R"(,"pivot":{"x":0.25,"y":1})") + R"(,"Clip/1":)" +
                       Frame(0, 0, 0, 0) + R"(,"Clip/2":)" + Frame(7, 7, 0, 0)));
    ASSERT_EQ(read.Resources.size(), 2u);
    auto blank = std::dynamic_pointer_cast<SpriteData>(read.Resources[0]);
    ASSERT_TRUE(blank);
    // With nothing to divide, the pivot is kept as the anchor unchanged.
    EXPECT_EQ(blank->Anchor(), Vector2(0.25f, 1.0f));
    auto clip = std::dynamic_pointer_cast<MovieClipData>(read.Resources[1]);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Size(), Vector2(0, 0));
    ASSERT_EQ(clip->Frames().size(), 2u);
    for (const FrameData& frame : clip->Frames())
        EXPECT_EQ(frame.Offset, Vector2(0, 0));
}

TEST(TexturePackerAtlasReader, EmptyAtlasLoadsNoTexture) {
    // No frames means no resources, so the loader is never called.
    AtlasRead read = Read(HashAtlas(""));
    EXPECT_TRUE(read.Resources.empty());
    EXPECT_TRUE(read.TexturesLoaded.empty());
}

TEST(TexturePackerAtlasReader, ClipFramesKeepOrderOffsetsAndTheFirstPivot) {
    std::string source = R"(,"sourceSize":{"w":40,"h":20},"pivot":{"x":0.25,"y":0.75})";
    // The keys are given in the order 5, 0001.png, 0002, and the clip reads them in number order
    // 1, 2, 5. Every frame carries the same sourceSize and pivot, which the clip requires.
    AtlasRead read = Read(HashAtlas(R"("McFly/5":)" +
                                    Frame(0, 0, 10, 10, R"(,"spriteSourceSize":{"x":10,"y":5})" + source) +
                                    R"(,"McFly/0001.png":)" + Frame(0, 0, 40, 20, source) +
                                    R"(,"McFly/0002":)" + Frame(0, 0, 0, 0, source)));
    auto clip = std::dynamic_pointer_cast<MovieClipData>(read.Resources.at(0));
    ASSERT_TRUE(clip);
    // The clip's size and anchor come from the shared sourceSize and pivot, not from any frame
    // rectangle.
    EXPECT_EQ(clip->Size(), Vector2(40, 20));
    EXPECT_EQ(clip->Anchor(), Vector2(0.25f, 0.75f));
    ASSERT_EQ(clip->Frames().size(), 3u);
    EXPECT_EQ(clip->Frames()[0].Offset, Vector2(0, 0));
    EXPECT_EQ(clip->Frames()[1].Offset, Vector2(0, 0)); // all-zero rectangle
    // The expected -0.25 on each axis equals the trim position (10, 5) divided by the 40x20
    // source, negated.
    EXPECT_EQ(clip->Frames()[2].Offset, Vector2(-0.25f, -0.25f));
    EXPECT_EQ(clip->Frames()[2].Rect, (Rectangle{0, 0, 10, 10}));
}

TEST(TexturePackerAtlasReader, FramesOnPagesLoadEachPageOnceOnDemand) {
    const std::string page = R"(,"image":"sub/g-back.png")";
    // Frames with their own "image" member lie on a page. Here "Back" and clip C are on the page,
    // and only "A" is on the atlas's own image. The page's folder is dropped, giving g-back.
    AtlasRead read = Read(HashAtlas(R"("Back":)" + Frame(0, 0, 64, 40, page) + R"(,"A":)" + Frame(0, 0, 8, 8) +
                                    R"(,"C/0001":)" + Frame(0, 40, 8, 8, page) + R"(,"C/0002":)" +
                                    Frame(8, 40, 8, 8, page)));
    ASSERT_EQ(read.Resources.size(), 3u);
    // The folder of a page's name is dropped: pages lie beside the atlas.
    EXPECT_EQ(read.TexturesLoaded, (std::vector<std::string>{"Graphics/g/g-back", "Graphics/g/g"}));
    EXPECT_EQ(read.LoadedOnDemand, (std::vector<std::string>{"Graphics/g/g-back"}));
    EXPECT_EQ(read.Resources[0]->TextureName(), "Graphics/g/g-back");
    EXPECT_EQ(read.Resources[1]->TextureName(), "Graphics/g/g");
    EXPECT_EQ(read.Resources[2]->TextureName(), "Graphics/g/g-back");
    // Frames on one page share a single texture object, so each page is loaded once.
    EXPECT_EQ(read.Resources[0]->Texture(), read.Resources[2]->Texture());

    // Read for a resource on a page, the atlas's own image waits for a draw too.
    std::istringstream stream(HashAtlas(R"("Back":)" + Frame(0, 0, 64, 40, page) + R"(,"A":)" + Frame(0, 0, 8, 8)));
    std::vector<std::string> onDemand;
    TexturePackerAtlasReader::Read(
        stream, "g", 1, "Graphics",
        [&onDemand](const std::string& name, const ImageBound&, bool later) -> std::shared_ptr<ITexture> {
            if (later)
                onDemand.push_back(name);
            return std::make_shared<lumbrix::test::FakeTexture>(name, 256, 256);
        },
        {}, "g/g.json", "Back");
    EXPECT_EQ(onDemand, (std::vector<std::string>{"Graphics/g/g-back", "Graphics/g/g"}));

    // An atlas whose frames all lie on pages never loads its own image.
    read = Read(HashAtlas(R"("Back":)" + Frame(0, 0, 64, 40, page)));
    EXPECT_EQ(read.TexturesLoaded, (std::vector<std::string>{"Graphics/g/g-back"}));

    const std::string ok = Frame(0, 0, 8, 8);
    // All frames of a clip must come from one image. Here C/0001 is on the atlas image and C/0002
    // is on the page.
    EXPECT_EQ(ReadError(HashAtlas(R"("C/0001":)" + ok + R"(,"C/0002":)" + Frame(8, 0, 8, 8, page))),
              "g/g.json: frame \"C/0002\" lies on another image than the clip's other frames.");
    // A page image that is not a string, that is empty, or that is "../.png" is refused.
    for (const std::string image : {R"(,"image":3)", R"(,"image":"")", R"(,"image":"../.png")"})
        EXPECT_EQ(ReadError(HashAtlas(R"("A":)" + Frame(0, 0, 8, 8, image))),
                  "g/g.json: frame \"A\" has a malformed image.")
            << image;
}

TEST(TexturePackerAtlasReader, EachImageIsBoundByItsDeclaredSizeOrByHowFarItsFramesReach) {
    const std::string page = R"(,"image":"g-back.png")";
    // The frames reach 8 + 3000 = 3008 across ("A") and 5000 + 4 = 5004 down ("C/0001") on the
    // atlas image, and 1024x640 on the page. These are the Covering sizes expected below.
    const std::string frames = R"("Back":)" + Frame(0, 0, 1024, 640, page) + R"(,"A":)" + Frame(3000, 10, 8, 8) +
                               R"(,"C/0001":)" + Frame(0, 5000, 4, 4);
    struct Case {
        const char* Name;
        std::string Meta;
        ImageBound Own;
        ImageBound Back;
    };
    const Case cases[] = {
        {"both declared",
         R"({"image":"g.png","size":{"w":3100,"h":5004},"pages":[{"image":"g-back.png","size":{"w":1024,"h":640}}]})",
         ImageBound::Exactly(3100, 5004), ImageBound::Exactly(1024, 640)},
        // Undeclared: the frames' reach in powers of two, never below 2048 a side.
        {"none declared", R"({"image":"g.png"})", ImageBound::Covering(3008, 5004), ImageBound::Covering(1024, 640)},
        {"a page declared, not this one",
         R"({"image":"g.png","size":{"w":3008,"h":5004},"pages":[{"image":"g-front.png","size":{"w":1,"h":1}}]})",
         ImageBound::Exactly(3008, 5004), ImageBound::Covering(1024, 640)},
        // A declaration that is no plain size declares nothing.
        {"sizes out of range",
         R"({"image":"g.png","size":{"w":16385,"h":4},"pages":[{"image":"g-back.png","size":{"w":0,"h":4}}]})",
         ImageBound::Covering(3008, 5004), ImageBound::Covering(1024, 640)},
        {"sizes of other kinds",
         R"({"image":"g.png","size":[4,4],"pages":[{"image":"g-back.png","size":{"w":4}},{"image":3}]})",
         ImageBound::Covering(3008, 5004), ImageBound::Covering(1024, 640)},
        {"pages of another kind", R"({"image":"g.png","size":{"w":3100,"h":5004},"pages":{"g-back.png":1}})",
         ImageBound::Exactly(3100, 5004), ImageBound::Covering(1024, 640)},
        {"a page declared twice: the first holds",
         R"({"image":"g.png","pages":[{"image":"g-back.png","size":{"w":1024,"h":640}},)"
         R"({"image":"other/g-back.png","size":{"w":8,"h":8}}]})",
         ImageBound::Covering(3008, 5004), ImageBound::Exactly(1024, 640)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AtlasRead read = Read(HashAtlas(frames, c.Meta));
        // The page is loaded first, so Bounds[0] belongs to the page and Bounds[1] to the atlas's
        // own image.
        ASSERT_EQ(read.TexturesLoaded, (std::vector<std::string>{"Graphics/g/g-back", "Graphics/g/g"}));
        EXPECT_EQ(read.Bounds[0], c.Back);
        EXPECT_EQ(read.Bounds[1], c.Own);
    }
    // Each side rounds up to a power of two: 3008 becomes 4096 and 5004 becomes 8192.
    EXPECT_EQ(ImageBound::Covering(3008, 5004), (ImageBound{4096, 8192, false}));
    // A side of zero or below gets the 2048 floor.
    EXPECT_EQ(ImageBound::Covering(0, -5), (ImageBound{2048, 2048, false}));
    // A side beyond range stops at 16384, and 2049 rounds up to 4096.
    EXPECT_EQ(ImageBound::Covering(1LL << 40, 2049), (ImageBound{16384, 4096, false}));

    // What each bound lets through, and what it says of an image it refuses.
    EXPECT_TRUE(ImageBound::Exactly(1024, 640).Admits(1024, 640));
    EXPECT_FALSE(ImageBound::Exactly(1024, 640).Admits(512, 640));
    EXPECT_EQ(ImageBound::Exactly(1024, 640).Refusal(16384, 16384), "is 16384x16384 where its atlas declares 1024x640");
    // Covering(8, 8) is raised to 2048 a side and admits anything up to that. An exact bound
    // admits only its own size.
    EXPECT_TRUE(ImageBound::Covering(8, 8).Admits(64, 2048));
    EXPECT_FALSE(ImageBound::Covering(8, 8).Admits(64, 2049));
    EXPECT_EQ(ImageBound::Covering(8, 8).Refusal(16384, 16384),
              "is 16384x16384, beyond the 2048x2048 its atlas's frames allow");
}

TEST(TexturePackerAtlasReader, ViewSettingsAreCopiedByBareName) {
    // Settings are keyed by the bare name "McFly", not by the folder-qualified "g/McFly".
    ViewSettingsMap views{{"McFly", {{"speed", "2"}}}};
    AtlasRead read =
        Read(HashAtlas(R"("McFly/1":)" + Frame(0, 0, 4, 4) + R"(,"A":)" + Frame(0, 0, 4, 4)), 1.0f, views);
    // Resources[0] is the clip, the only resource that the settings map names. Sprite "A" has no
    // entry and gets no Config.
    ASSERT_TRUE(read.Resources[0]->Config());
    EXPECT_EQ(read.Resources[0]->Config()->at("speed"), "2");
    EXPECT_FALSE(read.Resources[1]->Config());
    // Editing the map after the read leaves the resource's settings as they were.
    views["McFly"]["speed"] = "3";
    EXPECT_EQ(read.Resources[0]->Config()->at("speed"), "2");
}

TEST(TexturePackerAtlasReader, KeptParsedAtlasesReadAsFreshOnesAndFollowTheirText) {
    // Turning keeping off again comes before every ASSERT, so an early return cannot leave it on
    // for later tests.
    TexturePackerAtlasReader::SetKeepParsed(true);
    const std::string first = HashAtlas(R"("A":)" + Frame(0, 0, 8, 8));
    const std::string edited = HashAtlas(R"("A":)" + Frame(4, 2, 6, 6));
    AtlasRead once = Read(first);
    AtlasRead again = Read(first);
    AtlasRead changed = Read(edited);
    // A syntax error is never kept: it is thrown on every read.
    EXPECT_THROW(Read(R"({"frames":{},)"), nlohmann::json::parse_error);
    EXPECT_THROW(Read(R"({"frames":{},)"), nlohmann::json::parse_error);
    TexturePackerAtlasReader::SetKeepParsed(false);
    AtlasRead after = Read(edited);

    ASSERT_EQ(once.Resources.size(), 1u);
    ASSERT_EQ(again.Resources.size(), 1u);
    // Each read makes resources and loads its texture of its own.
    EXPECT_NE(once.Resources[0], again.Resources[0]);
    // Even when a parse is reused, each read asks the loader for its texture again.
    EXPECT_EQ(again.TexturesLoaded, std::vector<std::string>{"Graphics/g/g"});
    auto sprite = [](const AtlasRead& read) { return std::dynamic_pointer_cast<SpriteData>(read.Resources.at(0)); };
    EXPECT_EQ(sprite(once)->Rect(), (Rectangle{0, 0, 8, 8}));
    EXPECT_EQ(sprite(again)->Rect(), (Rectangle{0, 0, 8, 8}));
    // The same path with another text is that text's frames.
    EXPECT_EQ(sprite(changed)->Rect(), (Rectangle{4, 2, 6, 6}));
    EXPECT_EQ(sprite(after)->Rect(), (Rectangle{4, 2, 6, 6}));
}
