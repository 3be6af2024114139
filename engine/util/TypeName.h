#pragma once

#include <string>
#include <typeinfo>

namespace tarvel2d {

// A type's name as written ("lumbrix::HeroBodyClip"), the compiler's own where it cannot be read.
std::string TypeName(const std::type_info& type);
// The same without its namespaces ("HeroBodyClip"), as logs and probe lines name objects.
std::string ShortTypeName(const std::type_info& type);

} // namespace tarvel2d
