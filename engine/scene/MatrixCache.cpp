/*
 * Builds the matrix that maps pixels to device coordinates for a screen size. It keeps one matrix
 * per distinct size in a function-local static map and returns a reference into that map.
 */
#include "engine/scene/MatrixCache.h"
#include "engine/util/Maths.h"

#include <cmath>
#include <unordered_map>

namespace tarvel2d {

const Matrix4x4& MatrixCache::GetScreenMatrix(Vector2 screenSize) {
    static std::unordered_map<Vector2, Matrix4x4> cache;
    auto it = cache.find(screenSize);
    if (it == cache.end()) {
        // References into an unordered_map survive rehashing, so matrices already returned stay
        // valid as new sizes are added.
        it = cache.emplace(screenSize, CreateScreenMatrix(screenSize)).first;
    }
    return it->second;
}

Matrix4x4 MatrixCache::CreateScreenMatrix(Vector2 screenSize) {
    const float w = screenSize.X;
    const float h = screenSize.Y;
    Matrix4x4 flip; // rotation by pi about the x axis turns y down into y up
    flip.M22 = std::cos(Maths::Pi);
    flip.M23 = std::sin(Maths::Pi);
    flip.M32 = -std::sin(Maths::Pi);
    flip.M33 = std::cos(Maths::Pi);
    // Vectors are rows, so the steps run translate, flip, scale. For 800x600, pixel (0,0) goes to
    // (-400,-300), then (-400,300), then (-1,1), the top-left corner. A z scale of 0 flattens
    // depth.
    return Matrix4x4::CreateTranslation(-w / 2.0f, -h / 2.0f, 0.0f) * flip *
           Matrix4x4::CreateScale(2.0f / w, 2.0f / h, 0.0f);
}

} // namespace tarvel2d
