#include "config/LumbrixConfig.h"

#include "config/ScreenConstants.h"

namespace lumbrix {

namespace {

AspectRatio& CurrentAspectRatio() {
    static AspectRatio current = AspectRatio::Normal();
    return current;
}

// The logical screen until an application fits a window, so a level never gets a camera of scale 0.
tarvel2d::Vector2& CurrentRootSize() {
    static tarvel2d::Vector2 current = ScreenConstants::ScreenSize;
    return current;
}

} // namespace

const std::array<AspectRatio, 3>& AspectRatio::All() {
    static const std::array<AspectRatio, 3> all{
        {{"4X3", 1.4222222f}, {"", 1.6666666f}, {"16X9", 1.7777778f}}};
    return all;
}

const AspectRatio& AspectRatio::Normal() {
    return All()[1];
}

const AspectRatio& AspectRatio::Wide() {
    return All()[2];
}

const AspectRatio& LumbrixConfig::GetAspectRatio() {
    return CurrentAspectRatio();
}

void LumbrixConfig::SetAspectRatio(const AspectRatio& value) {
    CurrentAspectRatio() = value;
}

const AspectRatio& LumbrixConfig::ChooseAspectRatio(float width, float height) {
    const auto& all = AspectRatio::All();
    // No height reads as an endless ratio (or none), which no bucket lies above.
    if (height == 0.0f)
        return all.back();
    // Kept in float throughout: the buckets' edges are float ratios.
    const float ratio = width / height / 1.02f;
    for (const AspectRatio& bucket : all)
        if (ratio < bucket.Ratio)
            return bucket;
    return all.back();
}

tarvel2d::Vector2 LumbrixConfig::RootSize() {
    return CurrentRootSize();
}

void LumbrixConfig::SetRootSize(tarvel2d::Vector2 value) {
    CurrentRootSize() = value;
}

tarvel2d::Vector2 LumbrixConfig::BackButtonPosition() {
    return CurrentRootSize() - tarvel2d::Vector2(60.0f, 60.0f);
}

} // namespace lumbrix
