#include "sim/release_replay.h"

#include <charconv>
#include <new>

#include "sim/shot_run.h"
#include "platform/arena/arena.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace lumen::solver {

namespace {

// The store's entries as they were, written back as they were.
void PutBack(PreferenceStore& store, const std::vector<PreferenceStore::Entry>& entries) {
    store.DeleteAll();
    for (const auto& e : entries) {
        const char* first = e.value.data();
        const char* last = first + e.value.size();
        switch (e.kind) {
            case PreferenceStore::Kind::Int: {
                int32_t v = 0;
                std::from_chars(first, last, v);
                store.SetInt(e.key, v);
                break;
            }
            case PreferenceStore::Kind::Float: {
                float v = 0;
                std::from_chars(first, last, v);
                store.SetFloat(e.key, v);
                break;
            }
            case PreferenceStore::Kind::String:
                store.SetString(e.key, e.value);
                break;
        }
    }
}

}  // namespace

struct ReleaseReplay::Kept {
    arena::Arena arena;
    std::optional<arena::Active> active;
    ShotRun* run = nullptr;  // in the arena
    arena::Arena::Image image;
    std::vector<PreferenceStore::Entry> prefs;
    ShotResult before;  // the run's count and watch as they stood (kept in the image too)
};

bool ReleaseReplay::Available() {
    return !Engine::CurrentOrNull() && arena::NewFollows() && arena::PhysicsAllocationsFollow();
}

ReleaseReplay::ReleaseReplay(const levels::LevelData& level, double maxSeconds)
    : m_Level(&level), m_MaxSeconds(maxSeconds) {}

void ReleaseReplay::Use(const levels::LevelData& level) {
    if (m_Level == &level) return;
    Drop();
    m_Release.reset();
    m_StruckAt = 0;
    m_Level = &level;
}

ReleaseReplay::~ReleaseReplay() { Drop(); }

void ReleaseReplay::Drop() {
    m_Ready = false;
    if (!m_Kept) return;
    Kept& k = *m_Kept;
    if (k.active) {
        delete k.run;  // taken down inside the arena, like it was made
        k.run = nullptr;
        k.active.reset();
    }
    if (!k.arena.Reset()) {
        // Memory of the arena is still in use: something outside kept it. The arena stays
        // alive for the rest of the run (see Arena), and nothing is reused any more.
        m_Clean = false;
        log::Error("Solver: a kept table left ", k.arena.Live(), " blocks in use");
        m_Kept.release();
    }
}

bool ReleaseReplay::Prepare(float degrees, std::optional<double> release, long struckAt) {
    if (!m_Clean) return false;
    if (!m_Kept) {
        const arena::Outside outside;
        try {
            m_Kept = std::make_unique<Kept>();
        } catch (const std::bad_alloc&) {
            // No arena to be had (the run's ranges are all taken, or no memory for the block):
            // this worker's shots play in fresh engines.
            m_Clean = false;
            log::Error("Solver: no memory arena for a kept table; shots play fresh");
            return false;
        }
    }
    Kept& k = *m_Kept;
    Prefs();  // this thread's store, made outside the arena if it is new
    k.active.emplace(k.arena);
    k.run = new ShotRun(*m_Level, degrees, release, m_MaxSeconds);
    // Every frame before the one in which the stick strikes is the same at any angle, but for
    // the stick's direction once the shot fired (turned to each shot's angle by Aim).
    for (long f = 1; f < struckAt; ++f)
        if (!k.run->Step()) {
            Drop();
            return false;
        }
    if (k.arena.Overflowed()) {
        Drop();
        return false;
    }
    const arena::Outside outside;
    k.arena.Save(k.image);
    k.prefs = Prefs().Entries();
    return true;
}

bool ReleaseReplay::Rewind() {
    if (!m_Ready) return false;
    Kept& k = *m_Kept;
    {
        const arena::Outside outside;
        PutBack(Prefs(), k.prefs);
    }
    k.arena.Restore(k.image);
    return true;
}

size_t ReleaseReplay::KeptBytes() const { return m_Ready ? m_Kept->image.Bytes() : 0; }

ShotResult ReleaseReplay::Play(float degrees, std::optional<double> release, long struckAt) {
    if (!m_Release || *m_Release != release) {
        Drop();
        m_Release = release;
        m_StruckAt = struckAt;
        if (struckAt > 0) {
            // The frame is known: the table is kept at once and this shot starts from it.
            m_Ready = Prepare(degrees, release, struckAt);
        } else {
            // Played fresh: its answer, and the frame in which its stick struck.
            ShotResult r;
            {
                ShotRun run(*m_Level, degrees, release, m_MaxSeconds);
                while (run.Step()) {
                }
                r = run.Result();
                m_StruckAt = run.StruckAt();
            }
            m_Ready = m_StruckAt > 0 && Prepare(degrees, release, m_StruckAt);
            return r;
        }
    }
    if (!Rewind()) return SimulateShot(*m_Level, degrees, release, m_MaxSeconds);
    Kept& k = *m_Kept;
    ShotRun& run = *k.run;
    run.Aim(degrees);
    while (run.Step()) {
    }
    ++m_Reused;
    const ShotResult r = run.Result();
    if (k.arena.Overflowed()) Drop();  // the table no longer fits: the rest play fresh
    return r;
}

}  // namespace lumen::solver
