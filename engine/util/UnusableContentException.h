#pragma once

#include "engine/util/Exceptions.h"

namespace tarvel2d {

// Content the game cannot run without is unusable in every form it was looked for: the program
// ends with the message as its one line, not as a crash.
class UnusableContentException : public Exception {
public:
    using Exception::Exception;
};

} // namespace tarvel2d
