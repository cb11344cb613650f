#pragma once
// Stepping a test's world frame by frame until something has happened.

namespace testsupport {

/// Calls `step` (one frame) until `done` holds, at most `limit` times; whether
/// `done` held. `done` is asked before each step and once after the last, so a
/// condition already true costs no frame.
template <class Step, class Pred>
bool runUntil(Step&& step, Pred&& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        step();
    }
    return done();
}

}  // namespace testsupport
