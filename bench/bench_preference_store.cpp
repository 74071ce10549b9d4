#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/prefs.h"

namespace {

namespace fs = std::filesystem;

// A store in a fresh folder of its own, removed afterwards.
class BenchStore {
public:
    explicit BenchStore(const char* name)
        : m_Folder(fs::temp_directory_path() /
                   (std::string("lumen-bench-") + name + "-" + std::to_string(::getpid()))),
          m_Store(std::make_unique<lumen::PreferenceStore>(m_Folder / "prefs.db")) {}
    ~BenchStore() {
        m_Store.reset();
        std::error_code ec;
        fs::remove_all(m_Folder, ec);
    }
    lumen::PreferenceStore& store() { return *m_Store; }

private:
    fs::path m_Folder;
    std::unique_ptr<lumen::PreferenceStore> m_Store;
};

// One durable write, as the game does it (a setting or a level result).
void BM_PreferenceStoreSetInt(benchmark::State& state) {
    BenchStore bench("set");
    int32_t value = 0;
    for (auto _ : state) bench.store().SetInt("LevelStars_12", ++value);
}
BENCHMARK(BM_PreferenceStoreSetInt);

void BM_PreferenceStoreGetInt(benchmark::State& state) {
    BenchStore bench("get");
    for (int i = 0; i < 200; ++i) bench.store().SetInt("LevelStars_" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(bench.store().GetInt("LevelStars_12"));
}
BENCHMARK(BM_PreferenceStoreGetInt);

}  // namespace
