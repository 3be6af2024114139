#pragma once

#include "engine/input/IInputSource.h"
#include "engine/util/IUpdatable.h"

#include <functional>
#include <vector>

namespace tarvel2d {

// Reads the held keys and the back control once per update.
class KeysController : public IUpdatable {
public:
    using InputProvider = std::function<IInputSource*()>;

    // Reads the game controller's input source.
    KeysController();
    explicit KeysController(InputProvider provider);

    void Update(float seconds) override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    bool WasBackPressed() const { return wasBackPressed_; }
    const std::vector<Key>& PressedKeys() const { return keys_; }

private:
    InputProvider provider_;
    std::vector<Key> keys_;
    bool wasBackPressed_ = false;
    bool enabled_ = true;
};

} // namespace tarvel2d
