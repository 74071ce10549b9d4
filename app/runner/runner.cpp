#include "app/runner/runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/runner/command_line.h"
#include "content/game_start.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/data_folder_lock.h"
#include "platform/engine.h"
#include "platform/input/pointer_script.h"
#include "platform/input_system.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/printable.h"
#include "platform/sandbox/sandbox.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "platform/time.h"

namespace lumen::app {

namespace {

const char* KindName(PreferenceStore::Kind k) {
    switch (k) {
        case PreferenceStore::Kind::Int: return "int";
        case PreferenceStore::Kind::Float: return "float";
        case PreferenceStore::Kind::String: return "string";
    }
    return "?";
}

int DumpPrefs(const std::filesystem::path& dataDir) {
    const auto file = dataDir / "prefs.sqlite3";
    if (!std::filesystem::exists(file)) {
        std::fprintf(stderr, "lumen-drift: no preference store in --data-dir %s\n", PrintableText(dataDir.string(), 200).c_str());
        return 2;
    }
    // Listing must never change the store: a damaged or newer one is reported, not replaced.
    std::string error;
    const std::unique_ptr<PreferenceStore> store = PreferenceStore::OpenReadOnly(file, error);
    if (!store) {
        std::fprintf(stderr, "lumen-drift: --dump-prefs: %s cannot be read: %s\n", PrintableText(file.string(), 200).c_str(),
                     PrintableText(error, 200).c_str());
        return 2;
    }
    // Keys and values are escaped, so that a tab, newline or NUL in a stored text can neither
    // split a line nor hide the rest of it. A row that does not read as a value is listed too,
    // with "?" for its kind and what it holds.
    size_t undecoded = 0;
    for (const PreferenceStore::Row& row : store->Rows()) {
        const PreferenceStore::Entry& e = row.entry;
        std::printf("%s\t%s\t%s\n", EscapedText(e.key).c_str(), row.decoded ? KindName(e.kind) : "?", EscapedText(e.value).c_str());
        undecoded += row.decoded ? 0 : 1;
    }
    if (undecoded > 0)
        std::fprintf(stderr, "lumen-drift: --dump-prefs: %zu row%s could not be decoded (kind \"?\")\n", undecoded,
                     undecoded == 1 ? "" : "s");
    return 0;
}

}  // namespace

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "lumen-drift: %s\n", parsed.error.c_str());
        return 2;
    }
    const CommandLine& cmd = parsed.line;
    if (cmd.help) {
        std::puts(Usage().c_str());
        return 0;
    }
    if (cmd.headless) {
        // No display, no sound card: SDL's offscreen video with the software renderer, and
        // the dummy audio driver. Explicit settings in the environment win.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
    }
    std::string dataDir = cmd.dataDir.empty() ? Application::DefaultDataDir() : cmd.dataDir;
    if (cmd.dumpPrefs) return DumpPrefs(dataDir);
    // Held until the process ends: a second game on the same folder would write its settings
    // over this one's and interleave progress with it.
    std::unique_ptr<DataFolderLock> folderLock;
    if (!dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        if (ec) {
            std::fprintf(stderr, "lumen-drift: cannot create --data-dir %s: %s\n", PrintableText(dataDir, 200).c_str(),
                         ec.message().c_str());
            return 2;
        }
        DataFolderLock::Outcome outcome;
        std::string lockError;
        folderLock = DataFolderLock::Take(dataDir, outcome, lockError);
        if (outcome == DataFolderLock::Outcome::HeldElsewhere) {
            std::fprintf(stderr, "lumen-drift: another game is running on the data folder %s\n",
                         PrintableText(dataDir, 200).c_str());
            return 2;
        }
        // A folder where no lock file can be made cannot keep a store either: the game plays on
        // with its preferences in memory, as the store says.
        if (!folderLock) log::Error("Cannot lock the data folder ", PrintableText(dataDir, 200), " (", lockError, ")");
    }

    // A run that ends before a screenshot or scripted event is due would skip it silently.
    const bool bounded = cmd.headless || cmd.secondsGiven;
    constexpr double kSlack = Time::kReachedSlack;  // as the frame clock matches times
    for (const Screenshot& shot : cmd.screenshots) {
        if (bounded && shot.gameTime > cmd.seconds + kSlack) {
            std::fprintf(stderr, "lumen-drift: --screenshot %s: at %g s, after the run ends at %g s (--seconds)\n",
                         PrintableText(shot.file, 200).c_str(), shot.gameTime, cmd.seconds);
            return 2;
        }
    }

    // Read the script before anything starts: a bad one ends the run with exit code 2.
    PointerScript script;
    if (!cmd.script.empty()) {
        ScriptParseResult parsed = LoadPointerScript(cmd.script);
        if (!parsed.ok()) {
            std::fprintf(stderr, "lumen-drift: %s\n", parsed.error.c_str());
            return 2;
        }
        script = std::move(parsed.script);
        for (size_t i = 0; bounded && i < script.events.size(); ++i) {
            if (script.events[i].t > cmd.seconds + kSlack) {
                std::fprintf(stderr, "lumen-drift: pointer script %s: event %zu at t = %g s comes after the run ends at %g s (--seconds)\n",
                             PrintableText(cmd.script, 200).c_str(), i, script.events[i].t, cmd.seconds);
                return 2;
            }
        }
    }

    // The stand-in SDKs' configuration: a bad file or setting ends the run like a bad argument.
    const bool explicitConfig = !cmd.sandboxConfig.empty();
    const std::filesystem::path sandboxFile =
        explicitConfig ? std::filesystem::path(cmd.sandboxConfig)
                       : (dataDir.empty() ? std::filesystem::path() : std::filesystem::path(dataDir) / "sandbox.json");
    sandbox::ConfigResult sandboxConfig = sandbox::LoadConfig(sandboxFile, explicitConfig, cmd.sandboxSettings);
    if (!sandboxConfig.ok()) {
        std::fprintf(stderr, "lumen-drift: %s\n", sandboxConfig.error.c_str());
        return 2;
    }

    log::SetTraceEnabled(cmd.trace);
    EngineOptions options;
    options.headless = cmd.headless;
    options.fixedFrameSeconds = cmd.headless ? 1.0 / 60.0 : 0.0;
    options.dataDir = dataDir;
    // Nothing reads the store before the game starts: it opens while the window is made.
    options.openStoreAhead = true;
    if (!cmd.assetsDir.empty()) {
        options.assetsDir = cmd.assetsDir;
        AudioClip::SetAssetsDir(cmd.assetsDir);
    }
    // On the heap: where the frame loop outlives this function, the engine is handed over.
    auto owned = std::make_unique<Engine>(options);
    Engine& engine = *owned;
    sandbox::Configure(sandboxConfig.config);
    content::GameStart start{cmd.headless, cmd.level, cmd.shot, cmd.release, cmd.seed};
    content::PrepareStart(start);

    // Systems in frame order: the window pumps events into the input queue, which is sampled
    // next; the UI routes the sampled pointer before Update.
    VideoOptions video;
    video.headless = cmd.headless;
    VideoSystem& screen = engine.AddSystem<VideoSystem>(video);
    // After the graphics driver's own start, which makes and drops many large blocks: mapping
    // each of them on its own cost the first frame about 3 ms.
    Application::SettleAllocator();
    InputSystem::Get();
    UISystem::Get();
    AudioClip::SetMissingFilesArriveLater(SoundFilesArriveLater());
    audio::Open();
    if (!cmd.script.empty()) InputSystem::Get().PlayScript(std::move(script));
    for (const Screenshot& shot : cmd.screenshots) screen.RequestScreenshot(shot.gameTime, shot.file);

    if (!content::StartGame(start)) {
        engine.Shutdown();
        audio::SilenceForExit();
        return 2;
    }

    if (cmd.headless) engine.RunFor(cmd.seconds);
    else {
        if (FrameLoopOutlivesCaller()) {
            (void)owned.release();  // lives as long as the page
            RunWindowed(engine);
            return 0;
        }
        RunWindowed(engine, cmd.secondsGiven ? std::optional<double>(cmd.seconds) : std::nullopt);
    }
    const size_t failedShots = screen.failedScreenshots();
    const std::string scriptError = InputSystem::Get().ScriptError();
    engine.Shutdown();
    // The run ends here: sound stops at once, and the device is left to the system instead of
    // waiting for it to play out its last buffers.
    audio::SilenceForExit();
    if (!scriptError.empty()) {
        std::fprintf(stderr, "lumen-drift: %s\n", scriptError.c_str());
        return 2;
    }
    if (failedShots > 0) {
        std::fprintf(stderr, "lumen-drift: %zu screenshot%s could not be written (see the log)\n", failedShots,
                     failedShots == 1 ? "" : "s");
        return 2;
    }
    return 0;
}

}  // namespace lumen::app
