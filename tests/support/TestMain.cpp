#include "tests/support/TestMain.h"

#include "backends/canvas/vulkan/VulkanValidation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// System libraries that tests load keep a few records until the process ends: the offscreen GL
// library per context, the message-bus client SDL opens for the desktop, the X GL libraries SDL
// loads for a GL window, and the Vulkan drivers and layers. That is their bookkeeping, not a leak
// of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libOSMesa.so\nleak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libGL.so\n"
           "leak:libGLdispatch.so\nleak:libGLX.so\nleak:libglapi.so\nleak:libLLVM\nleak:libvulkan_\n"
           "leak:libVkLayer_\n";
}

namespace {

// A test during which a Vulkan layer reported anything fails, naming what it said.
class VulkanMessages : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        for (const std::string& message : lumbrix::canvas::VulkanValidation::TakeMessages()) {
            ADD_FAILURE() << "Vulkan validation: " << message;
        }
    }
};

} // namespace

int lumbrix::test::RunTests(int argc, char** argv) {
    // The game speaks the locale's language; the tests and the programs they start expect English
    // whatever the machine's locale is. A test of another language sets its own.
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    // Every Vulkan device the tests start, here or in a program or probe they run, is checked by the
    // validation layer with its synchronisation checks (LUMBRIX_VULKAN_VALIDATION=0 turns it off).
    setenv(lumbrix::canvas::VulkanValidation::Variable, "1", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new VulkanMessages);
    return RUN_ALL_TESTS();
}
