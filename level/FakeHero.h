#pragma once

#include "engine/scene/Node.h"
#include "engine/util/Color.h"
#include "engine/util/Vector2.h"

#include <memory>
#include <string>

namespace tarvel2d {
class Sprite;
}

namespace lumbrix {

class FakeHeroEye;
class HeroTail;

// The small decorative hero of the level-complete view: shadow, body, hotspot and one eye, in the
// style of the level's chapter. Made with Make (its parts come from virtual names).
class FakeHero : public tarvel2d::Node {
public:
    template <class T = FakeHero> static std::shared_ptr<T> Make() {
        auto hero = std::make_shared<T>();
        static_cast<FakeHero&>(*hero).Build();
        return hero;
    }
    // The kind for a chapter index: black 1, white 3, green 6, else plain.
    static std::shared_ptr<FakeHero> ForChapter(int chapter);

    // A point in the parent's coordinates the eye looks toward.
    void SetViewTarget(tarvel2d::Vector2 point);
    void SetViewAngle(float angle, float distance);
    const std::shared_ptr<FakeHeroEye>& Eye() const { return eye_; }
    const std::shared_ptr<tarvel2d::Sprite>& Hotspot() const { return hotspot_; }
    // The body sprite, which the splash turns as the hero rolls.
    const std::shared_ptr<tarvel2d::Sprite>& Background() const { return background_; }
    // The ribbon behind the body, swinging toward its target angle.
    const std::shared_ptr<HeroTail>& Tail() const { return tail_; }
    virtual tarvel2d::Color TailColor() const { return tarvel2d::Color(0, 0, 0); }

protected:
    // Part name → clip path.
    virtual std::string ProcessName(const std::string& name) const { return "fakeHero/" + name; }
    virtual std::shared_ptr<FakeHeroEye> CreateEye() const;

private:
    void Build();

    std::shared_ptr<HeroTail> tail_;
    std::shared_ptr<tarvel2d::Sprite> shadow_;
    std::shared_ptr<tarvel2d::Sprite> background_;
    std::shared_ptr<tarvel2d::Sprite> hotspot_;
    std::shared_ptr<FakeHeroEye> eye_;
};

class FakeHeroBlack : public FakeHero {
public:
    tarvel2d::Color TailColor() const override { return tarvel2d::Color(26, 164, 222); }

protected:
    std::string ProcessName(const std::string& name) const override { return "fakeHero/" + name + "Black"; }
    std::shared_ptr<FakeHeroEye> CreateEye() const override;
};

class FakeHeroWhite : public FakeHeroBlack {
public:
    tarvel2d::Color TailColor() const override { return tarvel2d::Color(140, 140, 140); }

protected:
    std::string ProcessName(const std::string& name) const override { return "fakeHero/" + name + "White"; }
    std::shared_ptr<FakeHeroEye> CreateEye() const override;
};

class FakeHeroGreen : public FakeHeroBlack {
public:
    tarvel2d::Color TailColor() const override;

protected:
    std::string ProcessName(const std::string& name) const override { return "fakeHero/" + name + "_6"; }
    std::shared_ptr<FakeHeroEye> CreateEye() const override;
};

} // namespace lumbrix
