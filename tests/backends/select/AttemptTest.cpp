/*
 * Tests BackendSelector::Attempt, which tries graphics backend kinds in the given order, and
 * GraphicsRecoveryCoordinator, which replaces a lost selection. The Candidates fake hands each
 * created device to the CandidateLifetime through OwnRelease before it may throw. Its journal
 * therefore shows when the selector releases a rejected candidate compared with creating the next
 * one. A per-kind script picks where a candidate fails. The tests then compare the chosen kind,
 * the ordered failure list or aggregate error text, and the journal, and cover the last-resort
 * rule for a CPU Vulkan driver and the count of replacements made without a drawn frame.
 */
#include "engine/util/Exceptions.h"
#include "backends/graphics/BackendSelector.h"
#include "backends/graphics/GraphicsRecoveryCoordinator.h"
#include "backends/graphics/SdlGlDevice.h"
#include "backends/graphics/VulkanSwapchainChoice.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

using namespace lumbrix;
using K = GraphicsBackendKind;

namespace {

// Stands in for a device; only its kind is read back, through Device().Kind and the validate step.
struct FakeDevice {
    K Kind;
};

// A scripted candidate factory: each kind fails at create, at validate, at release, or passes.
// Every event goes to the journal so the order of creation and release shows.
class Candidates {
public:
    // Pass is also the outcome for any kind missing from Script. FailCreateAndRelease both throws
    // at create and registers a second release that throws, so a release failure can be observed.
    enum class Outcome { Pass, FailCreate, FailValidate, FailCreateAndRelease };
    // Read at create and validate time, so changing it between calls affects only later attempts.
    std::map<K, Outcome> Script;
    // Each entry is a verb and a kind name; the tests compare it whole to pin the exact
    // interleaving of creates, validations and releases.
    std::vector<std::string> Journal;

