/*
 * Tests GlContextProfile's ANGLE and desktop OpenGL profiles, the one fallback of an ANGLE start
 * to a lower ES version, and how AngleRuntime finds and exports the ANGLE library paths. Start
 * runs a caller's step with the profile and, on a refusal, once more with Retry(); the cases
 * record each version tried and the final error. AngleRuntime looks for libEGL.so and libGLESv2.so
 * in an angle folder under the given path. ExportLibraryPaths puts them in the environment, and
 * SdlGlDevice::ApplyAngleHints inside a GlHintScope refuses when they are absent.
 */
#include "backends/graphics/GlContextProfile.h"
#include "engine/util/Exceptions.h"
#include "backends/graphics/AngleRuntime.h"
#include "backends/graphics/GlHintScope.h"
#include "backends/graphics/SdlGlDevice.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

// A refusal of a more particular kind than the one the fallback answers.
class WindowGoneException : public GlContextRefusedException {
public:
    using GlContextRefusedException::GlContextRefusedException;
};

// Formats major.minor, so 3 and 0 become "3.0", the strings the cases compare.
std::string Version(const GlContextProfile& profile) {
    return std::to_string(profile.MajorVersion) + "." + std::to_string(profile.MinorVersion);
}

TEST(GlContextProfileTest, OnlyAnAngleThreeProfileFallsBack) {
    // The tries below show this profile asks for 3.0 first.
    GlContextProfile angle = GlContextProfile::Angle("/p/angle/libEGL.so", "/p/angle/libGLESv2.so");
    ASSERT_TRUE(angle.Retry().has_value());
    // The fallback is an ES 2.0 profile with the same library paths.
    GlContextProfile retry = *angle.Retry();
    EXPECT_EQ(retry.EglLibraryPath, angle.EglLibraryPath);
    EXPECT_EQ(retry.GlesLibraryPath, angle.GlesLibraryPath);
    EXPECT_EQ(retry.ProfileMask, GlContextProfile::EsProfile);
    EXPECT_EQ(Version(retry), "2.0");
    // The fallback has none of its own, so Start tries at most twice.
    EXPECT_FALSE(retry.Retry().has_value());
    // The desktop 3.2 core profile has no fallback.
    EXPECT_FALSE(GlContextProfile::Desktop().Retry().has_value());
    EXPECT_EQ(Version(GlContextProfile::Desktop()), "3.2");
    EXPECT_EQ(GlContextProfile::Desktop().ProfileMask, GlContextProfile::CoreProfile);
}

