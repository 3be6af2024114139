#pragma once

#include "engine/util/EventSender.h"
#include "flow/menu/ChapterItem.h"

#include <memory>

namespace lumbrix {

class Explosion;
class Tablo;

// The planet of a chapter the stars have not opened: a grey planet with its star sign. Over a
// chapter newly opened it bursts once, when the real planet beneath comes to rest in the centre,
// and gives way to it. It never reports a click.
class ChapterLocked : public ChapterItem {
public:
    ChapterLocked(int chapter, MainMenu* menu);

    tarvel2d::EventSender<>& ExplodedEvent() { return explodedEvent_; }
    bool Exploded() const { return exploded_; }
    const std::shared_ptr<Tablo>& GetTablo() const { return tablo_; }
    const std::shared_ptr<Explosion>& Smoke() const { return smoke_; }
    std::shared_ptr<ChapterItem> Replacement() const { return replacement_.lock(); }
    void SetReplacement(const std::shared_ptr<ChapterItem>& planet) { replacement_ = planet; }

    void SetDepth(float value) override;
    void RemoveListeners() override {}
    void OnClick() override {}
    void Update(float dt) override;

protected:
    void CreateClickListener() override {}
    void CreateSprites() override;

private:
    void DoExplode();

    tarvel2d::EventSender<> explodedEvent_;
    std::shared_ptr<Explosion> smoke_;
    std::shared_ptr<Tablo> tablo_;
    // The real planet owns this one as a child.
    std::weak_ptr<ChapterItem> replacement_;
    bool exploded_ = false;
};

} // namespace lumbrix