    BackendSelector::CreateStep<FakeDevice> Create() {
        // Captures this, so the returned step must not outlive the Candidates object.
        return [this](K kind, CandidateLifetime& lifetime) {
            std::string name = GraphicsBackendKindName(kind);
            Journal.push_back("create " + name);
            auto device = std::make_unique<FakeDevice>(FakeDevice{kind});
            FakeDevice* raw = device.get();
            // The release is registered before any throw below, so a candidate that fails at
            // create is still released. The shared_ptr held by the callback owns the device and
            // keeps it alive as long as the callback exists, while raw is what the selector
            // receives.
            lifetime.OwnRelease([this, name, held = std::shared_ptr<FakeDevice>(std::move(device))] {
                Journal.push_back("release " + name);
            });
            // count guards operator[], which would otherwise insert an entry for an unscripted
            // kind; such kinds pass.
            Outcome outcome = Script.count(kind) ? Script[kind] : Outcome::Pass;
            if (outcome == Outcome::FailCreateAndRelease) {
                // A second release for the same candidate whose throw the selector reports as one
                // more failure of this kind, as the second test expects.
                lifetime.OwnRelease([] { throw tarvel2d::IOException("window would not close"); });
            }
            if (outcome == Outcome::FailCreate || outcome == Outcome::FailCreateAndRelease) {
                throw tarvel2d::InvalidOperationException(name + " would not start");
            }
            return raw;
        };
    }
    BackendSelector::ValidateStep<FakeDevice> Validate() {
        return [this](FakeDevice& device) {
            Journal.push_back("validate " + GraphicsBackendKindName(device.Kind));
            // Only FailValidate fails here; a FailCreate kind never reaches validation because
            // create already threw.
            if (Script.count(device.Kind) && Script[device.Kind] == Outcome::FailValidate) {
                throw tarvel2d::InvalidOperationException("blank frame");
            }
        };
    }
};

using O = Candidates::Outcome;

TEST(AttemptTest, RejectedCandidatesAreReleasedBeforeTheNextAndListedInOrder) {
    Candidates candidates;
    // Vulkan fails before returning a device, OpenGL returns one that fails its frame, and
    // Software, unscripted, passes.
    candidates.Script = {{K::Vulkan, O::FailCreate}, {K::OpenGL, O::FailValidate}};
    int absolved = 0;
    // The fourth argument runs once per rejected candidate, so two rejections leave absolved at 2.
    auto selection = BackendSelector::Attempt<FakeDevice>(
        {K::Vulkan, K::OpenGL, K::Software}, candidates.Create(), candidates.Validate(), [&] { ++absolved; });

    EXPECT_EQ(selection->Kind(), K::Software);
    EXPECT_EQ(selection->Device().Kind, K::Software);
    ASSERT_EQ(selection->Failures().size(), 2u);
    EXPECT_EQ(selection->Failures()[0].ToString(),
              "RendererFailure { Kind = Vulkan, Failure = Vulkan would not start }");
    EXPECT_EQ(selection->Failures()[1].ToString(),
              "RendererFailure { Kind = OpenGL, Failure = blank frame }");
    EXPECT_EQ(absolved, 2);
    // Each release comes right after its candidate's failure and before the next create; Attempt
    // does not release the chosen Software device.
    EXPECT_EQ(candidates.Journal,
              (std::vector<std::string>{"create Vulkan", "release Vulkan", "create OpenGL", "validate OpenGL",
                                        "release OpenGL", "create Software", "validate Software"}));

    // Disposing the selection runs the winner's release, the only one still pending.
    selection->Dispose();
    EXPECT_EQ(candidates.Journal.back(), "release Software");
}

TEST(AttemptTest, WhenEveryCandidateFailsTheErrorListsEachWithItsReason) {
    Candidates candidates;
    // Vulkan fails twice over, at create and in a throwing release, and OpenGL fails at
    // validation, so no kind is left.
    candidates.Script = {{K::Vulkan, O::FailCreateAndRelease}, {K::OpenGL, O::FailValidate}};
    try {
        BackendSelector::Attempt<FakeDevice>({K::Vulkan, K::OpenGL}, candidates.Create(),
                                             candidates.Validate());
        FAIL();
    } catch (const tarvel2d::AggregateException& error) {
        // A release that fails is one more failure of the same kind; the other releases still ran.
        EXPECT_EQ(std::string(error.what()),
                  "No desktop renderer completed its validation frame. Passed over: Vulkan (Vulkan would not "
                  "start), Vulkan (Releasing a graphics candidate failed.), OpenGL (blank frame)");
        // One inner exception per entry in the message, in the same order.
        EXPECT_EQ(error.InnerExceptions().size(), 3u);
    }
    EXPECT_NE(std::find(candidates.Journal.begin(), candidates.Journal.end(), "release Vulkan"),
              candidates.Journal.end());
    // An empty create step is rejected as a null argument.
    EXPECT_THROW(BackendSelector::Attempt<FakeDevice>({K::OpenGL}, {}, candidates.Validate()),
                 tarvel2d::ArgumentNullException);
}

// Vulkan reports a physical device type; a CPU one is passed over while another kind may start,
// and taken as the last resort, accepted, once every other kind has failed.
TEST(AttemptTest, AVulkanDriverOnTheCpuGivesWayUnlessNothingElseStarts) {
    // Any type other than DeviceTypeCpu lets Vulkan through on the first pass, as the first case
    // shows.
    constexpr uint32_t Discrete = 2;
    constexpr uint32_t Cpu = VulkanSwapchainChoice::DeviceTypeCpu;
    struct Case {
        const char* name;
        uint32_t deviceType;
        std::map<K, O> script;
        K chosen;
        std::vector<std::string> failures;
        std::vector<std::string> journal;
    };
    // In the second case Vulkan's refusal is listed because OpenGL won. In the third, OpenGL and
    // Software fail, so Vulkan is created again as the last resort and accepted, and its earlier
    // refusal no longer appears in Failures.
    const Case cases[] = {
        {"a GPU keeps Vulkan first", Discrete, {}, K::Vulkan, {}, {"create Vulkan", "validate Vulkan"}},
        {"a CPU driver gives way to OpenGL",
         Cpu,
         {},
         K::OpenGL,
         {"RendererFailure { Kind = Vulkan, Failure = only a CPU Vulkan driver (fake) }"},
         {"create Vulkan", "release Vulkan", "create OpenGL", "validate OpenGL"}},
        {"a CPU driver is the last resort",
         Cpu,
         {{K::OpenGL, O::FailCreate}, {K::Software, O::FailValidate}},
         K::Vulkan,
         {"RendererFailure { Kind = OpenGL, Failure = OpenGL would not start }",
          "RendererFailure { Kind = Software, Failure = blank frame }"},
         {"create Vulkan", "release Vulkan", "create OpenGL", "release OpenGL", "create Software",
          "validate Software", "release Software", "create Vulkan (last resort)", "validate Vulkan"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Candidates candidates;
        candidates.Script = c.script;
        BackendSelector::CreateStep<FakeDevice> others = candidates.Create();
        // Captures c and candidates by reference; non-Vulkan kinds go through the scripted
        // factory, so their outcomes and journal entries follow the script.
        BackendSelector::CreateStep<FakeDevice> create = [&](K kind, CandidateLifetime& lifetime) {
            if (kind != K::Vulkan) {
                return others(kind, lifetime);
            }
            // LastResort() marks the fallback creation of Vulkan, and the journal records which of
            // the two ran.
            candidates.Journal.push_back(lifetime.LastResort() ? "create Vulkan (last resort)" : "create Vulkan");
            auto device = std::make_unique<FakeDevice>(FakeDevice{kind});
            FakeDevice* raw = device.get();
            // Registered before the refusal below, so a refused Vulkan is still released, as the
            // journals show.
            lifetime.OwnRelease([&candidates, held = std::shared_ptr<FakeDevice>(std::move(device))] {
                candidates.Journal.push_back("release Vulkan");
            });
            // With Cpu this refuses on the first pass and accepts on the last resort, as the
            // cases' chosen kinds show.
            if (VulkanSwapchainChoice::PassesOver(c.deviceType, lifetime.LastResort())) {
                // After this refusal the selector comes back to Vulkan as the last resort once the
                // other kinds have failed.
                throw CpuDriverRefusedException("only a CPU Vulkan driver (fake)");
            }
            return raw;
        };
        auto selection = BackendSelector::Attempt<FakeDevice>({K::Vulkan, K::OpenGL, K::Software}, create,
                                                               candidates.Validate());
        EXPECT_EQ(selection->Kind(), c.chosen);
        std::vector<std::string> failures;
        for (const RendererFailure& failure : selection->Failures()) {
            failures.push_back(failure.ToString());
        }
        EXPECT_EQ(failures, c.failures);
        EXPECT_EQ(candidates.Journal, c.journal);
    }
    // Where the last resort fails too, its one failure stands in the list.
    Candidates candidates;
    // Only OpenGL is scripted; Vulkan goes through the lambda below.
    candidates.Script = {{K::OpenGL, O::FailCreate}};
    // Counts Vulkan creations: one refused first pass plus one last-resort try makes 2.
    int vulkanTries = 0;
    BackendSelector::CreateStep<FakeDevice> others = candidates.Create();
    try {
        BackendSelector::Attempt<FakeDevice>(
            {K::Vulkan, K::OpenGL},
            [&](K kind, CandidateLifetime& lifetime) -> FakeDevice* {
                if (kind != K::Vulkan) {
                    return others(kind, lifetime);
                }
                ++vulkanTries;
                if (!lifetime.LastResort()) {
                    throw CpuDriverRefusedException("only a CPU Vulkan driver (fake)");
                }
                // The last-resort attempt fails with an ordinary error, which takes the place of
                // the earlier refusal in the list.
                throw tarvel2d::InvalidOperationException("no swapchain");
            },
            candidates.Validate());
        FAIL();
    } catch (const tarvel2d::AggregateException& error) {
        // OpenGL comes before Vulkan because Vulkan's entry is from the later last-resort attempt.
        EXPECT_EQ(std::string(error.what()), "No desktop renderer completed its validation frame. Passed over: "
                                             "OpenGL (OpenGL would not start), Vulkan (no swapchain)");
    }
    EXPECT_EQ(vulkanTries, 2);
}

TEST(AttemptTest, RecoveryReleasesTheLostDeviceFirstAndCountsRecoveries) {
    Candidates candidates;
    // With no kind passed, the journal below shows the order tried here: OpenGL, Vulkan, Software.
    GraphicsRecoveryCoordinator coordinator("linux", std::nullopt);
    auto selection =
        BackendSelector::Attempt<FakeDevice>({K::OpenGL}, candidates.Create(), candidates.Validate());
    // Only the recovery's events are compared below.
    candidates.Journal.clear();
    // Scripted after the first start, so only the replacement attempts fail.
    candidates.Script = {{K::OpenGL, O::FailCreate}, {K::Vulkan, O::FailCreate}};

    // The lost selection is moved in and released before any replacement is created.
    auto replaced = coordinator.Recover(std::move(selection), candidates.Create(), candidates.Validate());

    EXPECT_EQ(replaced->Kind(), K::Software);
    // Counts the successful recovery; the next test shows a failed one leaves the count alone.
    EXPECT_EQ(coordinator.Recoveries(), 1);
    EXPECT_EQ(candidates.Journal,
              (std::vector<std::string>{"release OpenGL", "create OpenGL", "release OpenGL", "create Vulkan",
                                        "release Vulkan", "create Software", "validate Software"}));
    // A null selection is rejected.
    EXPECT_THROW(coordinator.Recover<FakeDevice>(nullptr, candidates.Create(), candidates.Validate()),
                 tarvel2d::ArgumentNullException);
}

TEST(AttemptTest, FailedRecoveryNamesTheKindsTriedAndKeepsTheReleaseFailure) {
    Candidates candidates;
    // With OpenGL passed here, the recovery tries only OpenGL, as Tried() confirms.
    GraphicsRecoveryCoordinator coordinator("linux", K::OpenGL);
    candidates.Script = {{K::OpenGL, O::Pass}};
    auto selection =
        BackendSelector::Attempt<FakeDevice>({K::OpenGL}, candidates.Create(), candidates.Validate());
    // Adds a throwing release to the live selection, so releasing the lost device during recovery
    // fails.
    selection->Lifetime().OwnRelease([] { throw tarvel2d::IOException("stuck"); });
    // The start above passed; now the replacement OpenGL fails validation.
    candidates.Script = {{K::OpenGL, O::FailValidate}};

    try {
        coordinator.Recover(std::move(selection), candidates.Create(), candidates.Validate());
        FAIL();
    } catch (const GraphicsRecoveryFailedException& error) {
        EXPECT_EQ(std::string(error.what()), "No renderer replaced the lost device (tried OpenGL).");
        EXPECT_EQ(error.Tried(), (std::vector<K>{K::OpenGL}));
        try {
            std::rethrow_exception(error.Inner());
        } catch (const tarvel2d::AggregateException& inner) {
            // The test expects the validation failure first and the release failure second.
            ASSERT_EQ(inner.InnerExceptions().size(), 2u);
            EXPECT_EQ(RendererFailure::MessageOf(inner.InnerExceptions()[0]), "blank frame");
            EXPECT_EQ(RendererFailure::MessageOf(inner.InnerExceptions()[1]),
                      "Releasing a graphics candidate failed.");
        }
    }
    // A failed recovery is not counted.
    EXPECT_EQ(coordinator.Recoveries(), 0);
}

TEST(AttemptTest, TheFifthReplacementWithoutADrawnFrameIsTooMany) {
    GraphicsRecoveryCoordinator coordinator("linux", std::nullopt);
    // Two rounds show the reset repeats: four replacements, one frame, and the count is back to 0.
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i <= 4; ++i) {
            // The first four replacements without a drawn frame are allowed.
            EXPECT_FALSE(coordinator.AddReplacement()) << i;
        }
        EXPECT_EQ(coordinator.ReplacementsWithoutFrame(), 4);
        // One drawn frame between losses starts the count again.
        coordinator.FrameDrawn();
        EXPECT_EQ(coordinator.ReplacementsWithoutFrame(), 0);
    }
    for (int i = 1; i <= 4; ++i) {
        coordinator.AddReplacement();
    }
    // The fifth in a row without a frame returns true.
    EXPECT_TRUE(coordinator.AddReplacement());
    // The message names the four allowed replacements.
    EXPECT_EQ(GraphicsRecoveryCoordinator::TooManyReplacements(),
              "The graphics device was replaced 4 times without drawing a frame.");
}

} // namespace

namespace {

// A plain start passes OpenGL over for the Software device only on Mesa's CPU drivers: a GPU
// driver built with LLVM names LLVM too.
TEST(OpenGlDriverTest, OnlyMesasCpuDriversArePassedOver) {
    // Neither Mesa in the name nor LLVM alone marks a CPU driver, and an unrecognised renderer
    // string counts as a GPU.
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"unknown", false},
    };
    for (const auto& [renderer, cpu] : cases) {
        EXPECT_EQ(SdlGlDevice::IsCpuDriver(renderer), cpu) << renderer;
    }
}

} // namespace
