#pragma once
/// Turns the signals that ask a program to end (SIGTERM, SIGINT, SIGHUP) into a
/// request the main loop reads between frames, so a run stopped from outside
/// ends like one that reached its last frame: the frame finishes, saves and
/// reports already written stay whole, and destructors run.
///
/// The handler only records the signal. It is installed with SA_RESETHAND, so a
/// second signal of the same kind ends a run that no longer answers at once;
/// saves survive that too, since each is a whole-file rename.
///
/// Call `install` once, early on the main thread, before any library (SDL)
/// could install handlers of its own.

namespace engine {

class StopSignals {
  public:
    /// Installs the handlers; calling it again does nothing more.
    static void install();
    /// The first stop signal received since `install`, or 0 when none was.
    static int received();
    /// The conventional exit status of a run ended by `signal`: 128 + signal.
    static int exitStatus(int signal) { return 128 + signal; }
};

}  // namespace engine