TEST(GlContextProfileTest, StartRetriesOnceOnTheExactRefusalType) {
    GlContextProfile angle = GlContextProfile::Angle("/e", "/g");
    struct Case {
        const char* name;
        // What the start step throws for each version it is asked for (nothing: it succeeds).
        std::function<void(const std::string& version)> fail;
        std::vector<std::string> expectedTries;
        std::string expectedError;
    };
    // Only a plain GlContextRefusedException leads to the 2.0 try. The derived WindowGoneException
    // and other errors pass straight through after 3.0, and when 2.0 is refused too, its error is
    // the one seen.
    const Case cases[] = {
        {"3.0 works", [](const std::string&) {}, {"3.0"}, ""},
        {"3.0 refused",
         [](const std::string& v) {
             if (v == "3.0")
                 throw GlContextRefusedException("no 3.0");
         },
         {"3.0", "2.0"},
         ""},
        {"both refused",
         [](const std::string& v) { throw GlContextRefusedException("no " + v); },
         {"3.0", "2.0"},
         "no 2.0"},
        {"derived refusal", [](const std::string&) { throw WindowGoneException("gone"); }, {"3.0"}, "gone"},
        {"other error",
         [](const std::string&) { throw tarvel2d::InvalidOperationException("The canvas needs more"); },
         {"3.0"},
         "The canvas needs more"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tries;
        std::string error;
        try {
            std::string used = angle.Start<std::string>([&](const GlContextProfile& profile) {
                tries.push_back(Version(profile));
                c.fail(Version(profile));
                return Version(profile);
            });
            // Start returns the step's own result, so it names the version that succeeded.
            EXPECT_EQ(used, tries.back()) << c.name;
        } catch (const std::exception& caught) {
            error = caught.what();
        }
        EXPECT_EQ(tries, c.expectedTries) << c.name;
        EXPECT_EQ(error, c.expectedError) << c.name;
    }

    std::vector<std::string> desktopTries;
    // A desktop refusal is rethrown after its one 3.2 try.
    EXPECT_THROW(GlContextProfile::Desktop().Start<int>([&](const GlContextProfile& profile) -> int {
        desktopTries.push_back(Version(profile));
        throw GlContextRefusedException("SDL could not create a GL 3.2 context: no");
    }),
                 GlContextRefusedException);
    EXPECT_EQ(desktopTries, std::vector<std::string>{"3.2"});
    // An empty start step is a null argument.
    EXPECT_THROW(angle.Start<int>({}), tarvel2d::ArgumentNullException);
}

TEST(GlContextProfileTest, AngleLibrariesAreFoundOnlyInPairsBesideTheProgram) {
    lumbrix::test::TempFolder folder;
    std::optional<std::string> egl;
    std::optional<std::string> gles;
    // An empty folder and an empty path both fail.
    EXPECT_FALSE(AngleRuntime::TryLocate(folder.Path(), egl, gles));
    EXPECT_FALSE(AngleRuntime::TryLocate({}, egl, gles));

    fs::create_directories(folder.Path() / "angle");
    std::ofstream(folder.Path() / "angle" / "libEGL.so") << "x";
    // libEGL.so alone is not a pair, and egl stays unset on failure.
    EXPECT_FALSE(AngleRuntime::TryLocate(folder.Path(), egl, gles));
    EXPECT_FALSE(egl.has_value());
    // A directory named like the GLES library does not count as the library.
    fs::create_directories(folder.Path() / "angle" / "libGLESv2.so");
    EXPECT_FALSE(AngleRuntime::TryLocate(folder.Path(), egl, gles));

    fs::remove(folder.Path() / "angle" / "libGLESv2.so");
    std::ofstream(folder.Path() / "angle" / "libGLESv2.so") << "x";
    // With both files present, both out parameters hold absolute paths under angle.
    ASSERT_TRUE(AngleRuntime::TryLocate(folder.Path(), egl, gles));
    EXPECT_EQ(*egl, (folder.Path() / "angle" / "libEGL.so").string());
    EXPECT_EQ(*gles, (folder.Path() / "angle" / "libGLESv2.so").string());
    EXPECT_TRUE(fs::path(*egl).is_absolute());
}

TEST(GlContextProfileTest, AngleLibraryPathsAreExportedOnceAndNeverChangedByTheHints) {
    // The mixer and log threads read the environment: the hints may only check it.
    struct Saved {
        const char* Name;
        std::optional<std::string> Value;
    };
    std::vector<Saved> saved;
    for (const char* name : {AngleRuntime::EglVariable, AngleRuntime::GlesVariable}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        // Cleared so the test starts with neither variable exported.
        unsetenv(name);
    }
    lumbrix::test::TempFolder folder;
    const GlContextProfile profile =
        GlContextProfile::Angle((folder.Path() / "angle" / "libEGL.so").string(),
                                (folder.Path() / "angle" / "libGLESv2.so").string());
    {
        // Not exported: the ANGLE start is refused and the environment stays as it was.
        GlHintScope hints;
        // Without the variables the hints refuse the ANGLE start and export nothing.
        EXPECT_THROW(SdlGlDevice::ApplyAngleHints(profile, hints), tarvel2d::InvalidOperationException);
        EXPECT_EQ(std::getenv(AngleRuntime::EglVariable), nullptr);
    }
    // No angle folder yet, so nothing can be exported.
    EXPECT_FALSE(AngleRuntime::ExportLibraryPaths(folder.Path()));
    fs::create_directories(folder.Path() / "angle");
    std::ofstream(folder.Path() / "angle" / "libEGL.so") << "x";
    std::ofstream(folder.Path() / "angle" / "libGLESv2.so") << "x";
    // With both files, the exported values equal the profile's paths built from the same folder.
    ASSERT_TRUE(AngleRuntime::ExportLibraryPaths(folder.Path()));
    EXPECT_EQ(std::string(std::getenv(AngleRuntime::EglVariable)), *profile.EglLibraryPath);
    EXPECT_EQ(std::string(std::getenv(AngleRuntime::GlesVariable)), *profile.GlesLibraryPath);
    {
        GlHintScope hints;
        SdlGlDevice::ApplyAngleHints(profile, hints);
    }
    // The scope's end leaves the exported paths in place for the next device.
    EXPECT_EQ(std::string(std::getenv(AngleRuntime::EglVariable)), *profile.EglLibraryPath);
    EXPECT_EQ(std::string(std::getenv(AngleRuntime::GlesVariable)), *profile.GlesLibraryPath);
    // Puts back the values saved at the start, unsetting those that were absent.
    for (const Saved& s : saved) {
        if (s.Value) {
            setenv(s.Name, s.Value->c_str(), 1);
        } else {
            unsetenv(s.Name);
        }
    }
}

} // namespace
