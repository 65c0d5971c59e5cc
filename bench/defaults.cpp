// The defaults file with many keys: loading it and writing one value (which
// writes the file whole), at growing key counts up to the largest file that
// is read (8 MiB). The target: time that grows with the key count, not
// faster. A larger file (420,000 keys, 25 MB, once kept the application from
// starting at all) is kept aside unread: the start's cost for it is the last
// benchmark.
#include <QFile>
#include <QTemporaryDir>

#include "platform/defaults/Defaults.h"
#include "support/BenchMain.h"

namespace {

using namespace dravin;

// A file of `keys` entries as the application writes them, a third of them
// of a type this version does not read (kept byte for byte on every write).
QByteArray defaultsFile(int keys) {
  QByteArray file = "{\n";
  for (int i = 0; i < keys; ++i) {
    if (i > 0) file += ",\n";
    file += "  \"key." + QByteArray::number(i) + "\": ";
    switch (i % 3) {
      case 0: file += R"({"type":"integer","value":")" + QByteArray::number(i) + "\"}"; break;
      case 1: file += R"({"type":"text","value":"some text of a setting number )" + QByteArray::number(i) + "\"}"; break;
      default: file += R"({"type":"colour","value":[0.5,0.25,1]})"; break;
    }
  }
  file += "\n}\n";
  return file;
}

void BM_DefaultsLoadAndWrite(benchmark::State& state) {
  const int keys = int(state.range(0));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("defaults.json"));
  const QByteArray file = defaultsFile(keys);
  qint64 value = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size()) {
      state.SkipWithError("cannot write the file");
      return;
    }
    f.close();
    state.ResumeTiming();
    Defaults defaults(path);
    defaults.setInteger(QStringLiteral("written"), ++value);
    benchmark::DoNotOptimize(defaults.contains(QStringLiteral("key.0")));
  }
  state.counters["file_mb"] = double(file.size()) / (1024.0 * 1024.0);
  state.SetComplexityN(keys);
}
BENCHMARK(BM_DefaultsLoadAndWrite)
    ->Arg(35'000)
    ->Arg(70'000)
    ->Arg(140'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
void BM_DefaultsOverTheLimit(benchmark::State& state) { BM_DefaultsLoadAndWrite(state); }
BENCHMARK(BM_DefaultsOverTheLimit)->Arg(420'000)->Unit(benchmark::kMillisecond);

}  // namespace

DRAVIN_BENCHMARK_MAIN()
