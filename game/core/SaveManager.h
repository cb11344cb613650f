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
/// levels 1 to their maximum.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/TypeRegistry.h"
#include "engine/platform/SaveStore.h"
#include "game/core/SingletonComponent.h"

namespace game {

class SaveManager : public SingletonComponent<SaveManager> {
  public:
    /// Save format version written by this build.
    static constexpr int NowVersion = 0;
    /// The save file's name in the data folder.
    static inline const std::string SaveFile = "dataz" + std::string(engine::SaveStore::kExtension);

    /// Writes the header ("ver", "time"), then "coins", "selplayer",
    /// "lvarrownum", "lvarrowintvl", "clearstage", all in one file write, so a
    /// crash leaves the whole previous save or the whole new one.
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
    std::filesystem::path savePath() const;
    bool saveFileExists() const;
    std::string saveTimeText() const { return SaveTime.toString(); }
    /// The store on the save file, opened at first use.
    engine::SaveStore& store();

    std::unique_ptr<engine::SaveStore> store_;
};

}  // namespace game
