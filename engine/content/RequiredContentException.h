#pragma once

#include "engine/util/Exceptions.h"

namespace tarvel2d {

// A file the game cannot run without is missing or damaged, so it cannot start; what() is the one
// line that names the file and what is wrong with it. The program reports it as such, not as a
// crash.
class RequiredContentException : public Exception {
public:
    using Exception::Exception;
};

} // namespace tarvel2d
