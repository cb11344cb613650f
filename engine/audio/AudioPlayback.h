#pragma once
/// The play clock of one source, independent of any output device: waiting out
/// a delay, playing, paused or stopped. It advances only by the real (unscaled)
/// frame time it is given, so "has the clip finished" comes out the same with
/// a sound card, without one, and in tests.
///
/// A delayed start counts as playing. The clip position moves at `pitch`
/// seconds per real second; a non-looping clip stops at its end, a looping one
/// wraps around.

namespace engine {

class AudioPlayback {
  public:
    enum class State { Stopped, Delayed, Playing, Paused };
    /// What an `advance` did to the output: nothing, the delay ran out (start
    /// the clip at `position()`), or the clip reached its end.
    enum class Change { None, Started, Finished };

    /// Restarts from the clip's beginning after `delaySeconds` of real time (0 = now).
    void play(float delaySeconds);
    /// Only while playing or delayed; freezes the position (or the delay).
    void pause();
    /// Only while paused; continues where `pause` left off.
    void unPause();
    void stop();

    /// Moves the clock on by `realSeconds`. `clipLength` is in seconds at pitch 1.
    Change advance(double realSeconds, float pitch, float clipLength, bool loop);

    State state() const { return state_; }
    /// True while delayed or playing (not when paused or stopped).
    bool isPlaying() const { return state_ == State::Delayed || state_ == State::Playing; }
    /// Seconds into the clip (0 while delayed).
    double position() const { return position_; }

  private:
    State state_ = State::Stopped;
    State pausedFrom_ = State::Stopped;
    double delayLeft_ = 0;
    double position_ = 0;
};

}  // namespace engine
