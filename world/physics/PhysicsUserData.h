#pragma once

#include <memory>
#include <optional>

namespace lumbrix {

class BodyClip;
class Hashtable;

// What a body or fixture carries as user data: a body its game object, a fixture a settings table
// or a number. Box2D holds a pointer to the record that keeps this value; the world owner owns the
// records. A game object is held weakly: an object that is gone reads as no user data.
class PhysicsUserData {
public:
    enum class Kind { None, GameObject, Settings, Number };

    PhysicsUserData() = default;
    static PhysicsUserData Object(std::weak_ptr<BodyClip> object);
    static PhysicsUserData Settings(std::shared_ptr<Hashtable> settings);
    static PhysicsUserData Number(float value);

    Kind GetKind() const { return kind_; }
    // No user data, or a game object that no longer exists.
    bool IsNull() const;

    // The game object; none when there is no user data. User data of another kind is an
    // InvalidCastException.
    std::shared_ptr<BodyClip> AsObject() const;
    // The game object, or none for user data of any other kind.
    std::shared_ptr<BodyClip> TryObject() const {
        return kind_ == Kind::GameObject ? object_.lock() : nullptr;
    }
    // The settings table, or none for user data of any other kind.
    const std::shared_ptr<Hashtable>& TrySettings() const { return settings_; }
    std::optional<float> TryNumber() const {
        return kind_ == Kind::Number ? std::optional<float>(number_) : std::nullopt;
    }

private:
    Kind kind_ = Kind::None;
    std::weak_ptr<BodyClip> object_;
    std::shared_ptr<Hashtable> settings_;
    float number_ = 0.0f;
};

} // namespace lumbrix
