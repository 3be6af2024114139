#pragma once

#include "engine/util/ICleanable.h"
#include "engine/util/Vector2.h"

#include <chrono>

namespace tarvel2d {

// A finger or held mouse button of the current frame. Pooled: listeners must not keep it after
// TouchEnd, since a later touch may arrive as the same object.
class Touch : public ICleanable {
public:
    // Kinds, as in CursorPoint.
    static constexpr int FingerKind = 0;
    static constexpr int LeftButtonKind = 1;
    static constexpr int RightButtonKind = 2;
    static constexpr int MiddleButtonKind = 3;

    int Kind() const { return kind_; }
    void SetKind(int v) { kind_ = v; }
    int Id() const { return id_; }
    void SetId(int v) { id_ = v; }
    // Set by a listener or node to keep the current event from everyone after it.
    bool Handled() const { return handled_; }
    void SetHandled(bool v) { handled_ = v; }
    bool IsActive() const { return isActive_; }
    void SetIsActive(bool v) { isActive_ = v; }
    Vector2 Position() const { return position_; }
    void SetPosition(Vector2 v) { position_ = v; }
    Vector2 PreviousPosition() const { return previousPosition_; }
    void SetPreviousPosition(Vector2 v) { previousPosition_ = v; }
    Vector2 StartPosition() const { return startPosition_; }
    void SetStartPosition(Vector2 v) { startPosition_ = v; }
    // The largest distance from the start seen so far, per axis.
    Vector2 MaxDistance() const { return maxDistance_; }
    void SetMaxDistance(Vector2 v) { maxDistance_ = v; }
    std::chrono::system_clock::time_point StartTime() const { return startTime_; }
    void SetStartTime(std::chrono::system_clock::time_point v) { startTime_ = v; }

    void Clean() override;

private:
    int kind_ = FingerKind;
    int id_ = 0;
    bool handled_ = false;
    bool isActive_ = true;
    Vector2 position_;
    Vector2 previousPosition_;
    Vector2 startPosition_;
    Vector2 maxDistance_;
    std::chrono::system_clock::time_point startTime_{};
};

} // namespace tarvel2d
