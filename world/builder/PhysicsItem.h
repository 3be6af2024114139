#pragma once

#include "engine/util/Exceptions.h"
#include "engine/util/Vector2.h"
#include "world/physics/JointHandle.h"

#include <any>
#include <memory>
#include <string>

class b2Body;

namespace lumbrix {

// What an item processor hands on to the object factory: nothing, a body, a joint, the placeholder
// that only says "go on with the view and the object", a point, or data of the processor's own (a
// built rope, a liana, an outline) held as a shared pointer.
class PhysicsItem {
public:
    enum class Kind { None, Body, Joint, Placeholder, Point, Data };

    PhysicsItem() = default;
    static PhysicsItem OfBody(b2Body* body);
    static PhysicsItem OfJoint(JointHandle joint);
    static PhysicsItem Placeholder();
    static PhysicsItem OfPoint(tarvel2d::Vector2 point);
    template <class T> static PhysicsItem OfData(std::shared_ptr<T> data) {
        PhysicsItem item;
        item.kind_ = data ? Kind::Data : Kind::None;
        if (data)
            item.data_ = std::move(data);
        return item;
    }

    Kind GetKind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::None; }

    // The body; null for no item. Any other kind is an InvalidCastException.
    b2Body* AsBody() const;
    const JointHandle& AsJoint() const;
    tarvel2d::Vector2 AsPoint() const;
    // The data as T; null for no item. Data of another type, or another kind, is an InvalidCastException.
    template <class T> std::shared_ptr<T> As() const {
        if (kind_ == Kind::None)
            return nullptr;
        if (const auto* data = std::any_cast<std::shared_ptr<T>>(&data_))
            return *data;
        throw tarvel2d::InvalidCastException("Unable to cast " + Describe() + " to the data wanted.");
    }

    // For messages: "none", "a body", "a joint", "the placeholder", "a point" or "processor data".
    std::string Describe() const;

private:
    Kind kind_ = Kind::None;
    b2Body* body_ = nullptr;
    JointHandle joint_;
    tarvel2d::Vector2 point_;
    std::any data_;
};

} // namespace lumbrix
