/*
 * Builds and reads the tagged value kept as body or fixture user data. The factories set kind_ and
 * one payload field, and the accessors check kind_ before handing a payload out. A game object is
 * stored twice: as a weak_ptr to BodyClip and as a raw BodyObject pointer to the same object,
 * which AsBodyObject and TryBodyObject join into one aliasing shared_ptr.
 */
#include "world/physics/PhysicsUserData.h"

#include "engine/util/Exceptions.h"

namespace lumbrix {

PhysicsUserData PhysicsUserData::Bind(std::weak_ptr<BodyClip> object, BodyObject* binding) {
    PhysicsUserData data;
    data.kind_ = Kind::GameObject;
    data.object_ = std::move(object);
    data.binding_ = binding;
    return data;
}

PhysicsUserData PhysicsUserData::Settings(std::shared_ptr<Hashtable> settings) {
    PhysicsUserData data;
    // A null table leaves the kind None, so it reads as no user data rather than as settings.
    if (settings) {
        data.kind_ = Kind::Settings;
        data.settings_ = std::move(settings);
    }
    return data;
}

PhysicsUserData PhysicsUserData::Number(float value) {
    PhysicsUserData data;
    data.kind_ = Kind::Number;
    data.number_ = value;
    return data;
}

// A game object whose owners are all gone counts as null, just like no data at all.
bool PhysicsUserData::IsNull() const {
    return kind_ == Kind::None || (kind_ == Kind::GameObject && object_.expired());
}

// None gives null, GameObject a locked pointer, and Settings throws; Number leaves the switch and
// throws after it.
std::shared_ptr<BodyClip> PhysicsUserData::AsObject() const {
    switch (kind_) {
    case Kind::None:
        return nullptr;
    case Kind::GameObject:
        return object_.lock();
    case Kind::Settings:
        throw tarvel2d::InvalidCastException("Unable to cast a settings table to a game object.");
    case Kind::Number:
        break;
    }
    throw tarvel2d::InvalidCastException("Unable to cast a number to a game object.");
}

// Aliases of the object: they keep the whole object alive while the binding calls it.
std::shared_ptr<BodyObject> PhysicsUserData::AsBodyObject() const {
    std::shared_ptr<BodyClip> object = AsObject();
    // The aliasing constructor shares the BodyClip's ownership while pointing at binding_, so the
    // BodyObject lives while the result is held; an expired object gives null.
    return object ? std::shared_ptr<BodyObject>(std::move(object), binding_) : nullptr;
}

std::shared_ptr<BodyObject> PhysicsUserData::TryBodyObject() const {
    std::shared_ptr<BodyClip> object = TryObject();
    // Like AsBodyObject, but any kind other than a game object gives null instead of throwing.
    return object ? std::shared_ptr<BodyObject>(std::move(object), binding_) : nullptr;
}

} // namespace lumbrix
