// The save store: key names, value kinds, defaults, composite keys, records and the exit time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CoreGameplay/feedback/AudioSettings.h"
#include "CoreGameplay/save/PreferenceUtils.h"
#include "CoreGameplay/save/SaveManager.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "tests/support/log_capture.h"

namespace lumen {
namespace {

namespace fs = std::filesystem;
using S = SaveManager;

// A fresh data folder, a running engine over it with a save store in the scene, and the error
// lines logged meanwhile.
class SaveStoreTest : public testing::Test {
protected:
    // The test name and the process id make the path, so test processes running side by side do
    // not share a folder. Clearing it first matters because an earlier run that ended abruptly can
    // leave files under a reused process id, and stored keys would then break the tests that
    // expect a fresh store.
    static fs::path FreshFolder() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        fs::path dir = fs::path(testing::TempDir()) /
                       ("lumen-save-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir;
    }
    // An engine given no data folder keeps its preferences in a store that outlives it, so the
    // folder set here is what keeps one test's keys out of the next.
    static EngineOptions Options(const fs::path& dir) {
        EngineOptions o;
        o.dataDir = dir;
        return o;
    }

    // The members are built before this body runs, so the engine already exists when the object is
    // created in its scene.
    SaveStoreTest() {
        CreateObject("Save").AddComponent<SaveManager>();
    }
    // The overload taking an error code reports a failed removal through ec instead of throwing,
    // since an exception leaving a destructor would end the whole test run.
    ~SaveStoreTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Matches a fragment of any line logged so far, not just the latest. A test that checks
    // several inputs in a loop must clear errors before each one, or an earlier line would satisfy
    // a later check.
    bool LoggedError(std::string_view part) const {
        for (const auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

    // Declaration order matters from here down: the engine's options read dir, and errors refers
    // into captured, so each member must follow the one it uses.
    fs::path dir = FreshFolder();
    Engine engine{Options(dir)};
    support::LogCapture captured;
    // An alias, not a copy: clearing it empties the capture's own list, and lines captured later
    // show up in it.
    std::vector<std::string>& errors = captured.errors;
};

// Every plain property: the exact key it writes, its kind, and what a fresh store reads.
struct PropertyCase {
    // Spelled out by hand instead of taken from the store's code, so a renamed key fails the test;
    // players' existing saves are found by this exact text.
    const char* key;
    PreferenceStore::Kind kind;
    // A double holds every 32-bit integer and every float exactly, so one type serves both kinds
    // without rounding.
    double freshValue;
    std::function<double()> read;
    std::function<void(double)> write;
};

// Wraps an integer getter and setter in the double-based signature of the table. The cast cuts the
// fraction off, so writing 7.5 stores 7. Both callables are captured by value because the lambdas
// outlive this call.
template <class Get, class Set>
PropertyCase Int(const char* key, double fresh, Get get, Set set) {
    return {key, PreferenceStore::Kind::Int, fresh, [get] { return double(get()); },
            [set](double v) { set(int32_t(v)); }};
}
// The float counterpart passes the fraction through, and its fresh value is fixed at 0, so a float
// property with another default would need a parameter for it.
template <class Get, class Set>
PropertyCase Float(const char* key, Get get, Set set) {
    return {key, PreferenceStore::Kind::Float, 0.0, [get] { return double(get()); },
            [set](double v) { set(float(v)); }};
}

// The table to extend when a plain property is added. Two rows are not 0 when fresh, HeartsCount
// with 5 and HapticsEnabled with 1, which shows that a default comes from the getter and not from
// a missing integer reading as 0.
std::vector<PropertyCase> Properties() {
    return {
        Int("LevelProgress", 0, S::LevelProgress, S::SetLevelProgress),
        Int("CurrentLevel", 0, S::CurrentLevel, S::SetCurrentLevel),
        Int("UnloackedLevel", 0, S::UnlockedLevel, S::SetUnlockedLevel),
        Int("LevelWinStreak", 0, S::LevelWinStreak, S::SetLevelWinStreak),
        Int("StarsCount", 0, S::Stars, S::SetStars),
        Int("HighScore", 0, S::HighScore, S::SetHighScore),
        Int("HeartsCount", 5, S::Hearts, S::SetHearts),
        Int("HapticsEnabled", 1, S::HapticsOn, S::SetHapticsOn),
        Int("MainMenuPageIndex", 0, S::MainMenuPageIndex, S::SetMainMenuPageIndex),
        Int("Score", 0, S::Score, S::SetScore),
        Float("Xp", S::XP, S::SetXP),
        Int("Target", 0, S::Target, S::SetTarget),
        Int("Eatable", 0, S::Eatables, S::SetEatables),
        Float("TotalGameTime", S::TotalGameTime, S::SetTotalGameTime),
        Int("ReviewIntervalIndex", 0, S::ReviewIntervalIndex, S::SetReviewIntervalIndex),
        Int("QualityLevel", 0, S::QualityLevel, S::SetQualityLevel),
        Int("DisplayLevel", 0, S::LevelDisplay, S::SetLevelDisplay),
    };
}

TEST_F(SaveStoreTest, EachPropertyReadsItsDefaultWhenFreshAndWritesItsOwnKey) {
    ASSERT_EQ(SaveManager::Instance(), FindObjectOfType<SaveManager>());
    for (const PropertyCase& c : Properties()) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.read(), c.freshValue);
        EXPECT_FALSE(Prefs().HasKey(c.key)) << "a read must not write";
        // One value tells the kinds apart: an integer property must hold 7 and a float one 7.5.
        // Neither equals a default in the table (0, 1 or 5), so a write that went nowhere cannot
        // pass as a success.
        c.write(7.5);
        const double stored = c.kind == PreferenceStore::Kind::Int ? double(Prefs().GetInt(c.key))
                                                                   : double(Prefs().GetFloat(c.key));
        EXPECT_EQ(stored, c.kind == PreferenceStore::Kind::Int ? 7.0 : 7.5);
        EXPECT_EQ(c.read(), stored);
    }
    // Only the keys above were written.
    EXPECT_EQ(Prefs().Entries().size(), Properties().size());
}

// A store edited by hand or damaged can hold any 32-bit value; what the game reads is the
// nearest value that means something, so a win added to it cannot overflow (the sanitizer
// build aborts on signed overflow).
TEST_F(SaveStoreTest, CountersAndLevelsReadOutOfRangeAreClampedToWhatTheyMean) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    // The lower bound depends on the key: -1 in LevelProgress and -3 in LevelWinStreak read as 0,
    // while CurrentLevel keeps -1 as a meaningful value and raises only what lies below it.
    struct Case {
        const char* key;
        int32_t stored;
        std::function<int32_t()> read;
        int32_t expect;
    } cases[] = {
        {"StarsCount", kMax, S::Stars, S::k_MaxCount},
        {"StarsCount", kMin, S::Stars, 0},
        {"HighScore", kMax, S::HighScore, S::k_MaxCount},
        {"LevelWinStreak", kMax, S::LevelWinStreak, S::k_MaxCount},
        {"LevelWinStreak", -3, S::LevelWinStreak, 0},
        {"LevelProgress", kMax, S::LevelProgress, S::k_MaxLevelIndex},
        {"LevelProgress", -1, S::LevelProgress, 0},
        {"UnloackedLevel", kMax, S::UnlockedLevel, S::k_MaxLevelIndex},
        {"CurrentLevel", kMax, S::CurrentLevel, S::k_MaxLevelIndex},
        {"CurrentLevel", -1, S::CurrentLevel, -1},  // the endless run
        {"CurrentLevel", kMin, S::CurrentLevel, -1},
        {"LevelStars3", kMax, [] { return S::LoadStarCount(3); }, 3},
        {"LevelStars3", -5, [] { return S::LoadStarCount(3); }, 0},
        {"StarsCount", 12, S::Stars, 12},  // in range: as stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        // Written straight to the preferences, past the SaveManager setters, so the clamping seen
        // below must come from the getter.
        Prefs().SetInt(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expect);
        EXPECT_EQ(Prefs().GetInt(c.key), c.stored) << "reading repairs nothing behind the player's back";
    }
    // A star count stored far too high still lets a real best of 3 be recorded.
    Prefs().SetInt("LevelStars6", kMax);
    // The stored maximum counts as 3 when read, so saving 2 is no improvement and the best stays
    // at 3.
    S::SaveStarCount(6, 2);
    EXPECT_EQ(S::LoadStarCount(6), 3);
}

TEST_F(SaveStoreTest, FreshStoreFlagsAndRecords) {
    EXPECT_FALSE(S::NoAds());
    EXPECT_FALSE(S::IsQualityLevelSaved());
    EXPECT_EQ(S::LoadStarCount(0), 0);
    EXPECT_EQ(S::LoadStarCount(-1), 0);
    // Compares the whole record with a default-built one; the lines after it pin down what those
    // defaults are.
    EXPECT_EQ(S::LoadAudioSettings(), AudioSettings{});
    const AudioSettings d = S::LoadAudioSettings();
    EXPECT_TRUE(d.EnableMusic && d.EnableSfx);
    EXPECT_FLOAT_EQ(d.MasterVolume, 0.8f);
    EXPECT_FLOAT_EQ(d.SfxVolume, 0.8f);
    EXPECT_FLOAT_EQ(d.MusicVolume, 0.8f);
    EXPECT_EQ(S::GameOfflineTime(), 0.0);
    // Every getter called above must have left the store empty: reading a default does not save
    // it.
    EXPECT_TRUE(Prefs().Entries().empty());
    // 0 is also what an unsaved quality level reads as, so only the presence of the key can tell
    // the two apart.
    S::SetQualityLevel(0);
    EXPECT_TRUE(S::IsQualityLevelSaved()) << "saved means present, even as 0";
}

TEST_F(SaveStoreTest, CompositeKeysAreDecimalConcatenations) {
    struct Case {
        std::function<void()> write;
        const char* key;
        int32_t stored;
        std::function<int32_t()> read;
    } cases[] = {
        {[] { S::SaveStarCount(0, 2); }, "LevelStars0", 2, [] { return S::LoadStarCount(0); }},
        {[] { S::SaveStarCount(12, 3); }, "LevelStars12", 3, [] { return S::LoadStarCount(12); }},
        {[] { S::SaveStarCount(-1, 1); }, "LevelStars-1", 1, [] { return S::LoadStarCount(-1); }},
        {[] { S::SetPageIndex(2, 4); }, "PageIndex_2", 4, [] { return S::GetPageIndex(2); }},
        {[] { S::SetUnlockButtonIndex(1, 3); }, "UnlockButton_1_3", 1,
         [] { return int32_t(S::GetUnlockButtonIndex(1, 3)); }},
    };
    // The cases share one store and nothing is removed between them, so the aliasing checks after
    // the loop run against the keys written here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.write();
        ASSERT_TRUE(Prefs().HasKey(c.key));
        EXPECT_EQ(Prefs().GetInt(c.key), c.stored);
        EXPECT_EQ(c.read(), c.stored);
    }
    // Only levels 0, 12 and -1 were saved, so a nonzero answer for level 1 would mean its key had
    // matched a longer one.
    EXPECT_EQ(S::LoadStarCount(1), 0) << "LevelStars1 must not alias LevelStars12";
    EXPECT_FALSE(S::GetUnlockButtonIndex(13, 0)) << "UnlockButton_13_0 vs UnlockButton_1_3";
    // The setter stores 1, so a different nonzero value has to be put in directly.
    Prefs().SetInt("UnlockButton_1_4", 5);
    EXPECT_TRUE(S::GetUnlockButtonIndex(1, 4)) << "any value other than 0 is unlocked";
}

