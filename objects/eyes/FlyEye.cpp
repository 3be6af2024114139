/*
 * Builds the monster eye's default view, then enlarges its pupil by half.
 */
#include "objects/eyes/FlyEye.h"

namespace lumbrix {

void FlyEye::CreateDefaultView() {
    MonsterEye::CreateDefaultView();
    defaultEyeBall_->SetScale(1.5f);
}

} // namespace lumbrix
