/*
 * Gives each test its own machine prefix on disk and talks to the service only through JSON text,
 * as a client would. The request helpers go through Send to SendText, which creates a new service
 * for every request, keeps the parsed reply in reply_ and collects the service's log lines in
 * journal_. The cleanup helpers return the reply's code as text, "0" for success. Tests then read
 * the prefix's files directly to see what really changed.
 */
#pragma once

// A temporary prefix with the fixture's browser profiles and the seeded backend table, and the service over it.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <json/json.h>

#include "BrowserCleanupService.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "enginesim/testing/BrowserProfiles.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "outsidejson/OutsideJson.h"

namespace bcutest {

namespace stdfs = std::filesystem;
using enginesim::browsercleanup::BrowserCleanupService;

inline constexpr const char16_t* kDataFolder = u"C:\\ProgramData\\ZEMRO Software\\Zemro";
inline constexpr const char16_t* kLogFolder = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log";
inline constexpr const char* kLogPath = "C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\Zemro-Browser-Cleanup.log";

class ServiceFixture : public ::testing::Test {
 protected:
  // The folders come first because copy_file does not create them. It throws when the seed table
  // is missing, so no test runs without its table by accident.
  ServiceFixture() {
    enginesim::testing::BrowserProfiles::Build();
    const stdfs::path table = Host(std::u16string(kDataFolder) + u"\\enginesim\\browsercleanup.json");
    stdfs::create_directories(table.parent_path());
    stdfs::create_directories(Host(kLogFolder));
    stdfs::copy_file(
        stdfs::path(ZM_PREFIX_SEED) / "drive_c/ProgramData/ZEMRO Software/Zemro/enginesim/browsercleanup.json", table);
  }

  // A path that cannot be mapped fails the test but does not stop it; the caller goes on with
  // whatever path is there.
  static stdfs::path Host(const std::u16string& windowsPath) {
    stdfs::path host;
    EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), ERROR_SUCCESS);
    return host;
  }
  static stdfs::path ChromeDefault(const std::string& file) {
    return Host(enginesim::testing::BrowserProfiles::ChromeProfile("Default")) / file;
  }
  static stdfs::path Firefox(const std::string& file) { return Host(enginesim::testing::kFirefoxProfile) / file; }
  // A missing file reads as empty text, the same as an empty one.
  static std::string Read(const stdfs::path& host) {
    std::ifstream in(host, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Gives null for a file that is missing or does not parse. A null value has no members, so a
  // check that something is absent needs a second check that something else is present.
  static Json::Value ReadJson(const stdfs::path& host) {
    return outsidejson::ParseOutsideJson(Read(host)).value_or(Json::Value());
  }

  // The request's status; the reply, when there is one, in `reply_`.
  DWORD SendText(const std::string& request) {
    BrowserCleanupService service({kDataFolder, kLogFolder},
                                  [this](const std::string& line) { journal_ += line + "\n"; });
    std::string text;
    const DWORD status = service.Handle(request, text);
    // Overwritten on every request, so a refused one leaves null here and not the reply before it.
    reply_ = outsidejson::ParseOutsideJson(text).value_or(Json::Value());
    return status;
  }
  Json::Value Send(const std::string& command, const std::string& dataKey = {}, const Json::Value& data = {}) {
    Json::Value request;
    request["path"] = "BrowserCleanup";
    request["args"]["command"] = command;
    request["args"]["clientdata"]["bcuclient"] = "0";
    request["args"]["clientdata"]["logPath"] = logPath_;
    if (!dataKey.empty()) {
      request["args"][dataKey] = data;
    }
    // A cleanup that was refused still counts as a handled request: its 5001 or 5002 is in the
    // reply, not in this status.
    EXPECT_EQ(SendText(Json::writeString(Json::StreamWriterBuilder(), request)), ERROR_SUCCESS);
    return reply_;
  }
  Json::Value GetExtensions() { return Send("GetExtensions"); }
  // The add-on of that id in a GetExtensions reply; null when it is not listed.
  static Json::Value AddOn(const Json::Value& reply, const std::string& browser, const std::string& id) {
    for (const Json::Value& addOn : reply["toolbars"][browser]["extensions"]) {
      if (addOn["id"].asString() == id) {
        return addOn;
      }
    }
    return Json::Value();
  }
  std::string ReturnCode(const Json::Value& reply) {
    return reply["Results"]["RemovePluginCleanupAppReturned"].asString();
  }
  // Takes two requests: the internal id is known only from a listing, so the list is fetched
  // before the removal is sent. Listing fails to find an unknown add-on, and null is then sent as
  // its handle.
  std::string RemoveAddOn(const std::string& browser, const std::string& id) {
    const Json::Value listed = AddOn(GetExtensions(), browser, id);
    Json::Value item;
    item["internal_id"] = listed["internal_id"];
    item["items"][browser] = id;
    item["protector_path"] = "";
    Json::Value data;
    data["remove"].append(item);
    return ReturnCode(Send("Cleanup", "cleanupdata", data));
  }
  std::string Reset(const std::string& browser, unsigned mask, const std::string& searchProviderId = {}) {
    Json::Value item;
    item["browser"] = browser;
    item["searchprovider_id"] = searchProviderId;
    // The mask travels as decimal text: 0xF is sent as "15".
    item["elements_to_reset"] = std::to_string(mask);
    Json::Value data;
    data["reset"].append(item);
    return ReturnCode(Send("Cleanup", "cleanupdata", data));
  }
  // `verb` is the key of the list in the request, "enable" or "disable". The add-on is named by
  // browser and plain id, so no listing is needed first.
  std::string EnableDisable(const std::string& verb, const std::string& browser, const std::string& id) {
    Json::Value item;
    item["browser"] = browser;
    item["extension_id"] = id;
    Json::Value data;
    data[verb].append(item);
    return ReturnCode(Send("Cleanup", "enabledisabledata", data));
  }

  // Members are constructed before the constructor's body runs, so the prefix is in place when the
  // profiles are built into it.
  machine::TemporaryPrefix prefix_;
  std::string journal_;
  std::string logPath_ = kLogPath;
  Json::Value reply_;
};

}  // namespace bcutest
