#pragma once
/// The game's vibration pulses (the engine's Haptics), one length per kind of
/// moment, so that they are chosen in one place: a short tick for each shot and
/// hit, longer ones when a stage ends or a runner reaches the goal. The options
/// screen's "Vibration" switch (`SaveManager::SetVibration`) turns them all off.

namespace game {

class Vibration {
  public:
    static constexpr int ShotMs = 12;
    static constexpr int HitMs = 25;
    static constexpr int GoalMs = 40;
    static constexpr int ClearMs = 80;
    static constexpr int GameOverMs = 200;

    /// The bow shot.
    static void Shot() { pulse(ShotMs); }
    /// An arrow hit a target.
    static void Hit() { pulse(HitMs); }
    /// A runner reached the goal of a runner course.
    static void Goal() { pulse(GoalMs); }
    /// The stage was cleared.
    static void Clear() { pulse(ClearMs); }
    /// The stage was lost.
    static void GameOver() { pulse(GameOverMs); }

  private:
    static void pulse(int milliseconds);
};

}  // namespace game
