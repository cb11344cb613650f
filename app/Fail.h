#pragma once
/// How the quiver program reports a run that cannot start or go on: one line on
/// stderr, named after the program, and the exit status for the caller to return.

#include <cstdio>
#include <string>

namespace app {

/// Prints "quiver: MESSAGE" on stderr and returns `status`.
inline int fail(const std::string& message, int status = 1) {
    std::fprintf(stderr, "quiver: %s\n", message.c_str());
    return status;
}

}  // namespace app