TEST_F(SaveStoreTest, StarCountsNeverGoDown) {
    struct Step {
        int32_t save;
        int32_t expect;
    } steps[] = {{3, 3}, {2, 3}, {0, 3}, {-1, 3}};
    // All steps save to the same level, so the 3 from the first step is the best that 2, 0 and -1
    // then fail to lower.
    for (const Step& s : steps) {
        S::SaveStarCount(4, s.save);
        EXPECT_EQ(S::LoadStarCount(4), s.expect) << "after saving " << s.save;
    }
    S::SaveStarCount(5, 0);
    EXPECT_FALSE(Prefs().HasKey("LevelStars5")) << "0 over an absent 0 is not an improvement";
}

TEST_F(SaveStoreTest, NoAdsIsThePresenceOfItsKey) {
    const std::string key = "com.quorla.Lumen-Drift.NoAds";
    S::SetNoAds(true);
    EXPECT_EQ(Prefs().GetInt(key), 1);
    EXPECT_TRUE(S::NoAds());
    // Overwrites the 1 with 0 while the key stays, which separates a check for presence from a
    // check of the value.
    Prefs().SetInt(key, 0);
    EXPECT_TRUE(S::NoAds()) << "presence, not value";
    S::SetNoAds(false);
    EXPECT_FALSE(Prefs().HasKey(key));
    EXPECT_FALSE(S::NoAds());
    S::SetNoAds(false);  // reverting twice is harmless
    EXPECT_FALSE(Prefs().HasKey(key));
}

