/*
 * Tests FrameRecorder, an IRenderer that keeps a frame's draw calls instead of passing them on.
 * Each test checks it against RecordingRenderer, which logs every call it receives. Begin starts a
 * new recorded frame. Replay sends the kept calls to the target, and MarkShown remembers them as
 * the picture on screen. SameAsShown, StablePrefix, the kept backdrop and Damage each compare a
 * freshly recorded frame with that shown one. The scene structs issue the same call sequence into
 * any renderer, and each test changes one input, records, and restores it.
 */
#include "platform/host/FrameRecorder.h"

#include "engine/util/Exceptions.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

using lumbrix::FrameRecorder;
using lumbrix::test::FakeFontFace;
using lumbrix::test::FakeTexture;
using lumbrix::test::RecordedKind;
using lumbrix::test::RecordingRenderer;
using tarvel2d::Color;
using tarvel2d::Vertex;

namespace {

// A frame of the kinds a scene draws: a masked sprite quad, then a line of text.
struct Scene {
    // The two textures have the same size but are distinct objects; the twin scene below shows the
    // recorder telling texture objects apart.
    FakeTexture sprite{"sprite", 4, 4};
    FakeTexture mask{"mask", 4, 4};
    FakeFontFace face;
    // The fifth vertex and the seventh index lie past the counts the draws pass (4 and 6), so
    // changing them must leave the recorded frame unchanged.
    std::vector<Vertex> quad = {{tarvel2d::Vector2{0, 0}, Color::White(), {0, 0}},
                                {tarvel2d::Vector2{1, 0}, Color::White(), {1, 0}},
                                {tarvel2d::Vector2{0, 1}, Color::White(), {0, 1}},
                                {tarvel2d::Vector2{1, 1}, Color::White(), {1, 1}},
                                {tarvel2d::Vector2{9, 9}, Color::White(), {1, 1}}}; // past the count
    std::vector<uint16_t> indices = {0, 1, 2, 1, 3, 2, 7};
    std::string text = "Level 85";

