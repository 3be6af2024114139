#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumbrix {

// Sets SDL hints for a while and puts the previous values back when disposed, last first.
// A hint that had no value is reset to SDL's default rather than set to the empty text.
// The two library-path hints are environment variables in this SDL ("SDL_VIDEO_EGL_DRIVER",
// "SDL_VIDEO_GL_DRIVER"), and forcing EGL is the X11 hint; the scope translates the names.
class GlHintScope {
public:
    struct Functions {
        std::function<std::optional<std::string>(const std::string&)> Get;
        std::function<bool(const std::string&, const std::string&)> Set;
        std::function<void(const std::string&)> Reset;
    };

    GlHintScope();
    explicit GlHintScope(Functions hints);
    GlHintScope(const GlHintScope&) = delete;
    GlHintScope& operator=(const GlHintScope&) = delete;
    ~GlHintScope();

    void Set(const std::string& name, const std::string& value);
    void Dispose();

    static Functions SdlFunctions();

private:
    Functions hints_;
    std::vector<std::pair<std::string, std::optional<std::string>>> records_;
    bool disposed_ = false;
};

} // namespace lumbrix