TEST_F(SaveStoreTest, HeartsAndHapticsReturnTheStoredValueVerbatim) {
    S::SetHearts(0);
    EXPECT_EQ(S::Hearts(), 0) << "a stored 0 is not the default 5";
    // Haptics is kept as an integer, and 2 comes back as 2 instead of being reduced to 1 as a
    // boolean would be.
    S::SetHapticsOn(2);
    EXPECT_EQ(S::HapticsOn(), 2);
}

Application::LocalDateTime At(int y, int mo, int d, int h, int mi, int s, int ms) {
    return {y, mo, d, h, mi, s, ms};
}

TEST_F(SaveStoreTest, OfflineTimeIsNowMinusTheStoredExitTime) {
    // The first case crosses a minute with milliseconds: from 07:08:09.010 to 07:09:39.510 is 90.5
    // seconds. The last one shows that a clock set back gives a negative time, not 0, so callers
    // must expect values below zero.
    struct Case {
        Application::LocalDateTime exit, now;
        double seconds;
    } cases[] = {
        {At(2024, 3, 5, 7, 8, 9, 10), At(2024, 3, 5, 7, 9, 39, 510), 90.5},
        {At(2023, 12, 31, 23, 59, 50, 0), At(2024, 1, 1, 0, 0, 20, 0), 30.0},   // over a year end
        {At(2024, 2, 28, 12, 0, 0, 0), At(2024, 3, 1, 12, 0, 0, 0), 2 * 86400.0},  // leap day
        {At(2024, 3, 5, 8, 0, 0, 0), At(2024, 3, 5, 7, 0, 0, 0), -3600.0},    // clock went back
    };
    for (const Case& c : cases) {
        Application::SetClock([&] { return c.exit; });
        S::SetGameExitTime(Application::Now());
        Application::SetClock([&] { return c.now; });
        // The tolerance is one millisecond, the finest step the stored text can express.
        EXPECT_NEAR(S::GameOfflineTime(), c.seconds, 1e-3) << S::FormatDateTime(c.exit);
    }
    // The installed lambda refers to an element of the local cases array, so the clock is reset
    // before that array goes out of scope.
    Application::SetClock({});
    // The exit time of the last case is still stored, which fixes the text format: zero-padded
    // fields, a T between date and time, and three digits of milliseconds.
    EXPECT_EQ(Prefs().GetString("GameExitTime"), "2024-03-05T08:00:00.000");
    EXPECT_TRUE(errors.empty());
}

