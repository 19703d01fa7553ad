// The mix of the shipped sounds as the player hears it: each sound played alone through the
// mixer into SDL's disk audio driver, and the loudest 50 ms of the recording measured. The table
// is the one the README lists; the goal cheer must stay the loudest moment. The music's duck is
// measured the same way: a duck takes the running loop down and it comes back after. With the sound
// switched off the recording stays silent, loops and music started then included.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/MixerAudio.h"
#include "tests/support/TempPath.h"

namespace strike::test {
namespace {

constexpr int RATE = 44100;  // the mixer's device rate
constexpr int CHANNELS = 2;

/// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old) setenv(m_name, m_old->c_str(), 1);
        else unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

/// A mixer writing into a raw file of 16-bit stereo frames, faster than real time.
class DiskMixer {
public:
    explicit DiskMixer(const std::string& name, engine::MixerAudio::Loading loading = engine::MixerAudio::Loading::Now)
        : m_path(TempPath("mix_" + name + ".raw")),
          m_driver("SDL_AUDIODRIVER", "disk"),
          m_file("SDL_DISKAUDIOFILE", m_path),
          m_delay("SDL_DISKAUDIODELAY", "2") {
        m_mixer.emplace(std::string(STRIKE_CONTENT_DIR) + "/sounds", loading);
    }
    ~DiskMixer() { std::filesystem::remove(m_path); }
    engine::MixerAudio& audio() { return *m_mixer; }
    bool ok() const { return m_mixer->ok(); }

