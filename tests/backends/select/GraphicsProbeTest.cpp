#include "backends/graphics/GraphicsProbe.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <string>
#include <vector>

namespace {

using lumbrix::GraphicsBackendKind;
using lumbrix::GraphicsProbe;
using Kinds = std::vector<GraphicsBackendKind>;
using Refusals = std::map<GraphicsBackendKind, GraphicsProbe::Refusal>;
using End = GraphicsProbe::ChildEnd;

constexpr GraphicsBackendKind Vulkan = GraphicsBackendKind::Vulkan;
constexpr GraphicsBackendKind OpenGL = GraphicsBackendKind::OpenGL;

// A child that finished answers for every kind it reached; one that died, exited unanswered or was
// stopped at its bound refuses the kind it was starting, and leaves those after it to another child.
TEST(GraphicsProbeTest, AChildThatEndsUnansweredRefusesTheKindItWasStarting) {
    const End exited{End::Way::Exited, 0, 30};
    const End crashed{End::Way::Signalled, SIGSEGV, 30};
    const End exitedOne{End::Way::Exited, 1, 30};
    const End stopped{End::Way::TimedOut, 0, 7};
    const std::string llvmpipe = "only a CPU OpenGL driver (llvmpipe (LLVM 15.0.6, 256 bits))";
    struct Case {
        const char* name;
        std::string output;
        End end;
        Refusals expected;
        Kinds notReached;
    };
    const Case cases[] = {
        {"both on the CPU",
         "cpu vulkan only a CPU Vulkan driver (llvmpipe (LLVM 15.0.6, 256 bits))\ncpu gl " + llvmpipe + "\ndone\n",
         exited,
         {{Vulkan, {"only a CPU Vulkan driver (llvmpipe (LLVM 15.0.6, 256 bits))", true}}, {OpenGL, {llvmpipe, true}}},
         {}},
        // A driver's own chatter on the same output is passed over.
        {"a GPU for Vulkan", "MESA: something\nok vulkan\ncpu gl only a CPU OpenGL driver (softpipe)\ndone\n", exited,
         {{OpenGL, {"only a CPU OpenGL driver (softpipe)", true}}}, {}},
        {"both on a GPU", "ok vulkan\nok gl\ndone\n", exited, {}, {}},
        // What it told before it died still counts.
        {"died at OpenGL", "cpu vulkan only a CPU Vulkan driver (llvmpipe)\n", crashed,
         {{Vulkan, {"only a CPU Vulkan driver (llvmpipe)", true}},
          {OpenGL, {GraphicsProbe::Unanswered(crashed), false}}},
         {}},
        {"died at Vulkan", "", crashed, {{Vulkan, {GraphicsProbe::Unanswered(crashed), false}}}, {OpenGL}},
        {"exited unanswered at Vulkan", "MESA: something\n", exitedOne,
         {{Vulkan, {GraphicsProbe::Unanswered(exitedOne), false}}}, {OpenGL}},
        {"stopped at OpenGL", "ok vulkan\n", stopped, {{OpenGL, {GraphicsProbe::Unanswered(stopped), false}}}, {}},
        // A line cut short is no answer.
        {"cut inside its answer", "ok vulkan\ncpu gl only a CPU Op", crashed,
         {{OpenGL, {GraphicsProbe::Unanswered(crashed), false}}}, {}},
        // Its video did not start: it reached no kind, and the asking run meets each itself.
        {"no kind reached", "done\n", exitedOne, {}, {}},
        {"an unknown kind or no words", "cpu teapot only a CPU teapot\ncpu vulkan\nok teapot\ndone\n", exited, {}, {}},
    };
    for (const Case& c : cases) {
        Kinds notReached{GraphicsBackendKind::Software};
        EXPECT_EQ(GraphicsProbe::Judge({Vulkan, OpenGL}, c.output, c.end, notReached), c.expected) << c.name;
        EXPECT_EQ(notReached, c.notReached) << c.name;
    }
    // Only the kinds asked about are answered for.
    Kinds notReached;
    EXPECT_EQ(GraphicsProbe::Judge({OpenGL}, "cpu vulkan only a CPU Vulkan driver (x)\n", crashed, notReached),
              (Refusals{{OpenGL, {GraphicsProbe::Unanswered(crashed), false}}}));
}

} // namespace
