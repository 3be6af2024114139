#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace tarvel2d {
class IUpdatable;
} // namespace tarvel2d

namespace lumbrix {

class BodyClip;

// Where a level's objects find each other: the one object of a kind (the hero, the exit, the wind,
// the shared particle systems), the roles some take (the balloon, the bonus receiver), the grounds,
// rope points, teleports and foregrounds. Objects are held weakly, so what is gone reads null; the
// foregrounds, which nothing else keeps, are held.
class LevelRegistry {
public:
    // The one object of kind T, kept by the type named here; a second replaces the first.
    template <class T> void SetOne(const std::shared_ptr<T>& object) {
        ones_[std::type_index(typeid(T))] = std::shared_ptr<void>(object);
    }
    // The object of kind T while it lives; none before one is set.
    template <class T> std::shared_ptr<T> One() const {
        auto found = ones_.find(std::type_index(typeid(T)));
        return found == ones_.end() ? nullptr : std::static_pointer_cast<T>(found->second.lock());
    }

    void SetBalloon(const std::shared_ptr<BodyClip>& balloon) { balloon_ = balloon; }
    std::shared_ptr<BodyClip> Balloon() const { return balloon_.lock(); }
    void SetBonusReceiver(const std::shared_ptr<BodyClip>& receiver) { bonusReceiver_ = receiver; }
    std::shared_ptr<BodyClip> BonusReceiver() const { return bonusReceiver_.lock(); }

    void AddGround(const std::shared_ptr<BodyClip>& ground) { grounds_.push_back(ground); }
    // The grounds in the order added; those gone read null until PruneGrounds.
    const std::vector<std::weak_ptr<BodyClip>>& Grounds() const { return grounds_; }
    void PruneGrounds();
    void AddSnotPoint(const std::shared_ptr<BodyClip>& point) { snotPoints_.push_back(point); }
    // The rope points in the order added; those gone read null.
    const std::vector<std::weak_ptr<BodyClip>>& SnotPoints() const { return snotPoints_; }
    void AddTeleport(const std::string& id, const std::shared_ptr<BodyClip>& teleport) { teleports_[id] = teleport; }
    // None when the id is absent or its teleport is gone.
    std::shared_ptr<BodyClip> GetTeleport(const std::string& id) const;
    // Updated by the level each frame after its backgrounds.
    void AddForeground(const std::shared_ptr<tarvel2d::IUpdatable>& foreground) { foregrounds_.push_back(foreground); }
    const std::vector<std::shared_ptr<tarvel2d::IUpdatable>>& Foregrounds() const { return foregrounds_; }

private:
    std::unordered_map<std::type_index, std::weak_ptr<void>> ones_;
    std::weak_ptr<BodyClip> balloon_;
    std::weak_ptr<BodyClip> bonusReceiver_;
    std::vector<std::weak_ptr<BodyClip>> grounds_;
    std::vector<std::weak_ptr<BodyClip>> snotPoints_;
    std::unordered_map<std::string, std::weak_ptr<BodyClip>> teleports_;
    std::vector<std::shared_ptr<tarvel2d::IUpdatable>> foregrounds_;
};

} // namespace lumbrix
