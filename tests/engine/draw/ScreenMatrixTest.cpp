/*
 * Checks the cached screen matrix for an 800 by 600 screen, which maps pixels to device
 * coordinates with y flipped. For example, (200, 450) goes to x = 200/800*2-1 = -0.5 and y =
 * 1-450/600*2 = -0.5. Asking again for the same size returns the same cached object, and it equals
 * a freshly created matrix.
 */
#include "engine/scene/MatrixCache.h"

#include <gtest/gtest.h>

using namespace tarvel2d;

TEST(ScreenMatrixTest, MapsPixelsToDeviceCoordinates) {
    const Matrix4x4& m = MatrixCache::GetScreenMatrix({800, 600});
    struct Case {
        Vector2 pixel, device;
    };
    for (const Case& c : {Case{{0, 0}, {-1, 1}}, Case{{400, 300}, {0, 0}}, Case{{800, 600}, {1, -1}},
                          Case{{200, 450}, {-0.5f, -0.5f}}}) {
        const Vector2 d = Matrix4x4::Transform(c.pixel, m);
        EXPECT_NEAR(d.X, c.device.X, 1e-6f) << c.pixel;
        EXPECT_NEAR(d.Y, c.device.Y, 1e-6f) << c.pixel;
    }
    EXPECT_EQ(m.M33, 0.0f); // z is dropped
    EXPECT_EQ(&MatrixCache::GetScreenMatrix({800, 600}), &m);
    EXPECT_EQ(MatrixCache::CreateScreenMatrix({800, 600}), m);
}
