/*
 * Joins path parts with '/' and throws on an empty list.
 */
#include "engine/util/PathUtil.h"

#include "engine/util/Exceptions.h"

namespace tarvel2d {

std::string PathUtil::Combine(std::initializer_list<std::string_view> parts) {
    if (parts.size() == 0)
        throw IndexOutOfRangeException();
    std::string path;
    for (std::string_view part : parts) {
        if (part.empty())
            continue;
        // A leading '/' or the first non-empty part restarts the path, so "a", "/c", "d" gives
        // "/c/d".
        if (part.front() == '/' || path.empty()) {
            path.assign(part);
            continue;
        }
        // This avoids a doubled slash after a part that already ends in '/'.
        if (path.back() != '/')
            path.push_back('/');
        path.append(part);
    }
    return path;
}

} // namespace tarvel2d