TEST_F(SaveStoreTest, AnUnparsableExitTimeReadsAsAbsentWithAnError) {
    // Some entries have the right shape but an impossible value, such as month 13 or hour 24, so
    // matching the pattern is not enough. The last one fills the four characters of the year with
    // a sign and three digits, which a lenient number parser would accept.
    const char* bad[] = {
        "",
        "3/5/2024 7:08:09 AM",          // a culture's general format
        "2024-03-05 07:08:09.010",      // no T
        "2024-13-05T07:08:09.010",      // month 13
        "2023-02-29T07:08:09.010",      // not a leap year
        "2024-03-05T24:00:00.000",
        "2024-03-05T07:08:09.010Z",     // trailing text
        "+024-03-05T07:08:09.010",
    };
    for (const char* text : bad) {
        errors.clear();
        Prefs().SetString("GameExitTime", text);
        EXPECT_EQ(S::GameOfflineTime(), 0.0) << text;
        EXPECT_TRUE(LoggedError("GameExitTime")) << text;
    }
    Prefs().SetInt("GameExitTime", 5);  // wrong kind altogether
    EXPECT_EQ(S::GameOfflineTime(), 0.0);
}

TEST_F(SaveStoreTest, AudioSettingsAreStoredAsJsonInDeclarationOrder) {
    AudioSettings s;
    s.EnableMusic = false;
    s.MasterVolume = 0.3f;  // not exact in binary: stored as the float's shortest text
    s.SfxVolume = 0.25f;
    s.MusicVolume = 0.7f;
    S::SaveAudioSettings(s);
    // Compared as exact text, so both the member order and the number format are fixed. Widening
    // 0.3f to a double before printing would give 0.30000001192092896 instead of 0.3.
    EXPECT_EQ(Prefs().GetString("AudioSettings"),
              R"({"EnableMusic":false,"EnableSfx":true,"MasterVolume":0.3,"SfxVolume":0.25,"MusicVolume":0.7})");
    EXPECT_EQ(S::LoadAudioSettings(), s);
    PreferenceUtils::Clear("AudioSettings");
    EXPECT_FALSE(Prefs().HasKey("AudioSettings"));
    EXPECT_EQ(S::LoadAudioSettings(), AudioSettings{});
}