    /// Waits until every one-shot has finished (the music channel is left alone) and the driver
    /// has written what was mixed: a channel stops playing when its last samples are mixed into a
    /// device buffer, which the driver writes out only after that (on a loaded machine, later).
    void WaitQuiet() {
        for (int i = 0; i < 4000; ++i) {
            bool playing = false;
            for (int c = 1; c < Mix_AllocateChannels(-1); ++c) playing = playing || Mix_Playing(c);
            if (!playing) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        WaitFrames(RATE / 10);
    }
    /// Frames written so far.
    std::int64_t Frames() const {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(m_path, ec);
        return ec ? 0 : static_cast<std::int64_t>(bytes / (sizeof(std::int16_t) * CHANNELS));
    }
    /// Waits until the driver has written `frames` more; the bound is far above the time it takes
    /// on a loaded machine (the driver writes faster than real time when it gets the processor).
    void WaitFrames(std::int64_t frames) {
        const std::int64_t until = Frames() + frames;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (Frames() < until && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    /// Closes the device and reads the recording (left channel, -1..1).
    std::vector<float> Finish() {
        m_mixer.reset();
        std::ifstream in(m_path, std::ios::binary);
        std::vector<float> left;
        std::int16_t frame[CHANNELS];
        while (in.read(reinterpret_cast<char*>(frame), sizeof(frame))) left.push_back(static_cast<float>(frame[0]) / 32768.0f);
        return left;
    }

private:
    std::string m_path;
    ScopedEnv m_driver, m_file, m_delay;
    std::optional<engine::MixerAudio> m_mixer;
};

/// Level of samples [from, to) at its loudest 50 ms, dBFS (-120 for silence).
double LoudestDb(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    const size_t k = RATE / 20;
    if (to <= from + k) return -120.0;
    double acc = 0.0, best = 0.0;
    for (size_t i = from; i < to; ++i) {
        acc += static_cast<double>(x[i]) * x[i];
        if (i >= from + k) acc -= static_cast<double>(x[i - k]) * x[i - k];
        best = std::max(best, acc);
    }
    return best > 0.0 ? 10.0 * std::log10(best / static_cast<double>(k)) : -120.0;
}

struct Level {
    const char* sound;
    double db;
};
// The mix, loudest 50 ms of each sound at full effects level (the README's table).
constexpr Level LEVELS[] = {
    {"goal", -5.0},          {"fanfare", -9.0},  {"whistle_start", -11.0}, {"whistle_end", -11.0},
    {"knock", -12.0},        {"kick", -13.0},    {"post", -14.0},          {"star_1", -14.0},
    {"star_2", -14.0},       {"star_3", -13.0},  {"locked", -15.0},        {"receive", -16.0},
    {"retry", -16.0},        {"crowd", -21.0},   {"tap", -25.0},
};
constexpr double TOLERANCE_DB = 1.5;

TEST(MixLevels, EverySoundPlaysAtItsLevelAndTheGoalCheerIsTheLoudest) {
    double loudest = -120.0;
    const char* loudestName = "";
    for (const Level& level : LEVELS) {
        DiskMixer mixer(level.sound);
        if (!mixer.ok()) GTEST_SKIP() << "SDL's disk audio driver is not available";
        const bool loop = std::string(level.sound) == "crowd";
        if (loop) {
            mixer.audio().PlayLoop(level.sound);
            mixer.WaitFrames(RATE);
        } else {
            mixer.audio().Play(level.sound);
            mixer.WaitQuiet();
        }
        const std::vector<float> recording = mixer.Finish();
        const double db = LoudestDb(recording);
        EXPECT_NEAR(db, level.db, TOLERANCE_DB) << level.sound;
        if (db > loudest) {
            loudest = db;
            loudestName = level.sound;
        }
    }
    EXPECT_STREQ(loudestName, "goal");
}

// The program decodes its sounds on a thread while the first frames go on: the same sounds at the
// same levels once they are in, and a mixer closed before they are in frees them (the leak check).
TEST(MixLevels, SoundsLoadedInTheBackgroundPlayAtTheirLevels) {
    {
        DiskMixer closedEarly("closed_early", engine::MixerAudio::Loading::InBackground);
        if (!closedEarly.ok()) GTEST_SKIP() << "SDL's disk audio driver is not available";
    }
    int loadedNow = 0;
    {
        DiskMixer now("count");
        loadedNow = now.audio().soundCount();
    }
    for (const Level& level : LEVELS) {
        if (std::string(level.sound) == "crowd") continue;  // a loop: measured above
        DiskMixer mixer(level.sound, engine::MixerAudio::Loading::InBackground);
        for (int i = 0; i < 10000 && !mixer.audio().soundsLoaded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(mixer.audio().soundsLoaded()) << "the sounds were not in after 10 s";
        EXPECT_EQ(mixer.audio().soundCount(), loadedNow);
        mixer.audio().Play(level.sound);
        mixer.WaitQuiet();
        EXPECT_NEAR(LoudestDb(mixer.Finish()), level.db, TOLERANCE_DB) << level.sound;
    }
}

TEST(MixLevels, TheEffectsLevelScalesEverySound) {
    DiskMixer mixer("effects_half");
    if (!mixer.ok()) GTEST_SKIP() << "SDL's disk audio driver is not available";
    mixer.audio().SetVolumes(1.0f, 0.5f);
    mixer.audio().Play("kick");
    mixer.WaitQuiet();
    EXPECT_NEAR(LoudestDb(mixer.Finish()), -13.0 - 6.0, TOLERANCE_DB);
}

TEST(MixLevels, SwitchedOffNothingSoundsNotEvenALoopStartedThen) {
    DiskMixer mixer("muted");
    if (!mixer.ok()) GTEST_SKIP() << "SDL's disk audio driver is not available";
    mixer.audio().SetMuted(true);
    mixer.audio().PlayMusic("music_play");
    mixer.audio().PlayLoop("crowd");
    mixer.audio().Play("kick");
    mixer.WaitFrames(RATE / 2);
    EXPECT_EQ(LoudestDb(mixer.Finish()), -120.0) << "a sound was heard with the sound switched off";
}

/// Length of a music loop in device frames (the file's samples at the device rate).
std::int64_t LoopFrames(const char* music) {
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    const std::string path = std::string(STRIKE_CONTENT_DIR) + "/sounds/" + music + ".wav";
    if (!SDL_LoadWAV(path.c_str(), &format, &buffer, &bytes)) return 0;
    SDL_FreeWAV(buffer);
    const std::int64_t samples = bytes / (SDL_AUDIO_BITSIZE(format.format) / 8) / format.channels;
    return samples * RATE / format.freq;
}

TEST(MixLevels, MusicLoopsAtItsLevelAndADuckTakesItDownAndLetsItBackUp) {
    struct Case {
        const char* music;
        double db;
    };
    for (const Case& c : {Case{"music_menu", -19.0}, Case{"music_play", -18.0}}) {
        const std::int64_t loop = LoopFrames(c.music);
        ASSERT_GT(loop, RATE) << c.music;
        DiskMixer mixer(c.music);
        if (!mixer.ok()) GTEST_SKIP() << "SDL's disk audio driver is not available";
        mixer.audio().PlayMusic(c.music);
        // The mixer's fade-in runs on the wall clock, which the disk driver outpaces.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const std::int64_t start = mixer.Frames();
        mixer.WaitFrames(loop + RATE / 2);
        const std::int64_t duckAt = mixer.Frames();
        mixer.audio().DuckMusic(1.0f);
        mixer.WaitFrames(RATE * 5 / 2);
        const std::vector<float> x = mixer.Finish();
        ASSERT_GT(static_cast<std::int64_t>(x.size()), duckAt + RATE * 5 / 2) << c.music;
        const auto at = [&](double seconds, std::int64_t back = 0) {
            return static_cast<size_t>(duckAt + static_cast<std::int64_t>(seconds * RATE) - back);
        };
        // The same passage of the music one loop earlier, undisturbed, is the reference.
        const double whole = LoudestDb(x, static_cast<size_t>(start), static_cast<size_t>(duckAt));
        const double ducked = LoudestDb(x, at(0.2), at(0.9)) - LoudestDb(x, at(0.2, loop), at(0.9, loop));
        const double after = LoudestDb(x, at(1.7), at(2.3)) - LoudestDb(x, at(1.7, loop), at(2.3, loop));
        EXPECT_NEAR(whole, c.db, TOLERANCE_DB) << c.music;
        EXPECT_NEAR(ducked, engine::Audio::DUCK_DB, TOLERANCE_DB) << c.music << ": the duck did not lower the music";
        EXPECT_NEAR(after, 0.0, 1.0) << c.music << ": the music did not come back after the duck";
    }
}

}  // namespace
}  // namespace strike::test
