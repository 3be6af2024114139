#pragma once

#include "engine/content/RequiredContentException.h"

#include <string>

namespace tarvel2d {

// No file of a font entry could be used: the message names every file tried and why each failed.
class FontUnavailableException : public RequiredContentException {
public:
    FontUnavailableException(const std::string& message, bool defaultEntry)
        : RequiredContentException(message), defaultEntry_(defaultEntry) {}

    // The entry that failed was the default one (or the stand-in for an unreadable list): there is
    // no other font to fall back to.
    bool DefaultEntry() const { return defaultEntry_; }

private:
    bool defaultEntry_;
};

} // namespace tarvel2d
