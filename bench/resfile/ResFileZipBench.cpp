// Reading entries by name from a resource pack of 10,000 entries: through the archive's index of entry
// positions, against minizip's own search of the directory by name. Both read through the same file calls,
// so the ratio is the index's gain alone.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unzip.h>
#include <zip.h>

#include "RatioReporter.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "fs/Files.h"
#include "htmlui/resources/ResFileZip.h"
#include "htmlui/resources/ZipFileFunctions.h"
#include "machine/TemporaryPrefix.h"

namespace {

constexpr int kEntries = 10000;
constexpr int kReads = 1000;
constexpr char16_t kPack[] = u"C:\\resources.pak";

std::string EntryName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "html\\page%05d.htm", number);
  return name;
}

// The names read in each run, spread over the whole pack.
std::vector<std::string> ReadNames() {
  std::vector<std::string> names;
  for (int read = 0; read < kReads; ++read) {
    names.push_back(EntryName(read * 7919 % kEntries));
  }
  return names;
}

// The prefix holding the pack, made once for every benchmark.
class Pack {
 public:
  Pack() {
    std::filesystem::create_directories(prefix_.Root() / "drive_c");
    const std::string host = (prefix_.Root() / "drive_c" / "resources.pak").string();
    zipFile archive = zipOpen64(host.c_str(), APPEND_STATUS_CREATE);
    for (int number = 0; number < kEntries; ++number) {
      const std::string name = EntryName(number);
      const std::string content = "<html><body>page " + std::to_string(number) + "</body></html>";
      zipOpenNewFileInZip64(archive, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, 0);
      zipWriteInFileInZip(archive, content.data(), static_cast<unsigned>(content.size()));
      zipCloseFileInZip(archive);
    }
    zipClose(archive, nullptr);
  }

 private:
  machine::TemporaryPrefix prefix_;
};

const Pack& ThePack() {
  static const Pack pack;
  return pack;
}

void ReadThroughIndex(benchmark::State& state) {
  ThePack();
  std::vector<std::u16string> names;
  for (const std::string& name : ReadNames()) {
    names.push_back(crt::Utf8ToUtf16(name));
  }
  ResFileZip archive(kPack, GENERIC_READ, OPEN_EXISTING);
  archive.Open();
  char buffer[256];
  for (auto _ : state) {
    for (const std::u16string& name : names) {
      DWORD size = sizeof buffer;
      if (archive.ReadFile(name.c_str(), buffer, &size) != ERROR_SUCCESS) {
        state.SkipWithError("read failed");
      }
    }
  }
}
BENCHMARK(ReadThroughIndex)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void ReadThroughNameSearch(benchmark::State& state) {
  ThePack();
  const std::vector<std::string> names = ReadNames();
  zlib_filefunc64_def functions = htmlui::SuiteZipFileFunctions();
  unzFile archive = unzOpen2_64(kPack, &functions);
  char buffer[256];
  for (auto _ : state) {
    for (const std::string& name : names) {
      if (unzLocateFile(archive, name.c_str(), 1) != UNZ_OK || unzOpenCurrentFile(archive) != UNZ_OK ||
          unzReadCurrentFile(archive, buffer, sizeof buffer) < 0 || unzCloseCurrentFile(archive) != UNZ_OK) {
        state.SkipWithError("read failed");
      }
    }
  }
  unzClose(archive);
}
// Each search walks half the directory on average, about a minute and a half for the 1,000 reads: once is enough.
BENCHMARK(ReadThroughNameSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const auto ratio = reporter.Ratio("ReadThroughIndex", "ReadThroughNameSearch")) {
    std::printf("1,000 reads from 10,000 entries, index (median) / minizip's name search: %.4f\n", *ratio);
  }
  benchmark::Shutdown();
  return 0;
}
