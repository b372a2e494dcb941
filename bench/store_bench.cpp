// Cost of the saved-data store: a set is a committed SQLite transaction on a file, a get
// reads the in-memory copy.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/store/store.h"

namespace {

class TempStoreFile {
 public:
  TempStoreFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvanta-store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~TempStoreFile() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  std::string path() const { return (dir_ / "store.db").string(); }
  bool ok() const { return !dir_.empty(); }

 private:
  std::filesystem::path dir_;
};

void BM_StoreSetIntFile(benchmark::State& state) {
  TempStoreFile dir;
  if (!dir.ok()) {
    state.SkipWithError("no temp dir");
    return;
  }
  auto store = engine::Store::open(dir.path());
  // A store with some keys in it, as after a few sessions.
  for (int i = 0; i < 200; ++i) store->setInt("progress/" + std::to_string(i), i);
  int32_t v = 0;
  for (auto _ : state) store->setInt("progress/coins", ++v);
}
BENCHMARK(BM_StoreSetIntFile)->Unit(benchmark::kMicrosecond);

void BM_StoreGetInt(benchmark::State& state) {
  TempStoreFile dir;
  if (!dir.ok()) {
    state.SkipWithError("no temp dir");
    return;
  }
  auto store = engine::Store::open(dir.path());
  for (int i = 0; i < 200; ++i) store->setInt("progress/" + std::to_string(i), i);
  for (auto _ : state) benchmark::DoNotOptimize(store->getInt("progress/123"));
}
BENCHMARK(BM_StoreGetInt);

}  // namespace
