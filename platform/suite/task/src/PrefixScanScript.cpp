/*
 * Feeds the scanner's scripts from a text file in the machine prefix, line by line. A missing file
 * yields no lines and leaves the scripts as they are.
 */
#include "PrefixScanScript.h"

#include <fstream>
#include <string>

#include "crt/Utf.h"
#include "machine/Prefix.h"
#include "suite/task/ScanData.h"

namespace suite::task {
namespace {

constexpr char kScriptFile[] = "task-scans.txt";

// "delay <milliseconds>" or "detect <file name> <detection name>"; other lines say nothing.
void TakeLine(const std::string& line) {
  const size_t blank = line.find(' ');
  if (blank == std::string::npos) {
    return;
  }
  const std::string word = line.substr(0, blank);
  const std::string rest = line.substr(blank + 1);
  if (word == "delay") {
    try {
      SetPerFileScanDelay(static_cast<DWORD>(std::stoul(rest)));
    } catch (const std::exception&) {
      // Text that is no number, or one too large for stoul, leaves the delay unchanged.
      return;
    }
    return;
  }
  // The file name ends at the first blank, while the detection name is the whole remainder and may
  // hold blanks.
  const size_t nameEnd = rest.find(' ');
  if (word == "detect" && nameEnd != std::string::npos && nameEnd + 1 < rest.size()) {
    ScriptFileScan(crt::Utf8ToUtf16(rest.substr(0, nameEnd)), {{u"", rest.substr(nameEnd + 1)}});
  }
}

}  // namespace

void ReadPrefixScanScript() {
  std::ifstream script(machine::PrefixRoot() / kScriptFile);
  for (std::string line; std::getline(script, line);) {
    // getline removes only the line feed, so a CRLF file would otherwise leave a carriage return
    // in the detection name.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    TakeLine(line);
  }
}

}  // namespace suite::task
