#include "game/core/SaveManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/platform/DataDir.h"

namespace game {

void SaveManager::reflect(engine::TypeBuilder<SaveManager>& t) {
    t.field("Version", &SaveManager::Version)
        .property("SaveTime", &SaveManager::saveTimeText)
        .field("SelPlayer", &SaveManager::SelPlayer)
        .field("Coins", &SaveManager::Coins)
        .field("LvArrowNum", &SaveManager::LvArrowNum)
        .field("LvArrowIntvl", &SaveManager::LvArrowIntvl)
        .field("ClearStageId", &SaveManager::ClearStageId)
        .field("IsLoaded", &SaveManager::IsLoaded)
        .field("IsExist", &SaveManager::IsExist)
        .method("SaveAllData", &SaveManager::SaveAllData)
        .method("SaveHeader", &SaveManager::SaveHeader)
        .method("AddCoins", &SaveManager::AddCoins)
        .method("DeleteSaveData", &SaveManager::DeleteSaveData);
}
QUIVER_REGISTER_COMPONENT(SaveManager)

void SaveManager::onStart() {
    engine().world().dontDestroyOnLoad(gameObject());
    if (!saveFileExists()) {
        SaveTime = engine::DateTime::now();
        IsLoaded = false;
        IsExist = false;
        SaveAllData();
        return;
    }
    IsExist = true;
    IsLoaded = load();
    if (IsLoaded) return;
    // Damaged, or cut short before its header: keep what it still holds and
    // write it whole again.
    SaveTime = engine::DateTime::now();
    SaveAllData();
}

bool SaveManager::load() {
    engine::SaveStore& s = store();
    Version = s.get("ver", 0);
    const std::optional<engine::DateTime> time = s.find<engine::DateTime>("time");
    if (time) SaveTime = *time;
    ClearStageId = s.get("clearstage", -1);
    Coins = s.get("coins", 0);
    SelPlayer = s.get("selplayer", 1);
    LvArrowNum = s.get("lvarrownum", 1);
    LvArrowIntvl = s.get("lvarrowintvl", 1);
    return time.has_value();
}

// One file write for the whole progress: a crash in the middle of a save must
// not leave, say, the coins of a purchase spent but its upgrade unrecorded.
void SaveManager::SaveAllData() {
    Version = NowVersion;
    store().setAll({{"ver", NowVersion},
                    {"time", engine::DateTime::now()},
                    {"coins", Coins},
                    {"selplayer", SelPlayer},
                    {"lvarrownum", LvArrowNum},
                    {"lvarrowintvl", LvArrowIntvl},
                    {"clearstage", ClearStageId}});
}

void SaveManager::SaveHeader() {
    Version = NowVersion;
    store().setAll({{"ver", NowVersion}, {"time", engine::DateTime::now()}});
}

void SaveManager::AddCoins(int coin) {
    const long long sum = static_cast<long long>(Coins) + coin;
    if (sum < 0 && coin < 0) {
        Coins = 0;
    } else {
        // A wrapped-around sum would turn a fortune into a debt.
        Coins = static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
    }
    store().set("coins", Coins);
}

void SaveManager::DeleteSaveData() {
    if (!saveFileExists()) return;
    store().deleteFile();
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
