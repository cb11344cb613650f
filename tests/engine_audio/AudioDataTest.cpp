// Audio sources as scene data: clips by name, groups by name, clear errors.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/TempAssets.h"

using namespace engine;

// Each test writes its scene into a temporary asset folder and has an engine of its own read it
// from there.
class AudioDataTest : public testing::Test {
  protected:
    AudioDataTest() : engine(config()) {}

    EngineConfig config() const {
        EngineConfig c;
        c.assetsDir = assets.root();
        return c;
    }
    // Splices the given JSON fields into a scene with one object, "Bgm", and returns the loader's
    // error text, empty on success. The fields follow a comma, so an empty string would leave
    // invalid JSON.
    std::string loadSource(const std::string& fields) {
        assets.write(
            "scenes/s.json",
            R"({"objects": [{"name": "Bgm", "components": [{"type": "AudioSource", )" + fields + "}]}]}");
        return engine.world().loadSceneNow("s");
    }

    // Declared before the engine because members are built in declaration order: config() reads
    // the folder's root while the engine is being constructed.
    testsupport::TempAssets assets;
    Engine engine;
};

TEST_F(AudioDataTest, ASourceReadsItsClipAndGroupByName) {
    ASSERT_EQ(loadSource(R"("clip": "bgm_stage2", "outputGroup": "BGM", "loop": true, "volume": 0.5,
                            "spatialBlend": 0.75, "pitch": 1.5, "playOnAwake": true)"),
              "");
    const AudioSource* s = engine.world().find("Bgm")->getComponent<AudioSource>();
    ASSERT_TRUE(s->clip);
    EXPECT_EQ(s->clip->name(), "bgm_stage2");
    EXPECT_EQ(s->clip->channels(), 2);
    EXPECT_EQ(s->outputGroup, AudioGroup::Bgm);
    EXPECT_TRUE(s->loop);
    // 0.5, 0.75 and 1.5 have exact binary forms, so comparing them with plain equality holds after
    // the trip through JSON.
    EXPECT_EQ(s->volume, 0.5f);
    EXPECT_EQ(s->spatialBlend, 0.75f);
    EXPECT_EQ(s->pitch, 1.5f);
    EXPECT_TRUE(s->isPlaying()) << "playOnAwake";

    // The other direction: writing the fields back must give the names the scene used, not a
    // pointer or an enum number.
    const TypeInfo* type = s->typeInfo();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->field("clip")->write(*s), "bgm_stage2");
    EXPECT_EQ(type->field("outputGroup")->write(*s), "BGM");
    EXPECT_EQ(type->field("isPlaying")->write(*s), true);
}

TEST_F(AudioDataTest, NoClipIsAllowed) {
    for (const char* empty : {R"("clip": null)", R"("clip": "")"}) {
        ASSERT_EQ(loadSource(empty), "") << empty;
        EXPECT_FALSE(engine.world().find("Bgm")->getComponent<AudioSource>()->clip);
    }
}

TEST_F(AudioDataTest, BadClipsAndGroupsAreReportedWithFileAndField) {
    struct Case {
        const char* fields;
        const char* fieldInMessage;
        const char* detail;
    };
    // An unknown clip name, a clip of the wrong JSON type, and an unknown group whose message must
    // list the valid ones.
    for (const Case c : {Case{R"("clip": "SeNoSuchSound")", "clip", "SeNoSuchSound"},
                         Case{R"("clip": 3)", "clip", "clip name"},
                         Case{R"("outputGroup": "Voices")", "outputGroup", "Master, BGM, SE"}}) {
        const std::string error = loadSource(c.fields);
        EXPECT_NE(error.find("s.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fieldInMessage), std::string::npos) << error;
        EXPECT_NE(error.find(c.detail), std::string::npos) << error;
    }
}