    void Draw(tarvel2d::IRenderer& renderer) {
        // The mask receives a span of just the first four vertices, while DrawTriangles receives
        // the whole vector with a count of 4.
        renderer.BeginAlphaMask(std::span(quad).first(4), &mask, tarvel2d::Matrix4x4::Identity());
        renderer.DrawTriangles(quad, 4, indices, 6, tarvel2d::Matrix4x4::Identity(), {&sprite});
        renderer.EndAlphaMask();
        renderer.DrawText(face, text, 20.0f, tarvel2d::Matrix4x4::Identity(), Color::White());
    }
};

TEST(FrameRecorderTest, ReplaysAFrameAsDrawnAndKnowsOneThatRepeatsThePicture) {
    Scene scene;
    RecordingRenderer direct;
    scene.Draw(direct);
    RecordingRenderer target;
    FrameRecorder recorder(target);

    // The direct recording is the reference: after Replay, the target must hold the same calls
    // field by field, in the same order.
    recorder.Begin();
    scene.Draw(recorder);
    EXPECT_EQ(target.Calls().size(), 0u) << "kept, not drawn";
    EXPECT_FALSE(recorder.SameAsShown()) << "nothing shown yet";
    recorder.Replay();
    ASSERT_EQ(target.Calls().size(), direct.Calls().size());
    for (size_t i = 0; i < direct.Calls().size(); ++i) {
        const auto& a = direct.Calls()[i];
        const auto& b = target.Calls()[i];
        EXPECT_EQ(a.Kind, b.Kind) << i;
        EXPECT_EQ(a.Vertices, b.Vertices) << i;
        EXPECT_EQ(a.Indices, b.Indices) << i;
        EXPECT_EQ(a.State, b.State) << i;
        EXPECT_EQ(a.Texture, b.Texture) << i;
        EXPECT_EQ(a.Text, b.Text) << i;
    }
    // From here on, recorded frames are compared with this one until the next MarkShown or Forget.
    recorder.MarkShown();

    // Each change anywhere in the frame makes it differ; undone, it repeats the picture again.
    const std::vector<std::pair<const char*, std::function<void(Scene&)>>> changes = {
        {"nothing", [](Scene&) {}},
        {"a vertex colour", [](Scene& s) { s.quad[2].Color = Color(255, 255, 255, 254); }},
        {"a position", [](Scene& s) { s.quad[1].Position.X = 1.5f; }},
        {"the triangle order", [](Scene& s) { std::swap(s.indices[0], s.indices[1]); }},
        {"the text", [](Scene& s) { s.text = "Level 86"; }},
    };
    // Each change must make only the "nothing" case match. After the inputs are restored, the
    // frame matches again without any MarkShown. This shows that recording a differing frame does
    // not replace the shown one. The first change is as small as one unit of alpha in one vertex.
    for (const auto& [name, change] : changes) {
        const std::vector<Vertex> quad = scene.quad;
        const std::vector<uint16_t> indices = scene.indices;
        const std::string text = scene.text;
        change(scene);
        recorder.Begin();
        scene.Draw(recorder);
        EXPECT_EQ(recorder.SameAsShown(), std::string(name) == "nothing") << name;
        scene.quad = quad;
        scene.indices = indices;
        scene.text = text;
        recorder.Begin();
        scene.Draw(recorder);
        EXPECT_TRUE(recorder.SameAsShown()) << name << " undone";
    }
    // Only the vertices and indices up to their counts matter.
    scene.quad[4].Position.X = 100.0f;
    // Vertex 4 and index 6 (previously 7) are both outside the counts 4 and 6, so this frame still
    // matches.
    scene.indices[6] = 3;
    recorder.Begin();
    scene.Draw(recorder);
    EXPECT_TRUE(recorder.SameAsShown());
    // Another texture object, even of the same name and size, is another picture.
    Scene twin;
    // The twin has equal vertices, indices and text, but its own texture and face objects, so it
    // differs. Drawing the original scene again still matches, so the comparison did not replace
    // the shown frame.
    recorder.Begin();
    twin.Draw(recorder);
    EXPECT_FALSE(recorder.SameAsShown());
    recorder.Begin();
    scene.Draw(recorder);
    EXPECT_TRUE(recorder.SameAsShown());
    // After Forget, no frame counts as shown, so even a frame identical to the last one cannot
    // match.
    recorder.Forget();
    EXPECT_FALSE(recorder.SameAsShown()) << "after a failed present the picture is unknown";
}

// Three quads in clip space: the whole window, its left half, and a quad outside it.
struct Layers {
    FakeTexture image{"image", 4, 4};
    FakeFontFace face;
    // In clip space the window spans −1..1 both ways. Quad 0 covers all of it, quad 1 covers the
    // left half, and quad 2, at 2..3, lies wholly outside.
    std::vector<std::vector<Vertex>> quads = {Quad(-1, -1, 1, 1), Quad(-1, -1, 0, 1), Quad(2, 2, 3, 3)};
    std::vector<uint16_t> indices = {0, 1, 2, 1, 3, 2};
    bool textFirst = false;

