/*
 * Checks GraphUtil helpers: strip and list submission through PrimitivesDrawing, gradient border
 * geometry and colours, Bézier sampling, fans, circles, vector parsing and root rotation. Draw
 * calls go to the renderer, transform and state set by PrimitivesDrawing::Set, and throw when none
 * is set. PrimitiveDrawTest installs them in SetUp and removes them with Reset in TearDown, so no
 * test inherits another's renderer.
 */
#include "engine/scene/primitives/GraphUtil.h"
#include "engine/scene/Node.h"
#include "engine/scene/primitives/PrimitivesDrawing.h"
#include "engine/util/Exceptions.h"
#include "tests/support/RecordingRenderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace tarvel2d;
using lumbrix::test::RecordedKind;
using lumbrix::test::RecordingRenderer;
using testing::ElementsAre;

namespace {

class PrimitiveDrawTest : public testing::Test {
protected:
    void SetUp() override {
        state_ = {nullptr, BlendMode::NonPremultiplied, SamplerMode::LinearWrap, ColorMode::Primitive, 0.5f};
        // Every call recorded below must carry exactly this transform and state.
        PrimitivesDrawing::Set(&renderer_, Matrix4x4::CreateTranslation(3, 4), state_);
    }
    void TearDown() override { PrimitivesDrawing::Reset(); }

    RecordingRenderer renderer_;
    DrawState state_;
};

TEST_F(PrimitiveDrawTest, StripAndListIndicesAndCounts) {
    std::vector<Vertex> two(2), five(5), seven(7);
    GraphUtil::DrawTriangleStrip(two);
    // Two vertices make no triangle, so nothing reaches the renderer.
    EXPECT_EQ(renderer_.Count(RecordedKind::DrawTriangles), 0);

    GraphUtil::DrawTriangleStrip(five);
    GraphUtil::DrawTriangleList(seven);
    const auto calls = renderer_.CallsOf(RecordedKind::DrawTriangles);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].VertexCount, 5);
    // Five strip vertices give three triangles, and every odd triangle swaps its first two
    // indices: (0, 1, 2), (2, 1, 3), (2, 3, 4).
    EXPECT_THAT(calls[0].Indices, ElementsAre(0, 1, 2, 2, 1, 3, 2, 3, 4));
    EXPECT_EQ(calls[1].VertexCount, 7); // trailing vertices are passed but not indexed
    // Seven list vertices give two full triangles.
    EXPECT_THAT(calls[1].Indices, ElementsAre(0, 1, 2, 3, 4, 5));
    for (const auto& call : calls) {
        EXPECT_EQ(call.State, state_);
        EXPECT_EQ(call.Transform, Matrix4x4::CreateTranslation(3, 4));
    }
}

TEST_F(PrimitiveDrawTest, SharedIndexArraysGrowForLongerDraws) {
    std::vector<Vertex> small(4), large(300);
    GraphUtil::DrawTriangleStrip(small);
    GraphUtil::DrawTriangleStrip(large);
    GraphUtil::DrawTriangleList(small);
    GraphUtil::DrawTriangleList(large);
    const auto calls = renderer_.CallsOf(RecordedKind::DrawTriangles);
    ASSERT_EQ(calls.size(), 4u);
    // After the 4-vertex draw, the shared index array grows for 300 vertices: 298 triangles need
    // 894 indices.
    EXPECT_EQ(calls[1].IndexCount, 3 * 298);
    EXPECT_EQ(calls[1].Indices[3 * 297], 298); // odd triangle 297: (298, 297, 299)
    // A 300-vertex list is 100 triangles, and its indices are 0 to 299 in order.
    EXPECT_EQ(calls[3].IndexCount, 300);
    EXPECT_EQ(calls[3].Indices.back(), 299);
}

TEST(GraphUtilTest, DrawingOutsideAPrimitiveNodeFails) {
    PrimitivesDrawing::Reset();
    std::vector<Vertex> three(3);
    // No renderer is set, so the draw is refused.
    EXPECT_THROW(GraphUtil::DrawTriangleList(three), InvalidOperationException);
}

