/*
 * Checks how loud and from where a source is heard, in numbers, without listening to any output.
 * The mixer tests cover the two decibel parameters, their clamping and their conversion to linear
 * gain. The VoiceSettings tests then set fields on a source and ask the audio system for the
 * resulting gain and direction, which combine the source's volume, its group's level and its
 * position relative to a listener pose. The last test covers where that pose comes from.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"

using namespace engine;

TEST(AudioMixerTest, ExposedParametersAreDecibelsClampedToTheMixerRange) {
    struct Case {
        const char* name;
        float set;
        float read;
        AudioGroup group;
    };
    // Values inside the range read back unchanged, while -200 is stored as -80 and 35 as 20. Each
    // case uses a fresh mixer, so an earlier setting cannot leak into the next.
    for (const Case c :
         {Case{"BgmVol", -20, -20, AudioGroup::Bgm}, Case{"BgmVol", -19.9f, -19.9f, AudioGroup::Bgm},
          Case{"SeVol", -80, -80, AudioGroup::Se}, Case{"SeVol", -200, -80, AudioGroup::Se},
          Case{"SeVol", 35, 20, AudioGroup::Se}, Case{"BgmVol", 0, 0, AudioGroup::Bgm}}) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.set);
        AudioMixer mixer;
        ASSERT_TRUE(mixer.setFloat(c.name, c.set));
        // Starts outside the mixer's range, so a getFloat that returned true without writing would
        // fail the comparison below.
        float out = 123;
        ASSERT_TRUE(mixer.getFloat(c.name, out));
        EXPECT_FLOAT_EQ(out, c.read);
        EXPECT_FLOAT_EQ(mixer.groupDecibels(c.group), c.read);
        const AudioGroup other = c.group == AudioGroup::Bgm ? AudioGroup::Se : AudioGroup::Bgm;
        EXPECT_EQ(mixer.groupDecibels(other), 0) << "parameters are independent";
        EXPECT_EQ(mixer.groupDecibels(AudioGroup::Master), 0);
    }
}

TEST(AudioMixerTest, UnknownParametersAreRefusedAndChangeNothing) {
    AudioMixer mixer;
    float out = 7;
    // Names must match exactly: wrong case and a trailing space are refused, and the Master group
    // has no parameter of its own.
    for (const char* name : {"", "bgmvol", "MasterVol", "SeVol "}) {
        EXPECT_FALSE(mixer.setFloat(name, -40)) << name;
        EXPECT_FALSE(mixer.getFloat(name, out)) << name;
    }
    // A refused read leaves the caller's variable as it was.
    EXPECT_EQ(out, 7);
    // NaN compares false with both ends of a range, so clamping by comparison alone might let it
    // through; it must be refused even for a valid name.
    EXPECT_FALSE(mixer.setFloat("SeVol", std::nanf("")));
    EXPECT_EQ(mixer.groupDecibels(AudioGroup::Se), 0);
}

TEST(AudioMixerTest, DecibelsBecomeLinearGainWithMinus80Silent) {
    struct Case {
        float decibels;
        float gain;
    };
    // The gain is 10^(dB / 20): -20 gives 0.1 and 20 gives 10. At -80 the formula would give
    // 0.0001, but the floor is exactly 0; the tolerance of 1e-5 is small enough to tell the two
    // apart.
    for (const Case c : {Case{0, 1}, Case{-6.0206f, 0.5f}, Case{-20, 0.1f}, Case{-60, 0.001f}, Case{20, 10},
                         Case{-80, 0}, Case{-120, 0}}) {
        EXPECT_NEAR(AudioMixer::decibelsToGain(c.decibels), c.gain, 1e-5f) << c.decibels;
    }
    // Just above the floor the formula still applies, giving about 0.0001.
    EXPECT_GT(AudioMixer::decibelsToGain(-79.9f), 0);
}

// The expected gain is volume (limited to 1) times group gain times (1 - blend + blend *
// minDistance / distance).
TEST(VoiceSettings, GainFollowsVolumeGroupAndDistanceBlend) {
    Engine engine;
    AudioSystem& audio = engine.service<AudioSystem>();
    ASSERT_TRUE(audio.mixer().setFloat("SeVol", -6.0206f));
    AudioSource& s = audiotest::addSource(engine, audiotest::toneClip(1));
    s.transform().setPosition({0, 0, 10});
    s.minDistance = 2;
    struct Case {
        AudioGroup group;
        float volume;
        float blend;
        float gain;
    };
    // At 10 units with minDistance 2 the positioned part falls to 2 / 10.
    for (const Case c : {Case{AudioGroup::Master, 1, 0, 1}, Case{AudioGroup::Se, 1, 0, 0.5f},
                         Case{AudioGroup::Bgm, 0.4f, 0, 0.4f}, Case{AudioGroup::Master, 1, 1, 0.2f},
                         Case{AudioGroup::Master, 1, 0.75f, 0.25f + 0.75f * 0.2f},
                         Case{AudioGroup::Se, 0.5f, 0.75f, 0.5f * 0.5f * (0.25f + 0.75f * 0.2f)},
                         Case{AudioGroup::Master, 3, 0, 1}}) {
        s.outputGroup = c.group;
        s.volume = c.volume;
        s.spatialBlend = c.blend;
        EXPECT_NEAR(audio.voiceSettings(s, Pose{}).gain, c.gain, 1e-5f)
            << "group " << static_cast<int>(c.group) << " volume " << c.volume << " blend " << c.blend;
    }
    // At 1 unit the ratio would be 2 / 1, so without a limit the source would be twice as loud as
    // its volume allows.
    s.transform().setPosition({0, 0, 1});
    s.spatialBlend = 1;
    s.outputGroup = AudioGroup::Master;
    s.volume = 1;
    EXPECT_FLOAT_EQ(audio.voiceSettings(s, Pose{}).gain, 1) << "full volume inside minDistance";
}

TEST(VoiceSettings, DirectionIsHeardFromTheListenerAndBlendedTowardsTheCentre) {
    Engine engine;
    AudioSystem& audio = engine.service<AudioSystem>();
    AudioSource& s = audiotest::addSource(engine, audiotest::toneClip(1));
    s.transform().setPosition({5, 0, 0});  // to the right of a listener at the origin looking along +Z

    s.spatialBlend = 0;
    EXPECT_TRUE(nearlyEqual(audio.voiceSettings(s, Pose{}).direction, kForward)) << "flat sounds are centred";
    s.spatialBlend = 1;
    EXPECT_TRUE(nearlyEqual(audio.voiceSettings(s, Pose{}).direction, kRight));
    s.spatialBlend = 0.5f;
    const Vec3 half = audio.voiceSettings(s, Pose{}).direction;
    // Halfway between forward and right both parts are about 0.707 when the direction has unit
    // length. A plain average, (0.5, 0, 0.5), would fail these strict comparisons.
    EXPECT_GT(half.x, 0.5f);
    EXPECT_GT(half.z, 0.5f);

    // The same source heard by a listener turned round is on its left.
    s.spatialBlend = 1;
    const Pose turned{Vec3(0), angleAxis(180, kUp)};
    EXPECT_TRUE(nearlyEqual(audio.voiceSettings(s, turned).direction, -kRight));
}

TEST(VoiceSettings, TheListenerIsTheAudioListenerElseTheMainCameraElseTheOrigin) {
    Engine engine;
    AudioSystem& audio = engine.service<AudioSystem>();
    EXPECT_TRUE(nearlyEqual(audio.listenerPose().position, Vec3(0)));

    // From here each step adds a candidate that outranks the one before, so the order of the steps
    // is what shows the precedence.
    GameObject& camera = engine.world().createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({0, 5, -10});
    EXPECT_TRUE(nearlyEqual(audio.listenerPose().position, Vec3(0, 5, -10)));

    GameObject& ears = engine.world().createObject("Ears");
    ears.transform().setPosition({1, 2, 3});
    AudioListener& listener = ears.addComponent<AudioListener>();
    EXPECT_TRUE(nearlyEqual(audio.listenerPose().position, Vec3(1, 2, 3)));

    // Disabling the listener must hand hearing back to the camera at once, not leave the pose at
    // the last listener position.
    listener.setEnabled(false);
    EXPECT_TRUE(nearlyEqual(audio.listenerPose().position, Vec3(0, 5, -10)));
}