    // Corners come in the order bottom-left, bottom-right, top-left, top-right, which the indices
    // 0,1,2 and 1,3,2 split into two triangles.
    static std::vector<Vertex> Quad(float left, float bottom, float right, float top) {
        return {{tarvel2d::Vector2{left, bottom}, Color::White(), {0, 0}},
                {tarvel2d::Vector2{right, bottom}, Color::White(), {1, 0}},
                {tarvel2d::Vector2{left, top}, Color::White(), {0, 1}},
                {tarvel2d::Vector2{right, top}, Color::White(), {1, 1}}};
    }
    void Draw(tarvel2d::IRenderer& renderer) {
        // A leading text call shifts every later call one position along.
        if (textFirst) {
            renderer.DrawText(face, "3 stars", 20.0f, tarvel2d::Matrix4x4::Identity(), Color::White());
        }
        for (const auto& quad : quads) {
            renderer.DrawTriangles(quad, 4, indices, 6, tarvel2d::Matrix4x4::Identity(), {&image});
        }
        renderer.DrawText(face, "Level 85", 20.0f, tarvel2d::Matrix4x4::Identity(), Color::White());
    }
};

TEST(FrameRecorderTest, TellsTheLeadingDrawsThatStoodStillAndTheBackdropTheyMake) {
    RecordingRenderer target;
    FrameRecorder recorder(target);
    Layers layers;
    recorder.Begin();
    layers.Draw(recorder);
    EXPECT_EQ(recorder.StablePrefix(), 0u) << "nothing shown yet";
    // Coverage(n) adds up the window fraction each of the first n calls covers: 1 for the full
    // quad, 0.5 for the left half, and 0 for the outside quad and the text. That gives 1, then
    // 1.5, then 1.5.
    EXPECT_DOUBLE_EQ(recorder.Coverage(1), 1.0);
    EXPECT_DOUBLE_EQ(recorder.Coverage(2), 1.5);
    EXPECT_DOUBLE_EQ(recorder.Coverage(4), 1.5) << "outside the window, and text, cover nothing";
    recorder.MarkShown();

    // The first draw that differs ends the still part; text ends it too.
    const std::vector<std::pair<std::function<void(Layers&)>, size_t>> cases = {
        {[](Layers&) {}, 3},
        {[](Layers& l) { l.quads[2][0].Position.X = 2.5f; }, 2},
        {[](Layers& l) { l.quads[1][3].Color = Color(255, 255, 255, 128); }, 1},
        {[](Layers& l) { l.indices[5] = 0; }, 0},
        {[](Layers& l) { l.textFirst = true; }, 0},
    };
    // None of these rounds calls MarkShown, so each compares with the first frame. The unchanged
    // frame gives 3 of its 4 calls, because the trailing text ends the prefix. Moving quad 2
    // leaves 2 and recolouring quad 1 leaves 1. An index every quad uses gives 0, and leading text
    // shifts every call, which also gives 0.
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto quads = layers.quads;
        const auto indices = layers.indices;
        cases[i].first(layers);
        recorder.Begin();
        layers.Draw(recorder);
        EXPECT_EQ(recorder.StablePrefix(), cases[i].second) << i;
        layers.quads = quads;
        layers.indices = indices;
        layers.textFirst = false;
    }

    // The backdrop holds the first calls; it serves a frame as long as that frame begins with them.
    Layers& scene = layers;
    recorder.Begin();
    scene.Draw(recorder);
    // The first two calls, the full and left-half quads, are kept. A later frame reports 2 only
    // while it begins with those exact calls, and 0 otherwise. The backdrop survives a mismatching
    // frame: restoring quad 1 brings the count back to 2.
    recorder.KeepBackdrop(2);
    EXPECT_EQ(recorder.BackdropCalls(), 2u);
    scene.quads[2][0].Position.X = 5.0f;
    recorder.Begin();
    scene.Draw(recorder);
    EXPECT_EQ(recorder.BackdropCalls(), 2u) << "a later draw moved";
    scene.quads[1][0].Position.X = -0.5f;
    recorder.Begin();
    scene.Draw(recorder);
    EXPECT_EQ(recorder.BackdropCalls(), 0u) << "a kept draw moved";
    scene.quads[1][0].Position.X = -1.0f;
    recorder.Begin();
    scene.Draw(recorder);
    EXPECT_EQ(recorder.BackdropCalls(), 2u);
    recorder.Begin();
    // This frame holds a single call, fewer than the backdrop's two, so it cannot begin with them.
    recorder.DrawTriangles(scene.quads[0], 4, scene.indices, 6, tarvel2d::Matrix4x4::Identity(), {&scene.image});
    EXPECT_EQ(recorder.BackdropCalls(), 0u) << "a shorter frame";
    // Replayed from the first call the backdrop leaves out.
    recorder.Begin();
    scene.Draw(recorder);
    // Replay(2) sends only the calls from index 2 on, namely quad 2 and the text. Those are the
    // only calls the target has received in this test.
    recorder.Replay(2);
    ASSERT_EQ(target.Calls().size(), 2u);
    EXPECT_EQ(target.Calls()[0].Vertices, scene.quads[2]);
    EXPECT_EQ(target.Calls()[1].Kind, RecordedKind::DrawText);
    // Once dropped, the backdrop reports 0 even for this frame, which does begin with the formerly
    // kept calls.
    recorder.DropBackdrop();
    EXPECT_EQ(recorder.BackdropCalls(), 0u);
}

