#include "game/core/SaveManager.h"

#include <algorithm>
#include <limits>
#include <span>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Haptics.h"
#include "game/core/GameParameter.h"

namespace game {

void SaveManager::reflect(engine::TypeBuilder<SaveManager>& t) {
    QUIVER_FIELD(t, SaveManager, Version);
    t.property("SaveTime", &SaveManager::saveTimeText);
    QUIVER_FIELD(t, SaveManager, SelPlayer);
    QUIVER_FIELD(t, SaveManager, Coins);
    QUIVER_FIELD(t, SaveManager, LvArrowNum);
    QUIVER_FIELD(t, SaveManager, LvArrowIntvl);
    QUIVER_FIELD(t, SaveManager, ClearStageId);
    QUIVER_FIELD(t, SaveManager, Vibration);
    QUIVER_FIELD(t, SaveManager, IsLoaded);
    t.property("RunnerStars1", &SaveManager::starsOf<0>);
    t.property("RunnerStars2", &SaveManager::starsOf<1>);
    t.property("RunnerStars3", &SaveManager::starsOf<2>);
    t.property("RunnerStars4", &SaveManager::starsOf<3>);
    t.property("RunnerStars5", &SaveManager::starsOf<4>);
    QUIVER_FIELD(t, SaveManager, IsExist);
    t.method("SaveAllData", &SaveManager::SaveAllData);
    t.method("SaveHeader", &SaveManager::SaveHeader);
    t.method("AddCoins", &SaveManager::AddCoins);
    t.method("DeleteSaveData", &SaveManager::DeleteSaveData);
    t.method("SetVibration", &SaveManager::SetVibration);
}
QUIVER_REGISTER_COMPONENT(SaveManager)

void SaveManager::onStart() {
    engine().world().dontDestroyOnLoad(gameObject());
    // The switch is read first and applies however the progress reads.
    Vibration = store().get("vibration", 1) != 0;
    engine().service<engine::Haptics>().setEnabled(Vibration);
    // The store says what is there: a folder or a dangling link at the save's
    // name is not a save, but neither is it nothing.
    if (store().openedState() == engine::SaveStore::FileState::Missing) {
        SaveTime = engine::DateTime::now();
        IsLoaded = false;
        IsExist = false;
        SaveAllData();
        return;
    }
    IsExist = true;
    IsLoaded = load();
    if (IsLoaded) return;
    // Damaged, cut short before its header or out of range: keep what it
    // still holds and write it whole again.
    SaveTime = engine::DateTime::now();
    SaveAllData();
}

bool SaveManager::load() {
    engine::SaveStore& s = store();
    Version = s.get("ver", 0);
    const std::optional<engine::DateTime> time = s.find<engine::DateTime>("time");
    if (time) SaveTime = *time;
    // Only values the game itself can reach: a hand-edited or foreign file must
    // not start the game past what its level arithmetic can count, or with debts.
    bool inRange = true;
    ClearStageId = readClamped("clearstage", -1, -1, GameParameter::StageIdMax, inRange);
    Coins = readClamped("coins", 0, 0, std::numeric_limits<int>::max(), inRange);
    SelPlayer = s.get("selplayer", 1);
    LvArrowNum = readClamped("lvarrownum", 1, 1, GameParameter::LvArrowNumMax, inRange);
    LvArrowIntvl = readClamped("lvarrowintvl", 1, 1, GameParameter::LvArrowIntvlMax, inRange);
    readStars(inRange);
    return time.has_value() && inRange && s.openedState() == engine::SaveStore::FileState::Loaded;
}

int SaveManager::readClamped(std::string_view key, int fallback, int low, int high, bool& inRange) {
    const int stored = store().get(key, fallback);
    const int value = std::clamp(stored, low, high);
    if (value != stored) {
        inRange = false;
        engine().log().warning("save file " + savePath().string() + ": key '" + std::string(key) +
                               "' holds " + std::to_string(stored) + ", outside " + std::to_string(low) +
                               ".." + std::to_string(high) + "; using " + std::to_string(value));
    }
    return value;
}

void SaveManager::readStars(bool& inRange) {
    for (int course = 0; course < GameParameter::RunnerCourseNum; ++course) {
        const std::string_view key = RunnerStarsKeys[static_cast<size_t>(course)];
        int stars = store().get(key, 0);
        if (stars < 0 || stars > StarsMax) {
            inRange = false;
            engine().log().error("save file " + savePath().string() + ": key '" + std::string(key) +
                                 "' holds " + std::to_string(stars) + ", not a star count 0.." +
                                 std::to_string(StarsMax) + "; using 0");
            stars = 0;
        }
        BestStars[static_cast<size_t>(course)] = stars;
    }
}

int SaveManager::RunnerStars(int course) const {
    if (course < 0 || course >= GameParameter::RunnerCourseNum) return 0;
    return BestStars[static_cast<size_t>(course)];
}

int SaveManager::AwardStars(int course, int stars) {
    if (course < 0 || course >= GameParameter::RunnerCourseNum) return 0;
    int& best = BestStars[static_cast<size_t>(course)];
    const int fresh = std::clamp(stars, 0, StarsMax) - best;
    if (fresh <= 0) return 0;
    best += fresh;
    const int coins = fresh * GameParameter::RunnerStarCoin;
    AddCoins(coins);
    SaveAllData();
    return coins;
}

// One file write for the whole progress: a crash in the middle of a save must
// not leave, say, the coins of a purchase spent but its upgrade unrecorded.
void SaveManager::SaveAllData() {
    Version = NowVersion;
    constexpr size_t ProgressKeys = 7;
    std::array<std::pair<std::string_view, engine::SaveValue>, ProgressKeys + GameParameter::RunnerCourseNum>
        entries{{{"ver", NowVersion},
                 {"time", engine::DateTime::now()},
                 {"coins", Coins},
                 {"selplayer", SelPlayer},
                 {"lvarrownum", LvArrowNum},
                 {"lvarrowintvl", LvArrowIntvl},
                 {"clearstage", ClearStageId}}};
    size_t used = ProgressKeys;
    // A course's key appears with its first star (or when a file held it already).
    for (size_t course = 0; course < BestStars.size(); ++course)
        if (BestStars[course] > 0 || store().has(RunnerStarsKeys[course]))
            entries[used++] = {RunnerStarsKeys[course], BestStars[course]};
    // A failed write is logged by the store and the progress stays in memory;
    // the next save writes it whole again.
    std::ignore = store().setAll(std::span(entries.data(), used));
}

void SaveManager::SaveHeader() {
    Version = NowVersion;
    // A failed write is logged by the store and the progress stays in memory;
    // the next save writes it whole again.
    std::ignore = store().setAll({{"ver", NowVersion}, {"time", engine::DateTime::now()}});
}

void SaveManager::SetVibration(bool on) {
    Vibration = on;
    engine().service<engine::Haptics>().setEnabled(on);
    std::ignore = store().set("vibration", on ? 1 : 0);  // a failed write is logged by the store
}

void SaveManager::AddCoins(int coin) {
    const long long sum = static_cast<long long>(Coins) + coin;
    if (sum < 0 && coin < 0) {
        Coins = 0;
    } else {
        // A wrapped-around sum would turn a fortune into a debt.
        Coins = static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
    }
    std::ignore = store().set("coins", Coins);  // as SaveAllData
}

void SaveManager::DeleteSaveData() {
    if (!saveFileExists()) return;
    // The store logs a file it could not delete and forgets the values anyway.
    std::ignore = store().deleteFile();
    engine().world().destroy(gameObject());
}

std::filesystem::path SaveManager::savePath() const { return engine::dataDir(engine()) / SaveFile; }

bool SaveManager::saveFileExists() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(savePath(), ec);
}

engine::SaveStore& SaveManager::store() {
    if (!store_) {
        store_ = std::make_unique<engine::SaveStore>(engine::dataDir(engine()), SaveFile, engine().log());
    }
    return *store_;
}

}  // namespace game
