#pragma once

#include "engine/input/ITouchListener.h"
#include "flow/menu/AccelerometerNode.h"

namespace lumbrix {

// A parallax screen that listens to touches at priority 1 and takes none of them.
class AccelerometerMenu : public AccelerometerNode, public tarvel2d::ITouchListener {
public:
    using tarvel2d::Node::Dispose;

    AccelerometerMenu();
    ~AccelerometerMenu() override;

    bool TouchBegin(tarvel2d::Touch&) override { return false; }
    bool TouchMove(tarvel2d::Touch&) override { return false; }
    void TouchEnd(tarvel2d::Touch&) override {}

protected:
    void Dispose(bool disposing) override;

private:
    void LeaveTouches();

    bool touchRegistered_ = false;
};

} // namespace lumbrix
