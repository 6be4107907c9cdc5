/*
 * Steps a simulated engine through frames of fixed length and checks how long sounds last, what
 * ends them, when they start by themselves and which setting values are kept. A test makes its
 * Context before it touches clips, sources, the time scale or the listener pause, then starts a
 * sound and advances with Step or StepFrames. Sound positions move only with those steps, so
 * expected frame counts follow from the seconds left, the pitch and the step length. Results are
 * read back through isPlaying and time, and through captured log lines where a call is refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// At 1000 frames a second a clip of N frames lasts exactly N milliseconds.
constexpr int kRate = 1000;

// Rounds to the nearest frame, because a cast alone would drop one whenever the float product
// lands just under a whole number. 0.75 s gives 750 frames.
AudioClip* Clip(float seconds, std::string name = "tone") {
    return AudioClip::Create(std::move(name), static_cast<int>(std::lround(seconds * kRate)), 1,
                             kRate);
}

// The clip may be null, for tests that use one-shots or settings alone. It is set after the
// component has joined its object, so play on awake finds nothing to play and the source stays
// silent until a test starts it.
AudioSource* Speaker(AudioClip* clip) {
    GameObject* obj = GameObject::Create("Speaker");
    auto* source = obj->AddComponent<AudioSource>();
    source->SetClip(clip);
    return source;
}

// Frames of `dt` until the source stops playing; -1 when it still plays after `limit`.
int FramesUntilSilent(Context& context, const AudioSource& source, double dt, int limit = 1000) {
    // Steps first and looks afterwards, so the smallest result is 1, even for a source that was
    // already silent.
    for (int frame = 1; frame <= limit; ++frame) {
        context.Step(dt);
        if (!source.isPlaying()) {
            return frame;
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// How long a sound plays

TEST(AudioSourcePlayTime, ASoundEndsAfterItsLengthDividedByThePitchOfRealTime) {
    // For example 0.75 s at pitch 1.5 lasts 0.5 s, which is 10 steps of 0.05 s. The time scale has
    // no place in the formula: the rows with 0 and 0.25 expect the same counts as at scale 1.
    const struct {
        float length;
        float pitch;
        double dt;
        float timeScale;
        int frames; // length / pitch / dt
    } cases[] = {
        {1.0f, 1.0f, 0.1, 1.0f, 10},   {1.0f, 2.0f, 0.1, 1.0f, 5},
        {1.0f, 0.5f, 0.1, 1.0f, 20},   {0.5f, 1.0f, 1.0 / 60, 1.0f, 30},
        {0.75f, 1.5f, 0.05, 1.0f, 10}, {1.0f, 1.0f, 0.1, 0.0f, 10}, // game paused
        {1.0f, 2.0f, 0.1, 0.25f, 5}, // slow motion does not stretch sounds
    };
    for (const auto& c : cases) {
        for (const bool oneShot : {true, false}) {
            SCOPED_TRACE(std::to_string(c.length) + " s at pitch " + std::to_string(c.pitch) +
                         ", time scale " + std::to_string(c.timeScale) +
                         (oneShot ? ", PlayOneShot" : ", Play"));
            // A Context of its own for each pass keeps the objects of one case from playing on in
            // the next.
            Context context;
            Time::SetTimeScale(c.timeScale);
            AudioClip* clip = Clip(c.length);
            // Without a clip on the source, whatever sounds in the one-shot pass can only come
            // from PlayOneShot.
            AudioSource* source = Speaker(oneShot ? nullptr : clip);
            source->SetPitch(c.pitch);
            if (oneShot) {
                source->PlayOneShot(clip);
            } else {
                source->Play();
            }
            EXPECT_TRUE(source->isPlaying());

            // The count must be exact. Thirty steps of 1/60 s have to end a 0.5 s clip, although
            // the sum of the rounded steps may miss 0.5 by a hair.
            EXPECT_EQ(FramesUntilSilent(context, *source, c.dt), c.frames);
        }
    }
}

TEST(AudioSourcePlayTime, OneShotsSoundApartFromTheClip) {
    Context context;
    AudioSource* source = Speaker(Clip(2.0f, "music"));
    source->PlayOneShot(Clip(0.5f, "shot"));
    // 0.3 s in, the 0.5 s shot is still sounding.
    context.StepFrames(3, 0.1);

    EXPECT_TRUE(source->isPlaying()) << "the one-shot alone keeps the source playing";
    EXPECT_EQ(source->time(), 0.0f) << "time is the clip's, which is not playing";

    // Starts the clip from 0 beside the running one-shot, which has 0.2 s left.
    source->Play();
    context.StepFrames(5, 0.1); // the one-shot has ended, the clip has played 0.5 s
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);

    source->PlayOneShot(Clip(1.0f, "shot2"));
    source->PlayOneShot(Clip(1.0f, "shot3"));
    // Three sounds are running here, the music and two shots, and one call has to end them all.
    source->Stop();
    EXPECT_FALSE(source->isPlaying()) << "Stop ends the clip and every one-shot";
    // One more frame shows that no stopped sound comes back when the engine next updates.
    context.Step(0.1);
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioSourcePlayTime, PlayOnAPlayingSourceStartsItAgain) {
    Context context;
    AudioSource* source = Speaker(Clip(1.0f));
    source->Play();
    context.StepFrames(5, 0.1);
    ASSERT_NEAR(source->time(), 0.5f, 1e-4f);

    source->Play();

    EXPECT_EQ(source->time(), 0.0f);
    // Ten frames mean the whole clip played again; going on from 0.5 s would have taken five.
    EXPECT_EQ(FramesUntilSilent(context, *source, 0.1), 10);
}

TEST(AudioSourcePlayTime, PauseHoldsThePlaceAndUnPauseGoesOnFromIt) {
    // A paused source can be resumed by either call. Play restarts a source that is playing, but
    // on a paused one it goes on from the held place.
    for (const bool resumeWithPlay : {false, true}) {
        SCOPED_TRACE(resumeWithPlay ? "resumed with Play" : "resumed with UnPause");
        Context context;
        AudioSource* source = Speaker(Clip(1.0f));
        source->Play();
        // At the pause this shot has 0.2 s left and the clip 0.7 s, so the clip decides when the
        // source falls silent.
        source->PlayOneShot(Clip(0.5f, "shot"));
        context.StepFrames(3, 0.1);

        source->Pause();
        EXPECT_FALSE(source->isPlaying());
        // Two seconds is longer than either sound, so both would run out here if the pause let
        // them advance.
        context.StepFrames(20, 0.1);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_NEAR(source->time(), 0.3f, 1e-4f);

        if (resumeWithPlay) {
            source->Play();
        } else {
            source->UnPause();
        }
        EXPECT_TRUE(source->isPlaying());
        EXPECT_NEAR(source->time(), 0.3f, 1e-4f);
        EXPECT_EQ(FramesUntilSilent(context, *source, 0.1), 7);
    }
}

TEST(AudioSourcePlayTime, ALoopingSourceKeepsPlayingAndWrapsItsTime) {
    Context context;
    AudioSource* source = Speaker(Clip(1.0f));
    source->SetLoop(true);
    source->Play();

    // Ten full rounds and 0.25 s of the next. The tolerance is wider than elsewhere to leave room
    // for rounding over 205 steps.
    context.StepFrames(205, 0.05); // 10.25 s

    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 1e-3f);

    // Turning the loop off does not cut the sound: 0.75 s of the round is left, which is 15 steps
    // of 0.05 s.
    source->SetLoop(false);
    EXPECT_EQ(FramesUntilSilent(context, *source, 0.05), 15) << "ends at the end of this round";
}

TEST(AudioSourcePlayTime, PlayDelayedWaitsInRealTimeThenPlaysTheWholeClip) {
    Context context;
    // At half speed a delay counted in game time would take 10 frames of 0.1 s instead of 5, and
    // the checks below would fail.
    Time::SetTimeScale(0.5f);
    AudioSource* source = Speaker(Clip(1.0f));
    source->PlayDelayed(0.5f);

    context.StepFrames(3, 0.1);
    EXPECT_TRUE(source->isPlaying()) << "a waiting source counts as playing";
    EXPECT_EQ(source->time(), 0.0f);
    // Seven frames make 0.7 s: 0.5 s of waiting and 0.2 s of sound, which leaves 0.8 s or 8
    // frames.
    context.StepFrames(4, 0.1);
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
    EXPECT_EQ(FramesUntilSilent(context, *source, 0.1), 8);
}

TEST(AudioSourcePlayTime, TimeSetWhileStoppedIsWherePlayStartsAndWhilePlayingJumps) {
    Context context;
    AudioSource* source = Speaker(Clip(1.0f));

    // Play keeps a position set while stopped, so 0.6 s or 6 frames remain.
    source->SetTime(0.4f);
    source->Play();
    EXPECT_EQ(FramesUntilSilent(context, *source, 0.1), 6);
    EXPECT_EQ(source->time(), 0.0f) << "an ended clip is back at the start";

    source->Play();
    // At 1000 frames a second sample 900 is 0.9 s, one step of 0.1 s before the end.
    source->SetTimeSamples(900);
    EXPECT_NEAR(source->time(), 0.9f, 1e-6f);
    EXPECT_EQ(source->timeSamples(), 900);
    EXPECT_EQ(FramesUntilSilent(context, *source, 0.1), 1);

    source->Play();
    source->SetTime(7.0f); // kept within the clip: it ends at once
    EXPECT_EQ(FramesUntilSilent(context, *source, 0.1), 1);
}

TEST(AudioSourcePlayTime, ListenerPauseHoldsEverySoundWithoutEndingIt) {
    Context context;
    AudioSource* source = Speaker(Clip(1.0f));
    source->Play();
    context.StepFrames(2, 0.1);

    // Unlike Pause on a source, this leaves isPlaying true. The 3 s that follow would outlast the
    // clip if its position moved, yet it stays at 0.2 s with 8 frames to go.
    AudioListener::SetPause(true);
    context.StepFrames(30, 0.1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);

    AudioListener::SetPause(false);
    EXPECT_EQ(FramesUntilSilent(context, *source, 0.1), 8);
}

// Each off and on starts a sound anew while the listener pause keeps the earlier ones from running
// out. If a source were left in the engine's books twice, it would advance twice a frame and read
// 1.0 s at the end instead of 0.5 s.
TEST(AudioSourcePlayTime, SourcesTurnedOffAndOnWhilePausedStillAdvanceOnceAFrame) {
    Context context;
    // Long enough that a source advancing at double speed is still playing at the check and shows
    // a wrong time.
    AudioClip* clip = Clip(10.0f);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 60; ++i) {
        sources.push_back(Speaker(clip));
        sources.back()->SetPlayOnAwake(true);
    }
    AudioListener::SetPause(true);
    for (int round = 0; round < 20; ++round) {
        for (AudioSource* source : sources) {
            source->gameObject()->SetActive(false);
            source->gameObject()->SetActive(true); // plays again from the top
        }
        context.Step(0.1);
    }
    // Removes the sources with even indices at once, before the next step, so the odd ones must
    // keep their own positions while their neighbours disappear.
    for (std::size_t i = 0; i < sources.size(); i += 2) {
        DestroyImmediate(sources[i]->gameObject());
    }
    AudioListener::SetPause(false);
    context.StepFrames(5, 0.1);
    for (std::size_t i = 1; i < sources.size(); i += 2) {
        EXPECT_NEAR(sources[i]->time(), 0.5f, 1e-4f) << i;
    }
}

// ---------------------------------------------------------------------------------------------
// What stops a sound

TEST(AudioSourceStops, ANewClipStopsTheOldOneAndLeavesTheOneShots) {
    Context context;
    AudioSource* source = Speaker(Clip(1.0f));
    source->Play();
    source->SetClip(Clip(1.0f, "other"));
    EXPECT_FALSE(source->isPlaying());

    // The clip named "other" was set but not started, so the shot is the only sound when the clip
    // changes again.
    source->PlayOneShot(Clip(0.3f, "shot"));
    source->SetClip(Clip(1.0f, "third"));
    EXPECT_TRUE(source->isPlaying());
}

TEST(AudioSourceStops, DestroyingThePlayingClipEndsItsSounds) {
    Context context;
    AudioClip* clip = Clip(1.0f);
    AudioSource* source = Speaker(clip);
    source->Play();
    source->PlayOneShot(clip);
    context.Step(0.1);

    // The clip and the one-shot share this clip, so both must end. Only 0.3 s have passed at the
    // check, too little for a 1 s sound to finish by itself.
    Destroy(clip);
    context.StepFrames(2, 0.1);

    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioSourceStops, ADisabledSourceStopsAndRefusesToPlay) {
    Context context;
    AudioSource* source = Speaker(Clip(1.0f));
    source->SetPlayOnAwake(false);
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());

    // Capturing starts after the source was disabled, so the two warnings counted are one from
    // Play and one from PlayOneShot.
    const LogCapture log;
    source->Play();
    // The source still holds its clip, so the refusal comes from being disabled and not from a
    // missing clip.
    source->PlayOneShot(source->clip());

    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("disabled audio source"));
}

TEST(AudioSourceStops, PlayOneShotWithNoClipIsALogLine) {
    Context context;
    AudioSource* source = Speaker(nullptr);
    const LogCapture log;

    // A null clip is accepted by the call: it starts nothing and leaves a line in the log.
    source->PlayOneShot(nullptr);

    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.Contains("no clip"));
}

// ---------------------------------------------------------------------------------------------
// Play on awake

TEST(AudioSourcePlayOnAwake, PlaysWhenTheSourceBecomesEnabledAndActive) {
    for (const bool playOnAwake : {true, false}) {
        SCOPED_TRACE(playOnAwake ? "playOnAwake" : "not playOnAwake");
        Context context;
        GameObject* obj = GameObject::Create("Radio");
        // Inactive before the component is added, so the clip and the flag are both in place when
        // the source first becomes active.
        obj->SetActive(false);
        auto* source = obj->AddComponent<AudioSource>();
        source->SetClip(Clip(1.0f));
        source->SetPlayOnAwake(playOnAwake);
        EXPECT_FALSE(source->isPlaying());

        obj->SetActive(true);

        EXPECT_EQ(source->isPlaying(), playOnAwake);
    }
}

TEST(AudioSourcePlayOnAwake, StartsAgainFromTheTopEachTimeItIsEnabled) {
    Context context;
    GameObject* obj = GameObject::Create("Radio");
    obj->SetActive(false);
    // Play on awake is not set here, so the test also relies on it being on by default.
    auto* source = obj->AddComponent<AudioSource>();
    source->SetClip(Clip(1.0f));
    obj->SetActive(true);
    context.StepFrames(5, 0.1);

    // Deactivating stops the sound and gives up its place: it was 0.5 s in and starts again at 0.
    obj->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    obj->SetActive(true);

    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST(AudioSourcePlayOnAwake, ASourceFromAContentFilePlaysItsClipWhenInstantiated) {
    Context context;
    AudioClip* clip = Clip(1.0f);
    // Registered under the path that the tree's clip field names, which is how the new source
    // comes to hold this very clip.
    Assets::Add("sounds/hum.wav", *clip);
    const Json tree = Json::parse(R"({
        "name": "Generator",
        "components": [{"type": "AudioSource", "fields": {
            "clip": {"asset": "sounds/hum.wav"}, "loop": true, "pitch": -4, "volume": 0.25}}]
    })");
    GameObject* original = Templates::Add("Generator", tree, "test");
    ASSERT_NE(original, nullptr);

    // No Play call follows. The copy starts by play on awake, with its clip and settings already
    // filled in from the tree.
    GameObject* generator = Instantiate(*original);

    auto* source = generator->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip(), clip);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop());
    EXPECT_EQ(source->volume(), 0.25f);
    EXPECT_EQ(source->pitch(), AudioSource::kMinPitch) << "a negative pitch plays at the minimum";
}

// ---------------------------------------------------------------------------------------------
// PlayClipAtPoint

TEST(AudioSourceClipAtPoint, PlaysWhereAskedAndRemovesItsObjectWhenTheClipEnds) {
    // At time scale 0 the holder must still go away on time, so its removal follows real time as
    // the sound does.
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        Context context;
        Time::SetTimeScale(timeScale);
        AudioSource::PlayClipAtPoint(Clip(0.5f), Vector3(1, 2, 3), 0.7f);

        GameObject* holder = GameObject::Find("One shot audio");
        ASSERT_NE(holder, nullptr);
        // A Ref tests false once its object is destroyed, so it can still be asked after the
        // removal; a raw pointer would dangle.
        const Ref<AudioSource> source = holder->GetComponent<AudioSource>();
        ASSERT_TRUE(source);
        EXPECT_EQ(holder->transform()->position(), Vector3(1, 2, 3));
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(source->volume(), 0.7f);
        EXPECT_EQ(source->spatialBlend(), 1.0f);

        // Four frames reach 0.4 s of the 0.5 s clip, and the fifth ends it.
        context.StepFrames(4, 0.1);
        EXPECT_TRUE(source);
        context.Step(0.1);

        EXPECT_FALSE(source) << "removed at the end of the frame in which the clip ended";
        EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Settings

TEST(AudioSourceSettings, OutOfRangeValuesAreKeptInRange) {
    Context context;
    AudioSource* source = Speaker(nullptr);
    // Pairs each setter with its getter, so one loop covers them all. The last row expects 1
    // because the maximum distance may not fall below the minimum, which is left at its default.
    const struct {
        const char* what;
        float value;
        float expected;
        void (AudioSource::*set)(float);
        float (AudioSource::*get)() const;
    } cases[] = {
        {"volume above 1", 2.0f, 1.0f, &AudioSource::SetVolume, &AudioSource::volume},
        {"volume below 0", -1.0f, 0.0f, &AudioSource::SetVolume, &AudioSource::volume},
        {"negative pitch", -1.0f, AudioSource::kMinPitch, &AudioSource::SetPitch,
         &AudioSource::pitch},
        {"pitch 0", 0.0f, AudioSource::kMinPitch, &AudioSource::SetPitch, &AudioSource::pitch},
        {"high pitch", 9.0f, AudioSource::kMaxPitch, &AudioSource::SetPitch, &AudioSource::pitch},
        {"blend above 1", 3.0f, 1.0f, &AudioSource::SetSpatialBlend, &AudioSource::spatialBlend},
        {"max below min", 0.5f, 1.0f, &AudioSource::SetMaxDistance, &AudioSource::maxDistance},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        (source->*c.set)(c.value);
        EXPECT_EQ((source->*c.get)(), c.expected);
    }
    // A value strictly inside the range shows that NaN left the volume alone, since clamping it to
    // either end would give 0 or 1.
    source->SetVolume(0.5f);
    source->SetVolume(std::nanf(""));
    EXPECT_EQ(source->volume(), 0.5f) << "NaN is ignored";
}

} // namespace
} // namespace engine
