#include <dlfcn.h>

#include <initializer_list>

// System libraries the window tests load keep a few records until the process ends: the
// offscreen GL library per context, the message-bus client SDL opens for the desktop, and the
// X GL libraries SDL loads for a GL window.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libOSMesa.so\nleak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libGL.so\n"
           "leak:libGLdispatch.so\nleak:libGLX.so\nleak:libglapi.so\nleak:libLLVM\n";
}

namespace {

// SDL unloads the GL libraries at shutdown; kept loaded, their frames stay nameable above.
struct KeepGlLibrariesLoaded {
    KeepGlLibrariesLoaded() {
        for (const char* name : {"libGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0", "libGLdispatch.so.0",
                                 "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        }
    }
} keepGlLibrariesLoaded;

} // namespace