TEST_F(SaveStoreTest, AnUnreadableRecordReadsAsANewOneWithAnError) {
    // In the last record EnableMusic is readable and false, and only SfxVolume has the wrong kind.
    // The result must still equal a default record with music on, so one bad member discards the
    // whole record instead of leaving it half applied.
    const char* bad[] = {"not json", "[true, true, 0.8, 0.8, 0.8]", R"({"EnableMusic":"no"})",
                         R"({"EnableMusic":false,"SfxVolume":"loud"})"};
    for (const char* text : bad) {
        errors.clear();
        Prefs().SetString("AudioSettings", text);
        EXPECT_EQ(S::LoadAudioSettings(), AudioSettings{}) << text;
        EXPECT_TRUE(LoggedError("AudioSettings")) << text;
    }
    // A record saved before a member existed keeps that member's default.
    errors.clear();
    // Missing members are not an error, unlike members of the wrong kind: the two present here are
    // taken and the other three keep their defaults.
    Prefs().SetString("AudioSettings", R"({"EnableMusic":false,"MusicVolume":0.5})");
    AudioSettings expect;
    expect.EnableMusic = false;
    expect.MusicVolume = 0.5f;
    EXPECT_EQ(S::LoadAudioSettings(), expect);
    EXPECT_TRUE(errors.empty());
}

// A volume stored outside 0..1 (even beyond a float) is clamped; the music-off choice beside it
// survives, and the record written back is one the next start reads.
TEST_F(SaveStoreTest, AnOutOfRangeVolumeIsClampedAndTheRestOfTheRecordKept) {
    // 1e39 lies beyond the largest float, about 3.4e38, yet fits a double, so it must come out as
    // 1 and not as infinity or a read error. The third record also leaves out two volumes, which
    // read as the default 0.8.
    struct Case {
        const char* stored;
        float master, sfx, music;
    } cases[] = {
        {R"({"EnableMusic":false,"EnableSfx":true,"MasterVolume":1e39,"SfxVolume":0.8,"MusicVolume":0.8})", 1, 0.8f, 0.8f},
        {R"({"EnableMusic":false,"EnableSfx":true,"MasterVolume":-2,"SfxVolume":1e300,"MusicVolume":-1e39})", 0, 1, 0},
        {R"({"EnableMusic":false,"MusicVolume":1.5})", 0.8f, 0.8f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        errors.clear();
        Prefs().SetString("AudioSettings", c.stored);
        const AudioSettings got = S::LoadAudioSettings();
        EXPECT_FALSE(got.EnableMusic) << "the player's music-off choice is kept";
        EXPECT_FLOAT_EQ(got.MasterVolume, c.master);
        EXPECT_FLOAT_EQ(got.SfxVolume, c.sfx);
        EXPECT_FLOAT_EQ(got.MusicVolume, c.music);
        EXPECT_TRUE(errors.empty());
        S::SaveAudioSettings(got);
        // JSON has no form for infinity or NaN, and writers often put null in their place; such a
        // member would not read back as a number.
        EXPECT_EQ(Prefs().GetString("AudioSettings").find("null"), std::string::npos);
        EXPECT_EQ(S::LoadAudioSettings(), got);
    }
    // Even a value that never came from the store is written as a number.
    AudioSettings odd;
    // Set directly on the struct, so no clamping on load has touched it before the save.
    odd.MasterVolume = std::numeric_limits<float>::infinity();
    S::SaveAudioSettings(odd);
    EXPECT_FLOAT_EQ(S::LoadAudioSettings().MasterVolume, 1.0f);
}

TEST_F(SaveStoreTest, InstanceIsTheLastCreatedUntilItsMemoryGoes) {
    SaveManager* first = SaveManager::Instance();
    ASSERT_NE(first, nullptr);
    SceneObject& second = CreateObject("Save 2");
    SaveManager& two = second.AddComponent<SaveManager>();
    EXPECT_EQ(SaveManager::Instance(), &two) << "a second one replaces the first, no destruction";
    EXPECT_TRUE(first->IsAlive());
    // Destruction is deferred: the object is only marked here, and the next frame completes it,
    // which is why the pointer is compared before and after engine.Frame().
    Destroy(second);
    EXPECT_EQ(SaveManager::Instance(), &two) << "still there for the rest of the teardown frame";
    engine.Frame();
    // The first manager was never destroyed and still sits in the scene, yet it does not become
    // the instance again. Code that runs after the latest manager is gone has to handle null.
    EXPECT_EQ(SaveManager::Instance(), nullptr) << "never searched for";
}

}  // namespace
}  // namespace lumen
