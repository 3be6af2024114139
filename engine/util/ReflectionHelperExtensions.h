#pragma once

#include "engine/util/Exceptions.h"

#include <type_traits>

namespace tarvel2d::ReflectionHelperExtensions {

// Whether value's run-time type is Type or derives from it; value must be present.
template <typename Type, typename U> bool IsInstanceOfType(const U* value) {
    if (value == nullptr)
        throw ArgumentNullException("o");
    if constexpr (std::is_base_of_v<Type, U>)
        return true;
    else
        return dynamic_cast<const Type*>(value) != nullptr;
}

} // namespace tarvel2d::ReflectionHelperExtensions
