#include <dlfcn.h>

#include <initializer_list>

namespace {

// SDL unloads the GL libraries at shutdown; kept loaded, their frames stay nameable for the leak
// suppressions by library name in tests/support/TestMain.cpp.
struct KeepGlLibrariesLoaded {
    KeepGlLibrariesLoaded() {
        for (const char* name : {"libGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0", "libGLdispatch.so.0",
                                 "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        }
    }
} keepGlLibrariesLoaded;

} // namespace
