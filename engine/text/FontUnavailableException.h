#pragma once

#include "engine/util/UnusableContentException.h"

#include <string>

namespace tarvel2d {

// No file of a font entry could be used: the message names every file tried and why each failed.
class FontUnavailableException : public UnusableContentException {
public:
    FontUnavailableException(const std::string& message, bool defaultEntry)
        : UnusableContentException(message), defaultEntry_(defaultEntry) {}

    // The entry that failed was the default one (or the stand-in for an unreadable list): there is
    // no other font to fall back to.
    bool DefaultEntry() const { return defaultEntry_; }

private:
    bool defaultEntry_;
};

} // namespace tarvel2d
