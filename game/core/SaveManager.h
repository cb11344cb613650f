#pragma once
/// The player's progress: coins, the two upgrade levels and the last cleared
/// level, held in memory and kept in the save file `dataz.json` in the data folder.
///
/// One instance lives from the first scene to the end of the run (it marks its
/// object to survive scene loads). At its first frame it reads the file, or
/// creates it holding the defaults when there is none. Other components read and
/// change the public fields directly and call `SaveAllData` (or `AddCoins`) to
/// write; every write rewrites the file at once.
///
/// A file that is damaged or lacks "time" was not written whole by this game:
/// the values it still holds are kept (missing ones take their defaults),
/// `SaveTime` becomes now and the file is rewritten. Values the game cannot
/// reach are clamped into range with one warning each and rewritten too:
/// `ClearStageId` -1 to `GameParameter::StageIdMax`, `Coins` >= 0, the upgrade
/// levels 1 to their maximum. A runner course's best stars outside 0 to 3 are
/// an error naming the file and key, and read as 0.
///
/// Runner courses keep their best stars under "runnerstars1" to "runnerstars5"
/// (course 1 first, in the order of the course list), written only once the
/// course has a star, so a player who never ran a course keeps the file as it
/// always was; a file without them loads as before, every course at 0 stars.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/TypeRegistry.h"
#include "engine/platform/SaveStore.h"
#include "game/core/GameParameter.h"
#include "game/core/SingletonComponent.h"

namespace game {

class SaveManager : public SingletonComponent<SaveManager> {
  public:
    /// Save format version written by this build.
    static constexpr int NowVersion = 0;
    /// The most stars a runner course gives.
    static constexpr int StarsMax = 3;
    /// The save file's name in the data folder.
    static inline const std::string SaveFile = "dataz" + std::string(engine::SaveStore::kExtension);

    /// Writes the header ("ver", "time"), then "coins", "selplayer",
    /// "lvarrownum", "lvarrowintvl", "clearstage" and the runner courses' stars,
    /// all in one file write, so a crash leaves the whole previous save or the
    /// whole new one.
    void SaveAllData();
    /// Sets `Version` to `NowVersion` and writes "ver" and "time" (now);
    /// `SaveTime` keeps its value.
    void SaveHeader();
    /// Adds `coin` (may be negative) to `Coins`; spending more than is owned
    /// leaves 0. Then writes "coins".
    void AddCoins(int coin);
    /// When the save file exists: deletes it and destroys this manager's object.
    /// Otherwise does nothing.
    void DeleteSaveData();
    /// A runner course `course` (0-based) ended with `stars` (0 to 3): its best
    /// stars rise to `stars`, each star never earned before pays
    /// `GameParameter::RunnerStarCoin`, and the whole progress is saved.
    /// Returns the coins paid. An unknown course pays and saves nothing.
    int AwardStars(int course, int stars);
    /// Best stars of runner course `course` (0-based); 0 for an unknown course.
    int RunnerStars(int course) const;

    /// The save keys of the runner courses' best stars, course 1 first.
    static constexpr std::array<std::string_view, GameParameter::RunnerCourseNum> RunnerStarsKeys{
        "runnerstars1", "runnerstars2", "runnerstars3", "runnerstars4", "runnerstars5"};
    /// The options screen's "Vibration" switch: sets `Vibration`, turns the
    /// device's pulses on or off and writes "vibration" (1 or 0) alone.
    void SetVibration(bool on);

    static void reflect(engine::TypeBuilder<SaveManager>& t);

    int Version = 0;
    /// The time read from the file; for a new file, when it was created.
    engine::DateTime SaveTime;
    int SelPlayer = 1;
    int Coins = 0;
    /// Arrow-count upgrade level, 1 to `GameParameter::LvArrowNumMax` (checked on load).
    int LvArrowNum = 1;
    /// Shooting-interval upgrade level, 1 to `GameParameter::LvArrowIntvlMax` (checked on load).
    int LvArrowIntvl = 1;
    /// Level index of the last cleared level; -1 when none, at most `GameParameter::StageIdMax`.
    int ClearStageId = -1;
    /// Best stars (0 to 3) of each runner course, in the order of the course list.
    std::array<int, GameParameter::RunnerCourseNum> BestStars{};
    /// The "Vibration" switch, saved under "vibration" apart from the progress
    /// (only `SetVibration` writes it); on when the file has none.
    bool Vibration = true;
    /// The file existed and was read whole, every value in range, at start.
    bool IsLoaded = false;
    /// The file existed at start.
    bool IsExist = false;

  protected:
    void onStart() override;

  private:
    /// Reads every key in order; false when the file lacked "time", had
    /// entries that could not be read, or held values out of range.
    [[nodiscard]] bool load();
    /// The int under `key` (or `fallback`) clamped to `low`..`high`; a clamped
    /// value is one warning naming the key and clears `inRange`.
    int readClamped(std::string_view key, int fallback, int low, int high, bool& inRange);
    /// Every runner course's best stars; a value out of 0..3 is an error and reads as 0.
    void readStars(bool& inRange);
    std::filesystem::path savePath() const;
    bool saveFileExists() const;
    std::string saveTimeText() const { return SaveTime.toString(); }
    /// One course's best stars, for the trace.
    template <int Course>
    int starsOf() const {
        return BestStars[Course];
    }
    /// The store on the save file, opened at first use.
    engine::SaveStore& store();

    std::unique_ptr<engine::SaveStore> store_;
};

}  // namespace game
