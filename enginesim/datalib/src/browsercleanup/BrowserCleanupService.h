#pragma once

// The engine's browser clean-up service: one JSON request in ({"path": "BrowserCleanup", "args": {"command": ...,
// "clientdata": {...}, <data>}}), one JSON reply out. "GetExtensions" lists the add-ons and settings of the
// browsers' profiles in the prefix, "Cleanup" removes add-ons and protectors, resets browsers or enables and
// disables an add-on, "ReportChanges" is only journaled and logged. The verdicts come from the backend table.

#include <functional>
#include <string>

#include <json/json.h>

#include "BackendTable.h"
#include "crt/WinTypes.h"

namespace enginesim::browsercleanup {

struct ServiceFolders {
  // The suite's data folder (the backend table's home) and log folder, as Windows paths.
  std::u16string data;
  std::u16string log;
};

// Receives a line for the engine's journal.
using JournalSink = std::function<void(const std::string&)>;

class BrowserCleanupService {
 public:
  BrowserCleanupService(ServiceFolders folders, JournalSink journal);

  // 0 with the reply; 87 for a request that is no JSON object, names another "path", another command, or a
  // Cleanup without data.
  DWORD Handle(const std::string& request, std::string& reply);

 private:
  Json::Value GetExtensions() const;
  // The reply of a Cleanup request, or null when the request carries no data to act on.
  Json::Value Cleanup(const Json::Value& args) const;
  int RemoveItem(const Json::Value& item) const;
  int RemoveAddOn(const std::string& internalId) const;
  int RemoveProtector(const Json::Value& item) const;
  int ResetItem(const Json::Value& item) const;
  int EnableDisable(const Json::Value& data) const;
  void Log(const Json::Value& args, const std::string& line) const;

  ServiceFolders folders_;
  JournalSink journal_;
  BackendTable table_;
};

// "<command>, bcuclient=<client mode>" of a request, as the journal names it; empty parts for what it lacks.
std::string DescribeRequest(const std::string& request);

}  // namespace enginesim::browsercleanup
