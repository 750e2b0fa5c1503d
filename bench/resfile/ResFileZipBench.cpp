// Reading entries by name from a resource pack of 10,000 entries: through the archive's index of entry
// positions, against minizip's own search of the directory by name, and against reading the same bytes from
// plain files. All read through the same file calls, so the ratios are the index's gain and what the
// archive costs beyond the bytes themselves.

#include <cstdio>
#include <filesystem>
#include <fstream>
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
#include "suite/common/DepFiles.h"

namespace {

constexpr int kEntries = 10000;
constexpr int kReads = 1000;
constexpr char16_t kPack[] = u"C:\\resources.pak";

std::string EntryName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "html\\page%05d.htm", number);
  return name;
}

std::string EntryContent(int number) { return "<html><body>page " + std::to_string(number) + "</body></html>"; }

// Where the plain file of an entry's bytes lies, beside the pack.
std::string PlainFileName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "page%05d.htm", number);
  return name;
}

// The entries read in each run, spread over the whole pack.
std::vector<int> ReadNumbers() {
  std::vector<int> numbers;
  for (int read = 0; read < kReads; ++read) {
    numbers.push_back(read * 7919 % kEntries);
  }
  return numbers;
}

std::vector<std::string> ReadNames() {
  std::vector<std::string> names;
  for (const int number : ReadNumbers()) {
    names.push_back(EntryName(number));
  }
  return names;
}

// The prefix holding the pack and the plain files of the entries read, made once for every benchmark.
class Pack {
 public:
  Pack() {
    std::filesystem::create_directories(prefix_.Root() / "drive_c" / "plain");
    const std::string host = (prefix_.Root() / "drive_c" / "resources.pak").string();
    zipFile archive = zipOpen64(host.c_str(), APPEND_STATUS_CREATE);
    for (int number = 0; number < kEntries; ++number) {
      const std::string name = EntryName(number);
      const std::string content = EntryContent(number);
      zipOpenNewFileInZip64(archive, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, 0);
      zipWriteInFileInZip(archive, content.data(), static_cast<unsigned>(content.size()));
      zipCloseFileInZip(archive);
    }
    zipClose(archive, nullptr);
    for (const int number : ReadNumbers()) {
      std::ofstream(prefix_.Root() / "drive_c" / "plain" / PlainFileName(number), std::ios::binary)
          << EntryContent(number);
    }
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
// Each search walks half the directory on average, seconds for the 1,000 reads: once is enough.
BENCHMARK(ReadThroughNameSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

// The reference of a read: the same bytes from a plain file, opened, read and closed.
void ReadPlainFiles(benchmark::State& state) {
  ThePack();
  std::vector<std::u16string> paths;
  for (const int number : ReadNumbers()) {
    paths.push_back(u"C:\\plain\\" + crt::Utf8ToUtf16(PlainFileName(number)));
  }
  char buffer[256];
  for (auto _ : state) {
    for (const std::u16string& path : paths) {
      HANDLE file = nullptr;
      DWORD read = 0;
      if (dep_fsOpenFile(path.c_str(), DEP_FS_READ | DEP_FS_EXISTING, &file, 0) != ERROR_SUCCESS ||
          dep_fsReadFile(file, buffer, sizeof buffer, &read) != ERROR_SUCCESS ||
          dep_fsCloseFile(file) != ERROR_SUCCESS) {
        state.SkipWithError("read failed");
      }
    }
  }
}
BENCHMARK(ReadPlainFiles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const auto ratio = reporter.Ratio("ReadThroughIndex", "ReadThroughNameSearch")) {
    std::printf("1,000 reads from 10,000 entries, index (median) / minizip's name search: %.4f\n", *ratio);
  }
  if (const auto ratio = reporter.Ratio("ReadThroughIndex", "ReadPlainFiles")) {
    std::printf("1,000 reads by name through the index / the same bytes from plain files: %.2f (goal <= 2)\n", *ratio);
  }
  benchmark::Shutdown();
  return 0;
}