TEST(GraphUtilTest, SquareBandPositionsAndOutVertex) {
    const std::vector<Vector2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Four edges of 6 vertices each, two triangles per edge.
    std::vector<Vertex> band(24);
    GraphUtil::CreateGradientBorder(square, 1.0f, band);

    // GetOutVertex moves the middle point by the width, perpendicular to the chord between its
    // neighbours, as the next checks show.
    const Vector2 out0 = GraphUtil::GetOutVertex(square[3], square[0], square[1], 1.0f);
    EXPECT_NEAR(Vector2::Distance(out0, square[0]), 1.0f, 1e-5f);
    const Vector2 chord = square[1] - square[3];
    EXPECT_NEAR(Vector2::Dot(out0 - square[0], chord), 0.0f, 1e-5f);
    // Right-hand side of the chord (0,10)->(10,0) in a y-up frame points away from the square.
    EXPECT_LT(out0.X, 0.0f);
    EXPECT_LT(out0.Y, 0.0f);

    for (int q = 0; q < 4; ++q) {
        const Vector2 p = square[q], p1 = square[(q + 1) % 4];
        const Vector2 o = GraphUtil::GetOutVertex(square[(q + 3) % 4], p, p1, 1.0f);
        const Vector2 o1 = GraphUtil::GetOutVertex(p, p1, square[(q + 2) % 4], 1.0f);
        // Each edge is laid out as inner p, inner p1, outer o, then p1, o, outer o1.
        const Vector2 expected[6] = {p, p1, o, p1, o, o1};
        for (int k = 0; k < 6; ++k) {
            const Vector3 pos = band[6 * q + k].Position;
            EXPECT_FLOAT_EQ(pos.X, expected[k].X) << q << ':' << k;
            EXPECT_FLOAT_EQ(pos.Y, expected[k].Y) << q << ':' << k;
            EXPECT_EQ(pos.Z, 0.0f);
        }
    }

    // A chord of no length (two points of an outline at one place) still gives a point, not NaN.
    const Vector2 still = GraphUtil::GetOutVertex({3, 4}, {5, 6}, {3, 4}, 2.0f);
    // With a chord of zero length the result is the middle point (5, 6) moved by the width 2 in
    // −Y, giving (5, 4).
    EXPECT_FLOAT_EQ(still.X, 5.0f);
    EXPECT_FLOAT_EQ(still.Y, 4.0f);

    std::vector<Vertex> tooShort(23);
    // Four edges need 24 vertices; 23 is one short.
    EXPECT_THROW(GraphUtil::CreateGradientBorderWidthVertices(square, 1.0f, tooShort),
                 IndexOutOfRangeException);
    const std::vector<Vector2> one{{1, 1}};
    // A single point makes no border and is refused.
    EXPECT_THROW(GraphUtil::CreateGradientBorder(one, 1.0f, band), IndexOutOfRangeException);
}

TEST(GraphUtilTest, BezierOutlineOfASquare) {
    const std::vector<Vector2> points{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<Vector2> out(4);
    GraphUtil::CreateBezierPoints(points, 2, out);
    // Odd points act as quadratic control points around a closed outline. For the span (0, 0),
    // (10, 0), (10, 10) at t = 0.5, x = 0.5·10 + 0.25·10 = 7.5 and y = 0.25·10 = 2.5.
    EXPECT_THAT(out, ElementsAre(Vector2(0, 0), Vector2(7.5f, 2.5f), Vector2(10, 10), Vector2(2.5f, 7.5f)));

    std::vector<Vector2> span(5);
    // Four steps plus the end point fill five slots; the end lands in slot 4.
    GraphUtil::GetBezierPoints({0, 0}, {10, 0}, {10, 10}, 4, true, 0, span);
    EXPECT_EQ(span[4], Vector2(10, 10));
    std::vector<Vector2> shortSpan(4);
    // Four slots cannot hold the five points, so the call throws.
    EXPECT_THROW(GraphUtil::GetBezierPoints({0, 0}, {10, 0}, {10, 10}, 4, true, 0, shortSpan),
                 IndexOutOfRangeException);
}

TEST(GraphUtilTest, GradientColours) {
    const Color red(255, 0, 0);
    std::vector<Vertex> band(12);
    // On each 6-vertex edge, the inner vertices 0, 1 and 3 take the colour; the outer 2, 4 and 5
    // take it with alpha 0.
    GraphUtil::CreateGradientBorderColors(band, red);
    for (int q = 0; q < 2; ++q) {
        for (int k : {0, 1, 3}) {
            EXPECT_EQ(band[6 * q + k].Color, red);
        }
        for (int k : {2, 4, 5}) {
            EXPECT_EQ(band[6 * q + k].Color, Color(255, 0, 0, 0));
        }
    }

    const Color outer(1, 2, 3, 4);
    // Over edges 0 to 2 the inner colour steps by (end − start) / 2 = (50, 100, 25). Edge q runs
    // from start + q·step to start + (q + 1)·step, while every outer vertex gets outer.
    GraphUtil::CreateGradientColors(0, 2, Color(0, 0, 0), Color(100, 200, 50), outer, band);
    EXPECT_EQ(band[0].Color, Color(0, 0, 0));
    EXPECT_EQ(band[1].Color, Color(50, 100, 25));
    EXPECT_EQ(band[3].Color, Color(50, 100, 25));
    EXPECT_EQ(band[6].Color, Color(50, 100, 25));
    EXPECT_EQ(band[7].Color, Color(100, 200, 50));
    for (int k : {2, 4, 5, 8, 10, 11}) {
        EXPECT_EQ(band[k].Color, outer);
    }

    // Descending channels step by truncation toward zero: (255 - 0) / 2 steps of -127.
    GraphUtil::CreateGradientColors(0, 2, Color(255, 255, 255), Color(0, 0, 0), outer, band);
    // 255 − 127 gives 128 at the middle and 255 − 254 gives 1 at the end, so the end colour is
    // missed by one.
    EXPECT_EQ(band[1].Color, Color(128, 128, 128));
    EXPECT_EQ(band[7].Color, Color(1, 1, 1));
}

TEST(GraphUtilTest, GradientOverAnEmptyRangeWritesNothing) {
    std::vector<Vertex> band(6);
    GraphUtil::SetColor(band, Color(9, 9, 9));
    // An empty range (1 to 1) and a reversed one (3 to 1) leave the colours SetColor wrote
    // untouched.
    GraphUtil::CreateGradientColors(1, 1, Color(0, 0, 0), Color(255, 255, 255), Color(), band);
    GraphUtil::CreateGradientColors(3, 1, Color(0, 0, 0), Color(255, 255, 255), Color(), band);
    for (const auto& v : band) {
        EXPECT_EQ(v.Color, Color(9, 9, 9));
    }
}

TEST(GraphUtilTest, ColourListsStripsAndTextureSteps) {
    std::vector<Vertex> band(12);
    GraphUtil::CreateGradientColorsList(2, Color(1, 1, 1), Color(2, 2, 2), band);
    // In the second block, inner vertex 3 takes the first colour and vertex 4 takes the second.
    EXPECT_EQ(band[9].Color, Color(1, 1, 1));
    EXPECT_EQ(band[10].Color, Color(2, 2, 2));

    GraphUtil::SetGradientColorsStrip(Color(1, 1, 1), Color(2, 2, 2), band);
    // In the strip, even vertex 4 takes the first colour and odd vertex 5 takes the second.
    EXPECT_EQ(band[4].Color, Color(1, 1, 1));
    EXPECT_EQ(band[5].Color, Color(2, 2, 2));

    // Each 6-vertex block covers U from 0.5·q to 0.5·(q + 1) and the full V range 0 to 1. The call
    // also resets every colour to white.
    GraphUtil::CreateTextureCoordsVerticesStep(2, band, 0.5f);
    const Vector2 expected[12] = {{0, 0},    {0.5f, 0}, {0, 1},    {0, 1},    {0.5f, 1}, {0.5f, 0},
                                  {0.5f, 0}, {1, 0},    {0.5f, 1}, {0.5f, 1}, {1, 1},    {1, 0}};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(band[i].TextureCoordinate, expected[i]) << i;
        EXPECT_EQ(band[i].Color, Color::White());
    }
}

