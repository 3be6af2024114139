#pragma once

#include <memory>
#include <optional>

namespace lumbrix {

class BodyClip;
class BodyObject;
class Hashtable;

// What a body or fixture carries as user data: a body its game object, a fixture a settings table
// or a number. Box2D holds a pointer to the record that keeps this value; the world owner owns the
// records. A game object is held weakly: an object that is gone reads as no user data.
class PhysicsUserData {
public:
    enum class Kind { None, GameObject, Settings, Number };

    PhysicsUserData() = default;
    // A game object (a BodyClip or a kind of it, complete where this is called), which the binding
    // reaches as a BodyObject.
    template <class T> static PhysicsUserData Object(const std::weak_ptr<T>& object) {
        return Bind(object, object.lock().get());
    }
    template <class T> static PhysicsUserData Object(const std::shared_ptr<T>& object) {
        return Bind(object, object.get());
    }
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
    // The same object as AsObject and TryObject, seen as the binding sees it.
    std::shared_ptr<BodyObject> AsBodyObject() const;
    std::shared_ptr<BodyObject> TryBodyObject() const;
    // The settings table, or none for user data of any other kind.
    const std::shared_ptr<Hashtable>& TrySettings() const { return settings_; }
    std::optional<float> TryNumber() const {
        return kind_ == Kind::Number ? std::optional<float>(number_) : std::nullopt;
    }

private:
    static PhysicsUserData Bind(std::weak_ptr<BodyClip> object, BodyObject* binding);

    Kind kind_ = Kind::None;
    std::weak_ptr<BodyClip> object_;
    // The object_'s BodyObject, valid while object_ can be locked.
    BodyObject* binding_ = nullptr;
    std::shared_ptr<Hashtable> settings_;
    float number_ = 0.0f;
};

} // namespace lumbrix
