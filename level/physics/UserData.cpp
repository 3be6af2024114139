/*
 * Tagged value kept for physics: empty, a weak game object, a settings table or a number, each
 * built by its own factory.
 */
#include "level/physics/UserData.h"

#include "engine/util/Exceptions.h"

namespace lumbrix {

UserData UserData::Object(std::weak_ptr<BodyClip> object) {
    UserData data;
    data.kind_ = Kind::GameObject;
    data.object_ = std::move(object);
    return data;
}

UserData UserData::Settings(std::shared_ptr<Hashtable> settings) {
    UserData data;
    // A null table leaves the kind None, so the data reads as null.
    if (settings) {
        data.kind_ = Kind::Settings;
        data.settings_ = std::move(settings);
    }
    return data;
}

UserData UserData::Number(float value) {
    UserData data;
    data.kind_ = Kind::Number;
    data.number_ = value;
    return data;
}

bool UserData::IsNull() const {
    // A game object that has died also counts as null.
    return kind_ == Kind::None || (kind_ == Kind::GameObject && object_.expired());
}

std::shared_ptr<BodyClip> UserData::AsObject() const {
    // Only None and GameObject give a result; settings and numbers throw.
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

} // namespace lumbrix
