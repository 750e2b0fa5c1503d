// Stands in for the suite's installer in the tests: copied into a test prefix's setup folder as
// veredi.exe. Beside itself it appends "run:" and its arguments joined by "|" to veredi-runs.txt, keeps a
// copy of the groups file it was handed (InstallGroups.seen), puts setup.ini.after-run in place as
// setup.ini when a test left one, and exits with the number in veredi-exit-code.txt (0 without it).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void RecordRun(const fs::path& folder, int argc, char** argv) {
  std::ofstream runs(folder / "veredi-runs.txt", std::ios::app);
  runs << "run:";
  for (int index = 1; index < argc; ++index) {
    runs << (index > 1 ? "|" : "") << argv[index];
  }
  runs << "\n";
}

void KeepGroupsFile(const fs::path& folder) {
  const char* prefix = std::getenv("ZM_PREFIX");
  if (prefix == nullptr) {
    return;
  }
  const fs::path groups = fs::path(prefix) / "drive_c/ProgramData/ZEMRO Software/Zemro/log/InstallGroups.ini";
  std::error_code ignored;
  if (fs::exists(groups)) {
    fs::copy_file(groups, folder / "InstallGroups.seen", fs::copy_options::overwrite_existing, ignored);
  }
}

void RepairSetupIni(const fs::path& folder) {
  std::error_code ignored;
  if (fs::exists(folder / "setup.ini.after-run")) {
    fs::rename(folder / "setup.ini.after-run", folder / "setup.ini", ignored);
  }
}

int ExitCode(const fs::path& folder) {
  std::ifstream in(folder / "veredi-exit-code.txt");
  int code = 0;
  in >> code;
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
  RecordRun(folder, argc, argv);
  KeepGroupsFile(folder);
  RepairSetupIni(folder);
  return ExitCode(folder);
}
