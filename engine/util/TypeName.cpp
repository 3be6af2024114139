/*
 * Gives type names as people read them: TypeName demangles the compiler's name through the C++
 * ABI, and ShortTypeName keeps only the part after the last "::".
 */
#include "engine/util/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace tarvel2d {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    const std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                       std::free);
    return status == 0 && plain ? plain.get() : type.name();
}

std::string ShortTypeName(const std::type_info& type) {
    const std::string name = TypeName(type);
    const std::size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

} // namespace tarvel2d
