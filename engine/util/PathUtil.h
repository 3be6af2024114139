#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tarvel2d {

class PathUtil {
public:
    // Joins the parts with one '/' between them; empty parts are skipped and an absolute part
    // replaces what came before. At least one part is required.
    static std::string Combine(std::initializer_list<std::string_view> parts);

    template <typename... Parts> static std::string Combine(const Parts&... parts) {
        return Combine({std::string_view(parts)...});
    }
};

} // namespace tarvel2d
