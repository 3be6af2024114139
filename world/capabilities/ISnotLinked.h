#pragma once

#include "engine/util/EventSender.h"

#include <cstdint>

namespace lumbrix {

// What a rope end may join.
class ISnotLinked {
public:
    virtual ~ISnotLinked() = default;

    // The number of ropes joined to the object; the ropes keep it.
    virtual int32_t RopeCount() const = 0;
    virtual void SetRopeCount(int32_t count) = 0;
    // Sent when the object goes; a joined rope listens until it lets go.
    virtual tarvel2d::EventSender<>& RemovalEvent() = 0;
    // Ropes join only while this is true.
    virtual bool SnotEnabled() const = 0;
};

} // namespace lumbrix
