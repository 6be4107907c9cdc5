/*
 * Checks the audio system from two sides. The first tests choose a backend and look at what is
 * opened, logged and kept playing. The rest never listen to a device: they place sources and a
 * listener, then ask the audio system for the list of voices it would hand over and check gain,
 * position, pause state, time and identity. Each case needs a live Context before it creates clips
 * or objects, and a listener before any voice is listed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_local.h"
#include "engine/base/log.h"
#include "engine/core/core.h"

namespace engine {
namespace {

using detail::AudioSystem;
using detail::VoiceView;

// Makes a mono clip at 1000 Hz, so one frame is one millisecond and 0.5 seconds become 500 frames.
// Rounding keeps a product just under a whole number from losing a frame.
AudioClip* Clip(float seconds, std::string name = "tone") {
    return AudioClip::Create(std::move(name), static_cast<int>(std::lround(seconds * 1000)), 1,
                             1000);
}

// The source is returned silent, so a test can set it up before calling Play.
AudioSource* SpeakerAt(const Vector3& position, AudioClip* clip) {
    GameObject* obj = GameObject::Create("Speaker");
    obj->transform()->SetPosition(position);
    auto* source = obj->AddComponent<AudioSource>();
    source->SetClip(clip);
    return source;
}

// Adds a listener on a new object. A test may call this more than once, and then the order of the
// calls decides which one is heard.
AudioListener* Ears(const Vector3& position, const Quaternion& rotation = Quaternion::identity()) {
    GameObject* obj = GameObject::Create("Ears");
    obj->transform()->SetPositionAndRotation(position, rotation);
    return obj->AddComponent<AudioListener>();
}

// ---------------------------------------------------------------------------------------------
// Which backend

TEST(AudioBackendChoice, HeadlessContextsAreSilentWithoutALogLine) {
    // The capture comes before the Context so that lines logged while the Context starts are seen
    // too.
    const LogCapture log;
    Context context;

    EXPECT_TRUE(AudioSettings::silent());
    EXPECT_EQ(AudioSettings::backendName(), "silent");
    // This reports the backend that was asked for, while silent() tells what came of it.
    EXPECT_EQ(AudioSettings::backend(), AudioBackendKind::Automatic);
    EXPECT_TRUE(log.records().empty());
}

TEST(AudioBackendChoice, ADesktopContextAskedForSilenceOpensNoDevice) {
    ContextOptions options;
    options.headless = false;
    const LogCapture log;
    Context context(options);

    AudioSettings::SetBackend(AudioBackendKind::Silent);

    EXPECT_TRUE(AudioSettings::silent());
    EXPECT_TRUE(log.records().empty());
}

// OpenAL Soft's null device mixes without a sound card, so the device path runs here too; on
// a machine where even that does not open, the fallback is what is checked.
TEST(AudioBackendChoice, OpenALKeepsTheSamePlayStateOrFallsBackWithOneLine) {
    // The last argument of 0 leaves a driver already set in the environment alone. The variable
    // has to be set before the OpenAL backend is chosen below, as that is when the device is
    // opened.
    setenv("ALSOFT_DRIVERS", "null", 0);
    Context context;
    const LogCapture log;
    AudioSettings::SetBackend(AudioBackendKind::OpenAL);
    if (AudioSettings::silent()) {
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains("no sound device"));
        return;
    }
    EXPECT_NE(AudioSettings::backendName().find("OpenAL"), std::string::npos);

    Ears(Vector3::zero());
    AudioClip* shared = Clip(0.5f, "shared");
    std::vector<AudioSource*> crowd; // more sounds than the device has voices
    for (int i = 0; i < 40; ++i) {
        AudioSource* source = SpeakerAt(Vector3(static_cast<float>(i), 0, 5), shared);
        // The remainders spread the crowd over blends 0, 0.5 and 1 and over priorities 0 to 200 in
        // steps of 50, so the sources competing for voices differ.
        source->SetSpatialBlend(i % 3 * 0.5f);
        source->SetPriority(i % 5 * 50);
        source->Play();
        crowd.push_back(source);
    }
    AudioClip* stereo = AudioClip::Create("stereo", 300, 2, 1000);
    AudioSource* lead = SpeakerAt(Vector3::zero(), stereo);
    // The clip lasts 0.3 s, yet the lead runs for 0.2 s before the pause and 0.3 s after it.
    // Without the loop it would have ended before the isPlaying check.
    lead->SetLoop(true);
    lead->Play();
    lead->PlayOneShot(Clip(0.2f, "shot"), 0.5f);
    context.StepFrames(2, 0.1);

    lead->Pause();
    // 600 values fill the clip exactly: 300 frames of two channels.
    const std::vector<float> ramp(600, 0.25f);
    stereo->SetData(ramp, 0); // copied to the device again while a source holds it
    context.Step(0.1);
    lead->UnPause();
    Destroy(shared); // taken from under the sources that play it
    context.StepFrames(3, 0.1);

    EXPECT_TRUE(lead->isPlaying());
    for (const AudioSource* source : crowd) {
        EXPECT_FALSE(source->isPlaying());
    }
    lead->Stop();
    // One more step lets the stop be carried out before the log is checked for errors.
    context.Step(0.1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// ---------------------------------------------------------------------------------------------
// What the device is asked to play

VoiceView OnlyView() {
    const std::vector<VoiceView> views = AudioSystem::Get().BuildViews();
    EXPECT_EQ(views.size(), 1u);
    return views.empty() ? VoiceView{} : views[0];
}

// Logarithmic gain is minDistance / distance, so 1 / 10 = 0.1, and it stops falling at
// maxDistance: 1 / 20 = 0.05. Linear gain at 10.5 is 1 - 9.5 / 19 = 0.5. The blend mixes with full
// volume: at 0.5, half of 1 plus half of 0.1 is 0.55.
TEST(AudioVoices, DistanceFadesBlendedByTheSpatialBlend) {
    const struct {
        const char* what;
        AudioRolloffMode mode;
        float blend;
        float distance;
        float expected;
    } cases[] = {
        {"logarithmic, 10 m", AudioRolloffMode::Logarithmic, 1, 10, 0.1f},
        {"logarithmic, inside minDistance", AudioRolloffMode::Logarithmic, 1, 0.5f, 1},
        {"logarithmic, past maxDistance holds", AudioRolloffMode::Logarithmic, 1, 40, 0.05f},
        {"linear, halfway", AudioRolloffMode::Linear, 1, 10.5f, 0.5f},
        {"linear, at maxDistance", AudioRolloffMode::Linear, 1, 20, 0},
        {"2D ignores distance", AudioRolloffMode::Logarithmic, 0, 10, 1},
        {"half 3D", AudioRolloffMode::Logarithmic, 0.5f, 10, 0.55f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Context for each case leaves one source and one listener, as OnlyView needs.
        Context context;
        Ears(Vector3::zero());
        AudioSource* source = SpeakerAt(Vector3(0, 0, c.distance), Clip(1));
        source->SetRolloffMode(c.mode);
        source->SetMinDistance(1);
        source->SetMaxDistance(20);
        source->SetSpatialBlend(c.blend);
        source->Play();

        EXPECT_NEAR(OnlyView().gain, c.expected, 1e-5f);
    }
}

TEST(AudioVoices, VolumesMultiplyAndMuteSilencesWithoutStopping) {
    Context context;
    Ears(Vector3::zero());
    AudioSource* source = SpeakerAt(Vector3::zero(), Clip(1));
    source->SetVolume(0.5f);
    AudioListener::SetVolume(0.5f);
    source->Play();
    source->PlayOneShot(Clip(1, "shot"), 0.5f);
    source->PlayOneShot(Clip(1, "loud"), 9.0f);

    std::vector<VoiceView> views = AudioSystem::Get().BuildViews();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_FLOAT_EQ(views[0].gain, 0.25f);
    EXPECT_FLOAT_EQ(views[1].gain, 0.125f);
    // The limit applies to the product: 0.5 * 0.5 * 9 = 2.25 becomes 1. Had the factor 9 been
    // limited first, the gain would be 0.25.
    EXPECT_FLOAT_EQ(views[2].gain, 1.0f) << "kept within 0..1";
    EXPECT_NE(views[1].id, views[2].id);

    source->SetMute(true);
    views = AudioSystem::Get().BuildViews();
    // Muted sounds stay in the list at gain 0, so they keep running and can be heard again.
    ASSERT_EQ(views.size(), 3u);
    for (const VoiceView& view : views) {
        EXPECT_EQ(view.gain, 0.0f);
    }
}

TEST(AudioVoices, PositionsAreSeenFromTheListener) {
    Context context;
    // Turned to face +X: a sound on +X is straight ahead, one on +Z to the left.
    Ears(Vector3(0, 1, 0), Quaternion::Euler(0, 90, 0));
    SpeakerAt(Vector3(5, 1, 0), Clip(1))->Play();
    SpeakerAt(Vector3(0, 1, 3), Clip(1))->Play();

    const std::vector<VoiceView> views = AudioSystem::Get().BuildViews();

    ASSERT_EQ(views.size(), 2u);
    EXPECT_NEAR(Vector3::Distance(views[0].position, Vector3(0, 0, 5)), 0, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(views[1].position, Vector3(-3, 0, 0)), 0, 1e-4f);
}

TEST(AudioVoices, TheLastEnabledListenerIsHeardAndWithoutOneNothingIs) {
    Context context;
    SpeakerAt(Vector3(0, 0, 10), Clip(1))->Play();
    // The source is playing, but with no listener there is no voice to hand over.
    EXPECT_TRUE(AudioSystem::Get().BuildViews().empty());

    AudioListener* near = Ears(Vector3(0, 0, 9));
    AudioListener* far = Ears(Vector3(0, 0, -10));
    // Measured from the second listener the source is 10 - (-10) = 20 ahead, and from the first 10
    // - 9 = 1. Disabling the component and deactivating its object both take a listener out.
    EXPECT_NEAR(OnlyView().position.z, 20, 1e-4f);

    far->SetEnabled(false);
    EXPECT_NEAR(OnlyView().position.z, 1, 1e-4f);
    near->gameObject()->SetActive(false);
    EXPECT_TRUE(AudioSystem::Get().BuildViews().empty());
}

TEST(AudioVoices, HeldAndWaitingSounds) {
    Context context;
    Ears(Vector3::zero());
    AudioSource* held = SpeakerAt(Vector3::zero(), Clip(1));
    held->Play();
    held->Pause();
    SpeakerAt(Vector3::zero(), Clip(1))->PlayDelayed(1);

    EXPECT_TRUE(OnlyView().paused) << "a paused sound keeps its voice; a waiting one has none";
    held->UnPause();
    EXPECT_FALSE(OnlyView().paused);
    // The listener's pause holds the voice even though the source itself was just resumed.
    AudioListener::SetPause(true);
    EXPECT_TRUE(OnlyView().paused);
}

// The id tells whether a voice simply goes on or has to start anew. A step keeps it and moves the
// time on, while SetTime and Play each give a new one, even on the same source and clip.
TEST(AudioVoices, AJumpOrARestartIsANewVoice) {
    Context context;
    Ears(Vector3::zero());
    AudioSource* source = SpeakerAt(Vector3::zero(), Clip(1));
    source->Play();
    const std::uint64_t first = OnlyView().id;
    context.Step(0.1);
    EXPECT_EQ(OnlyView().id, first);
    EXPECT_NEAR(OnlyView().time, 0.1, 1e-6);

    source->SetTime(0.5f);
    const std::uint64_t jumped = OnlyView().id;
    source->Play();

    EXPECT_NE(jumped, first);
    EXPECT_NE(OnlyView().id, jumped);
    EXPECT_EQ(OnlyView().time, 0.0);
}

} // namespace
} // namespace engine