TEST(FrameRecorderTest, CountsPastTheSpansAreRefusedAsTheRendererWould) {
    RecordingRenderer target;
    FrameRecorder recorder(target);
    Scene scene;
    recorder.Begin();
    // A vertex count of 6 exceeds the 5 vertices, and an index count of 9 exceeds the 7 indices.
    // Each is refused at the recording call itself, before any Replay.
    EXPECT_THROW(recorder.DrawTriangles(scene.quad, 6, scene.indices, 6, {}, {&scene.sprite}),
                 tarvel2d::ArgumentOutOfRangeException);
    EXPECT_THROW(recorder.DrawTriangles(scene.quad, 4, scene.indices, 9, {}, {&scene.sprite}),
                 tarvel2d::ArgumentOutOfRangeException);
    // Fewer than three indices draw nothing whatever the counts, but still reach the renderer,
    // which checks the state.
    recorder.DrawTriangles(scene.quad, 4, scene.indices, 2, {}, {&scene.sprite});
    recorder.DrawTriangles({}, 40, {}, 2, {}, {&scene.sprite});
    recorder.Replay();
    ASSERT_EQ(target.Count(RecordedKind::DrawTriangles), 2);
    EXPECT_EQ(target.Calls()[0].IndexCount, 2);
    EXPECT_EQ(target.Calls()[1].IndexCount, 0);
    EXPECT_EQ(target.Calls()[1].State.Texture, &scene.sprite);
}

} // namespace

namespace damage_test {

// A batch of two sprite quads in one call and a backdrop quad in another, in clip space, on a
// 200 x 100 target: clip x −1..1 is pixels 0..200, clip y 1..−1 is pixels 0..100.
struct Batch {
    FakeTexture image{"image", 4, 4};
    FakeFontFace face;
    // In pixels, the first quad covers x 0..20, y 0..20, and the second covers x 100..120, y
    // 40..60. The conversion is px = (x+1)*100 and py = (1−y)*50.
    std::vector<Vertex> sprites = Quads({{-1.0f, 0.6f, -0.8f, 1.0f}, {0.0f, -0.2f, 0.2f, 0.2f}});
    std::vector<Vertex> backdrop = Quads({{-1.0f, -1.0f, 1.0f, 1.0f}});
    // The backdrop call uses the first six indices; the sprite batch uses all twelve with 8
    // vertices.
    std::vector<uint16_t> indices = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
    float opacity = 1.0f;
    std::string text = "Level 85";
    bool extra = false;