TEST(GraphUtilTest, FanCircleAndVectorText) {
    const std::vector<Vector2> pentagon{{0, 0}, {1, 0}, {2, 1}, {1, 2}, {0, 1}};
    std::vector<Vertex> fan(9);
    GraphUtil::CreateConvexTriangles(pentagon, fan);
    // Five points fan out from the first into three triangles; the last one is (0, 3, 4).
    EXPECT_EQ(fan[6].Position, (Vector3{0, 0, 0}));
    EXPECT_EQ(fan[7].Position, (Vector3{1, 2, 0}));
    EXPECT_EQ(fan[8].Position, (Vector3{0, 1, 0}));

    std::vector<Vector2> circle(4);
    // Four points start at angle 0 and go counter-clockwise in a Y-up frame.
    GraphUtil::GetCircle({0, 0}, 2.0f, circle);
    const Vector2 expected[4] = {{2, 0}, {0, 2}, {-2, 0}, {0, -2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(circle[i].X, expected[i].X, 1e-5f);
        EXPECT_NEAR(circle[i].Y, expected[i].Y, 1e-5f);
    }

    EXPECT_EQ(GraphUtil::StringToVector("3.5, -2"), Vector2(3.5f, -2.0f));
    // Exponent notation and spaces are accepted, and components after the second are ignored.
    EXPECT_EQ(GraphUtil::StringToVector("1e1,2,7"), Vector2(10.0f, 2.0f));
    // A single component throws IndexOutOfRangeException, and a component that is not a number
    // throws FormatException.
    EXPECT_THROW(GraphUtil::StringToVector("3"), IndexOutOfRangeException);
    EXPECT_THROW(GraphUtil::StringToVector("3,x"), FormatException);
}

} // namespace

TEST(GraphUtilTest, RootRotationSumsTheAncestors) {
    auto parent = std::make_shared<Node>();
    auto child = std::make_shared<Node>();
    parent->SetRotation(0.5f);
    child->SetRotation(0.25f);
    parent->AddChild(child);
    // The child's 0.25 plus the parent's 0.5; a null node gives 0.
    EXPECT_FLOAT_EQ(GraphUtil::GetRootRotationRadians(child.get()), 0.75f);
    EXPECT_EQ(GraphUtil::GetRootRotationRadians(nullptr), 0.0f);
}
