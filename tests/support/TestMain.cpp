#include <gtest/gtest.h>

#include <cstdlib>

// System libraries that tests load keep a few records until the process ends: the offscreen GL
// library per context, the message-bus client SDL opens for the desktop, and the X GL libraries
// SDL loads for a GL window. That is their bookkeeping, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libOSMesa.so\nleak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libGL.so\n"
           "leak:libGLdispatch.so\nleak:libGLX.so\nleak:libglapi.so\nleak:libLLVM\nleak:libvulkan_\n";
}

int main(int argc, char** argv) {
    // The game speaks the locale's language; the tests and the programs they start expect English
    // whatever the machine's locale is. A test of another language sets its own.
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
