/*
 * Supplies WMI namespaces from a JSON file under the prefix root and keeps a process-wide log of
 * calls along with injected failures. ReadNamespace reads the file again on each call, so a
 * changed file counts from the next lookup. The log and the failures share one lock inside the
 * record that Calls() returns, and the functions that touch them take it first.
 */
#include "WmiMachine.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "com/Wbem.h"
#include "crt/CaseFold.h"
#include "crt/Utf.h"
#include "machine/Prefix.h"
#include "outsidejson/OutsideJson.h"

namespace com::wmi {
namespace {

constexpr std::string_view kLocalMachine = "\\\\.\\";
// Every Windows machine has it, whatever else the prefix describes.
constexpr std::string_view kSystemNamespace = "root\\cimv2";

struct CallRecord {
  std::mutex lock;
  std::vector<std::u16string> calls;
  std::map<WmiStep, HRESULT> failures;
};

CallRecord& Calls() {
  static CallRecord record;
  return record;
}

// A fresh Windows installation registers the security centre's namespaces with nobody in them.
Json::Value FreshMachine() {
  Json::Value namespaces(Json::objectValue);
  for (const char* name : {"root\\SecurityCenter", "root\\SecurityCenter2"}) {
    namespaces[name]["AntiVirusProduct"] = Json::Value(Json::arrayValue);
  }
  Json::Value machine(Json::objectValue);
  machine["namespaces"] = namespaces;
  return machine;
}

// A missing file stands for a fresh machine. A file that does not parse to an object gives an
// empty one instead, which leaves just root\cimv2 to connect to.
Json::Value ReadMachine() {
  std::ifstream file(machine::PrefixRoot() / kWmiMachineFile, std::ios::binary);
  if (!file) {
    return FreshMachine();
  }
  std::ostringstream text;
  text << file.rdbuf();
  std::optional<Json::Value> read = outsidejson::ParseOutsideJson(text.str());
  return read && read->isObject() ? *read : Json::Value(Json::objectValue);
}

// substr clamps to the length of a short name, so the comparison also works for names under four
// characters. \\.\root\cimv2 becomes root\cimv2; the result is a view into `name`.
std::string_view WithoutLocalMachine(std::string_view name) {
  return crt::CompareIgnoreAsciiCase(name.substr(0, kLocalMachine.size()), kLocalMachine) == 0
             ? name.substr(kLocalMachine.size())
             : name;
}

}  // namespace

// The prefix's own entries come first, so a described root\cimv2 is used before the empty one
// supplied at the end. An entry that is not an object is passed over. Returns a copy because the
// parsed file is gone after this call.
std::optional<Json::Value> ReadNamespace(std::u16string_view name) {
  const Json::Value machine = ReadMachine();
  const Json::Value* namespaces = FindMember(machine, "namespaces");
  const std::string wanted = crt::Utf16ToUtf8(name);
  if (namespaces != nullptr && namespaces->isObject()) {
    for (const std::string& member : namespaces->getMemberNames()) {
      if (crt::CompareIgnoreAsciiCase(WithoutLocalMachine(member), WithoutLocalMachine(wanted)) == 0 &&
          (*namespaces)[member].isObject()) {
        return (*namespaces)[member];
      }
    }
  }
  if (crt::CompareIgnoreAsciiCase(WithoutLocalMachine(wanted), kSystemNamespace) == 0) {
    return Json::Value(Json::objectValue);
  }
  return std::nullopt;
}

// The pointer leads into `object` and lasts as long as that value stays alive and unchanged.
const Json::Value* FindMember(const Json::Value& object, std::string_view name) {
  if (!object.isObject()) {
    return nullptr;
  }
  for (const std::string& member : object.getMemberNames()) {
    if (crt::CompareIgnoreAsciiCase(member, name) == 0) {
      return &object[member];
    }
  }
  return nullptr;
}

void RecordCall(std::u16string call) {
  CallRecord& record = Calls();
  std::lock_guard guard(record.lock);
  record.calls.push_back(std::move(call));
}

// Looking up a failure does not use it up; it applies until SetWmiFailure replaces or removes it
// or ClearWmiFailures runs.
HRESULT InjectedFailure(WmiStep step) {
  CallRecord& record = Calls();
  std::lock_guard guard(record.lock);
  const auto found = record.failures.find(step);
  return found != record.failures.end() ? found->second : S_OK;
}

}  // namespace com::wmi

namespace com {

std::vector<std::u16string> WmiCalls() {
  wmi::CallRecord& record = wmi::Calls();
  std::lock_guard guard(record.lock);
  return record.calls;
}

void ClearWmiCalls() {
  wmi::CallRecord& record = wmi::Calls();
  std::lock_guard guard(record.lock);
  record.calls.clear();
}

// A success code removes the step's failure, so S_OK switches it off.
void SetWmiFailure(WmiStep step, HRESULT failure) {
  wmi::CallRecord& record = wmi::Calls();
  std::lock_guard guard(record.lock);
  if (SUCCEEDED(failure)) {
    record.failures.erase(step);
  } else {
    record.failures[step] = failure;
  }
}

void ClearWmiFailures() {
  wmi::CallRecord& record = wmi::Calls();
  std::lock_guard guard(record.lock);
  record.failures.clear();
}

}  // namespace com
