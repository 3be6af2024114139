#include "backends/graphics/GraphicsProbe.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using lumbrix::GraphicsBackendKind;
using lumbrix::GraphicsProbe;
using Refusals = std::map<GraphicsBackendKind, std::string>;

// The child's answer counts only when it finished: one that died or was stopped half way leaves every
// kind to be tried in the asking process.
TEST(GraphicsProbeTest, AnAnswerCountsOnlyWhenTheChildFinished) {
    struct Case {
        const char* name;
        std::string output;
        Refusals expected;
    };
    const Case cases[] = {
        {"both on the CPU",
         "cpu vulkan only a CPU Vulkan driver (llvmpipe (LLVM 15.0.6, 256 bits))\n"
         "cpu gl only a CPU OpenGL driver (llvmpipe (LLVM 15.0.6, 256 bits))\ndone\n",
         {{GraphicsBackendKind::Vulkan, "only a CPU Vulkan driver (llvmpipe (LLVM 15.0.6, 256 bits))"},
          {GraphicsBackendKind::OpenGL, "only a CPU OpenGL driver (llvmpipe (LLVM 15.0.6, 256 bits))"}}},
        // A driver's own chatter on the same output is passed over.
        {"a GPU for Vulkan", "MESA: something\ncpu gl only a CPU OpenGL driver (softpipe)\ndone\n",
         {{GraphicsBackendKind::OpenGL, "only a CPU OpenGL driver (softpipe)"}}},
        {"cut short", "cpu vulkan only a CPU Vulkan driver (llvmpipe)\n", {}},
        {"nothing", "", {}},
        {"an unknown kind or no words", "cpu teapot only a CPU teapot\ncpu vulkan\ndone\n", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GraphicsProbe::ParseAnswer(c.output), c.expected) << c.name;
    }
}

} // namespace
