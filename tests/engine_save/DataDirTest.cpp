/*
 * Checks the order in which the save folder is chosen: the configured path, then XDG_DATA_HOME,
 * then HOME, then the user's home folder from elsewhere. Each case sets the environment through
 * ScopedEnv objects, which put the old values back when they go out of scope.
 */
#include "engine/platform/DataDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace {

/// Sets or clears an environment variable for one test and restores it after.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied, because the pointer from getenv may become invalid once the
        // variable is changed.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty `old_` means the variable was unset, which differs from being set to an empty
        // string, so it is removed again.
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

struct DirCase {
    const char* configured;
    const char* xdg;   // nullptr: unset
    const char* home;  // nullptr: unset
    const char* expected;
};

TEST(DataDir, ConfiguredThenXdgThenHome) {
    const DirCase cases[] = {
        {"/games/saves", "/xdg", "/home/p", "/games/saves"},
        {"relative/dir", "/xdg", "/home/p", "relative/dir"},
        {"", "/xdg", "/home/p", "/xdg/quiver"},
        {"", "", "/home/p", "/home/p/.local/share/quiver"},
        {"", "relative-is-ignored", "/home/p", "/home/p/.local/share/quiver"},
        {"", nullptr, "/home/p", "/home/p/.local/share/quiver"},
    };
    for (const DirCase& c : cases) {
        // Both guards end with each pass of the loop, so no case inherits the variables of the one
        // before.
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(engine::resolveDataDir(c.configured), std::filesystem::path(c.expected))
            << "configured '" << c.configured << "', XDG '" << (c.xdg ? c.xdg : "(unset)") << "'";
    }
}

TEST(DataDir, WithoutHomeFallsBackToTheUsersHomeFolder) {
    const ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    const ScopedEnv home("HOME", nullptr);
    const std::filesystem::path dir = engine::resolveDataDir("");
    // The folder depends on the account running the test, so only its form is checked.
    EXPECT_TRUE(dir.is_absolute()) << dir;
    EXPECT_EQ(dir.filename(), "quiver");
}

}  // namespace
