/*
 * Declares the frame statistics counter: callers bracket each update and draw with SetStartTime
 * and EndUpdate or EndDraw, count draw calls, triangles and updated nodes as they happen, and
 * receive a text report through the label sink whenever the FpsCounter base runs CalculateFps.
 */
#pragma once

#include "engine/FpsCounter.h"

#include <any>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvel2d {

// The frame statistics: update and draw time, draw calls, triangles and updated nodes per frame.
class UpdateDrawCounter : public FpsCounter {
public:
    using Clock = std::chrono::system_clock;
    // Receives the statistics text every frame window.
    using TextSink = std::function<void(const std::string&)>;

    UpdateDrawCounter() : FpsCounter(60) {}

    // Defaults to the current system time; the next EndUpdate or EndDraw measures from here.
    void SetStartTime(Clock::time_point now = Clock::now()) { startTime_ = now; }
    Clock::time_point StartTime() const { return startTime_; }
    void EndUpdate(Clock::time_point now = Clock::now());
    void EndDraw(Clock::time_point now = Clock::now());

    void CountUpdatedNode() { ++updatedNodes_; }
    // Adds one draw call and its triangles to the current window's totals, which CalculateFps
    // divides by the window's frame count.
    void CountDrawCall(int triangles) {
        ++drawCalls_;
        triangles_ += triangles;
    }

    // Extra lines "name: value", in the order added.
    std::vector<std::pair<std::string, std::string>>& Values() { return values_; }
    const std::optional<std::string>& ExtraText() const { return extraText_; }
    void SetExtraText(std::optional<std::string> text) { extraText_ = std::move(text); }
    void SetLabel(TextSink label) { label_ = std::move(label); }

    int DrawCalls() const { return drawCalls_; }
    int Triangles() const { return triangles_; }
    int UpdatedNodes() const { return updatedNodes_; }
    float LastDrawTime() const { return lastDrawTime_; }
    float LastUpdateTime() const { return lastUpdateTime_; }
    float RunUpdateTime() const { return runUpdateTime_; }
    float RunDrawTime() const { return runDrawTime_; }

protected:
    void CalculateFps() override;

private:
    static void AppendLine(std::string& text, const std::string& name, float value);
    float Since(Clock::time_point now) const;

    // Optional; without it CalculateFps still clears the window totals but builds no text.
    TextSink label_;
    std::vector<std::pair<std::string, std::string>> values_;
    std::optional<std::string> extraText_;
    // Window totals, cleared by each CalculateFps.
    float windowDrawTime_ = 0.0f;
    float windowUpdateTime_ = 0.0f;
    // Sums over the current run, with runUpdates_ and runDraws_ counting its calls up to
    // RunLength.
    float runUpdateSum_ = 0.0f;
    float runDrawSum_ = 0.0f;
    int runUpdates_ = 0;
    int runDraws_ = 0;
    int drawCalls_ = 0;
    int triangles_ = 0;
    int updatedNodes_ = 0;
    // Window totals copied out at the last CalculateFps.
    float lastDrawTime_ = 0.0f;
    float lastUpdateTime_ = 0.0f;
    // Totals of the last completed run; zero until the first RunLength calls finish.
    float runUpdateTime_ = 0.0f;
    float runDrawTime_ = 0.0f;
    Clock::time_point startTime_ = Clock::now();
};

} // namespace tarvel2d