    // Each box is left, bottom, right, top in clip units and becomes four corners, so box k owns
    // vertices 4k..4k+3 as the indices expect.
    static std::vector<Vertex> Quads(std::vector<std::array<float, 4>> boxes) {
        std::vector<Vertex> out;
        for (const auto& [left, bottom, right, top] : boxes) {
            out.insert(out.end(), {{tarvel2d::Vector2{left, bottom}, Color::White(), {0, 0}},
                                   {tarvel2d::Vector2{right, bottom}, Color::White(), {1, 0}},
                                   {tarvel2d::Vector2{left, top}, Color::White(), {0, 1}},
                                   {tarvel2d::Vector2{right, top}, Color::White(), {1, 1}}});
        }
        return out;
    }
    void Draw(tarvel2d::IRenderer& renderer) {
        renderer.DrawTriangles(backdrop, 4, indices, 6, tarvel2d::Matrix4x4::Identity(), {&image});
        tarvel2d::DrawState state{&image};
        state.Opacity = opacity;
        renderer.DrawTriangles(sprites, 8, indices, 12, tarvel2d::Matrix4x4::Identity(), state);
        if (extra) {
            renderer.DrawTriangles(sprites, 4, indices, 6, tarvel2d::Matrix4x4::Identity(), {&image});
        }
        renderer.DrawText(face, text, 20.0f, tarvel2d::Matrix4x4::Identity(), Color::White());
    }
};

using Box = std::array<float, 4>; // left, top, right, bottom in pixels

TEST(FrameRecorderTest, TellsWhereAFrameDiffersFromTheOneShownTriangleByTriangle) {
    RecordingRenderer target;
    FrameRecorder recorder(target);
    Batch batch;
    std::vector<Box> marks;
    // Damage reports each region through this callback as left, top, right, bottom in pixels of
    // the target size it is given.
    const auto mark = [&marks](float l, float t, float r, float b) { marks.push_back({l, t, r, b}); };

    recorder.Begin();
    batch.Draw(recorder);
    EXPECT_FALSE(recorder.Damage(200, 100, mark)) << "nothing shown yet";
    recorder.MarkShown();

    struct Case {
        const char* Name;
        std::function<void(Batch&)> Change;
        bool Told;
        std::vector<Box> Marks; // in any order
    };
    // In the opacity case, 0,0,120,60 is the bounds of both sprites together, once for the old
    // call and once for the new. Cases expecting false list no marks, since their marks are never
    // checked.
    const std::vector<Case> cases{
        {"the same frame", [](Batch&) {}, true, {}},
        // Its two triangles, where they were (x 100..120) and where they are (110..130); the first
        // sprite is left alone.
        {"the second sprite moved 10 pixels right",
         [](Batch& b) {
             // Adding 0.1 in clip units is 10 pixels, so the second quad's x 100..120 becomes
             // 110..130. Vertices 4..7 belong to that quad.
             for (int k = 4; k < 8; ++k)
                 b.sprites[k].Position.X += 0.1f;
         },
         true,
         {{110, 40, 130, 60}, {100, 40, 120, 60}, {110, 40, 130, 60}, {100, 40, 120, 60}}},
        // A change to the whole call: all of it, before and after.
        {"the batch's opacity changed", [](Batch& b) { b.opacity = 0.5f; }, true, {{0, 0, 120, 60}, {0, 0, 120, 60}}},
        // The text's place now holds another draw: text has no bounds here.
        {"a call more before the text", [](Batch& b) { b.extra = true; }, false, {}},
        {"other text", [](Batch& b) { b.text = "Level 86"; }, false, {}},
    };
    for (const Case& c : cases) {
        // The same textures and face: a changed copy of the frame's inputs.
        const auto sprites = batch.sprites;
        // The inputs are reset before Damage is asked, so Damage must work from what was recorded.
        // With no MarkShown in the loop, every case compares against the first frame.
        c.Change(batch);
        recorder.Begin();
        batch.Draw(recorder);
        batch.sprites = sprites;
        batch.opacity = 1.0f;
        batch.text = "Level 85";
        batch.extra = false;
        marks.clear();
        // Damage returns false for both text cases and true otherwise; the unchanged frame returns
        // true with no marks.
        EXPECT_EQ(recorder.Damage(200, 100, mark), c.Told) << c.Name;
        if (!c.Told)
            continue;
        // Rounding to thousandths absorbs float error from the clip-to-pixel conversion, such as a
        // value a hair under 110. Sorting makes the order of the marks irrelevant.
        auto sorted = [](std::vector<Box> boxes) {
            for (Box& box : boxes)
                for (float& v : box)
                    v = std::round(v * 1000.0f) / 1000.0f;
            std::sort(boxes.begin(), boxes.end());
            return boxes;
        };
        EXPECT_EQ(sorted(marks), sorted(c.Marks)) << c.Name;
    }
}

} // namespace damage_test
