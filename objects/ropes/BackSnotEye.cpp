/*
 * Gives the background creature's eye its two blink animations and default clips. After the base
 * update, it moves the eye's white to 0.4 of the pupil's offset, so the white trails the pupil.
 */
#include "objects/ropes/BackSnotEye.h"

#include "content/ClipFactory.h"
#include "engine/scene/Node.h"

namespace lumbrix {

const std::vector<EyeAnimation>& BackSnotEye::Animations() const {
    static const std::vector<EyeAnimation> table{
        {"McBackSnotEyeBlink", std::nullopt, false, false},
        {"McBackSnotEyeBlinkOneTime", std::nullopt, false, false},
    };
    return table;
}

void BackSnotEye::CreateDefaultView() {
    defaultEye_ = ClipFactory::Create("chapter1/McBackSnotEye");
    defaultEyeBall_ = ClipFactory::Create("chapter1/McBackSnotEyeBall");
}

void BackSnotEye::Update(float dt) {
    MonsterEye::Update(dt);
    if (EyeClip() && EyeBallClip())
        EyeClip()->SetPosition(EyeBallClip()->Position() * 0.4f);
}

} // namespace lumbrix
