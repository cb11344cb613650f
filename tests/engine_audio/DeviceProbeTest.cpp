// Opening the output device on a machine without a sound card: the libraries
// underneath must not print their own error lines; the caller reports one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/audio/OpenAlAudioBackend.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

using namespace engine;

TEST(DeviceProbeTest, AFailedProbePrintsNothingOfItsOwn) {
    // The real sound system, not the silent driver the test environment picks (each test runs
    // in a process of its own, so OpenAL reads this at its first call).
    setenv("ALSOFT_DRIVERS", "alsa,pulse", 1);
    const testsupport::TempDir dir;
    const std::string file = (dir.path() / "stderr.txt").string();
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int capture = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(capture, 0);
    ::dup2(capture, STDERR_FILENO);
    ::close(capture);
    std::string error;
    const auto backend = OpenAlAudioBackend::openDevice(error);
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    if (backend) GTEST_SKIP() << "this machine has an audio output device";
    EXPECT_EQ(error, "no audio output device");
    EXPECT_EQ(testsupport::readFile(file), "");
}
