#pragma once

#include "world/LumbrixBodyClip.h"

namespace lumbrix {

class LumbrixLevelBuilder;

// A decoration without a physics body: its view stays where the level placed it unless the
// decoration moves it. The running level updates it among its foregrounds once it has joined them.
class ForegroundBase : public LumbrixBodyClip {
public:
    ForegroundBase(LumbrixLevelBuilder* builder, std::shared_ptr<tarvel2d::Node> clip,
                   std::shared_ptr<Hashtable> config);

    // No body to follow.
    void Update(float dt) override {}
    // Joins the running level's foregrounds; call once the object is shared.
    void JoinForegrounds();
};

} // namespace lumbrix
