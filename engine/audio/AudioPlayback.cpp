#include "engine/audio/AudioPlayback.h"

#include <cmath>

namespace engine {

namespace {
// Frame times summed in float land a hair short of a round delay; this keeps a
// 0.5 s delay from slipping a whole frame.
constexpr double kSlack = 1e-6;
}  // namespace

void AudioPlayback::play(float delaySeconds) {
    position_ = 0;
    delayLeft_ = delaySeconds > 0 ? delaySeconds : 0;
    state_ = delayLeft_ > 0 ? State::Delayed : State::Playing;
}

void AudioPlayback::pause() {
    if (!isPlaying()) return;
    pausedFrom_ = state_;
    state_ = State::Paused;
}

void AudioPlayback::unPause() {
    if (state_ == State::Paused) state_ = pausedFrom_;
}

void AudioPlayback::stop() {
    state_ = State::Stopped;
    position_ = 0;
    delayLeft_ = 0;
}

AudioPlayback::Change AudioPlayback::advance(double realSeconds, float pitch, float clipLength, bool loop) {
    if (!isPlaying() || realSeconds <= 0) return Change::None;
    Change change = Change::None;
    double playSeconds = realSeconds;
    if (state_ == State::Delayed) {
        delayLeft_ -= realSeconds;
        if (delayLeft_ > kSlack) return Change::None;
        playSeconds = -delayLeft_ > 0 ? -delayLeft_ : 0;  // the part of the frame after the delay
        delayLeft_ = 0;
        state_ = State::Playing;
        change = Change::Started;
    }
    position_ += playSeconds * pitch;
    if (clipLength <= 0) {
        stop();
        return Change::Finished;
    }
    if (position_ + kSlack < clipLength) return change;
    if (loop) {
        position_ = std::fmod(position_, static_cast<double>(clipLength));
        return change;
    }
    stop();
    return Change::Finished;
}

}  // namespace engine
