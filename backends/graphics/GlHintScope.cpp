/*
 * Sets SDL hints for a GL device and restores them when the scope ends. Each Set records the value
 * held before it, and Dispose, also run by the destructor, replays the records newest-first. The
 * EGL and GL library names map to environment variables that are only checked, never written, and
 * one name maps to SDL's X11 force-EGL hint.
 */
#include "backends/graphics/GlHintScope.h"

#include "engine/util/Exceptions.h"
#include "backends/graphics/AngleRuntime.h"

#include <SDL.h>

#include <cstdlib>

namespace lumbrix {

namespace {

// Names this SDL keeps in the environment instead of as hints. The program sets them once at
// entry (AngleRuntime::ExportLibraryPaths): changing the environment while the mixer and log
// threads run is not safe, so the scope only checks them.
const char* EnvironmentNameFor(const std::string& name) {
    if (name == "SDL_EGL_LIBRARY") {
        return AngleRuntime::EglVariable;
    }
    if (name == "SDL_OPENGL_LIBRARY") {
        return AngleRuntime::GlesVariable;
    }
    return nullptr;
}

std::string HintNameFor(const std::string& name) {
    // Every other name is passed to SDL unchanged.
    return name == "SDL_VIDEO_FORCE_EGL" ? std::string(SDL_HINT_VIDEO_X11_FORCE_EGL) : name;
}

} // namespace

GlHintScope::Functions GlHintScope::SdlFunctions() {
    Functions hints;
    hints.Get = [](const std::string& name) -> std::optional<std::string> {
        if (const char* env = EnvironmentNameFor(name)) {
            const char* value = std::getenv(env);
            return value ? std::optional<std::string>(value) : std::nullopt;
        }
        const char* value = SDL_GetHint(HintNameFor(name).c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    hints.Set = [](const std::string& name, const std::string& value) {
        if (const char* env = EnvironmentNameFor(name)) {
            const char* current = std::getenv(env);
            // Succeeds only when the environment already holds exactly this value; otherwise the
            // reason goes to SDL_GetError, which Set's exception message reads.
            if (current == nullptr || value != current) {
                SDL_SetError("%s must hold it from the program's start", env);
                return false;
            }
            return true;
        }
        return SDL_SetHint(HintNameFor(name).c_str(), value.c_str()) == SDL_TRUE;
    };
    hints.Reset = [](const std::string& name) {
        if (EnvironmentNameFor(name) != nullptr) {
            return; // set for the whole run, or never
        }
        SDL_ResetHint(HintNameFor(name).c_str());
    };
    return hints;
}

GlHintScope::GlHintScope() : GlHintScope(SdlFunctions()) {}

GlHintScope::GlHintScope(Functions hints) : hints_(std::move(hints)) {}

GlHintScope::~GlHintScope() {
    Dispose();
}

void GlHintScope::Set(const std::string& name, const std::string& value) {
    if (disposed_) {
        throw tarvel2d::ObjectDisposedException("GlHintScope");
    }
    if (name.empty()) {
        throw tarvel2d::ArgumentException("The hint name must not be empty.", "name");
    }
    // Read before the change; a failed set throws before anything is recorded.
    std::optional<std::string> previous = hints_.Get(name);
    if (!hints_.Set(name, value)) {
        throw tarvel2d::InvalidOperationException("SDL would not set the hint '" + name +
                                                  "': " + SDL_GetError());
    }
    records_.emplace_back(name, std::move(previous));
}

void GlHintScope::Dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    // Newest first, so a name set twice ends with its original value: an absent X set to "1" then
    // "0" is restored to "1", then reset.
    for (auto record = records_.rbegin(); record != records_.rend(); ++record) {
        if (record->second) {
            hints_.Set(record->first, *record->second);
        } else {
            // With no earlier value the hint is reset; names backed by the environment are left as
            // they are.
            hints_.Reset(record->first);
        }
    }
    records_.clear();
}

} // namespace lumbrix
