// The simulated engine's browser clean-up service through the loaded data library, on a prefix seeded as a program
// run seeds it (the fresh installation with its backend table, then zm-mkprofiles): the exchange, its journal and
// the request kept for tests, a removal that leaves the profile without the add-on, and injected failures.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <json/json.h>

#include "LoadedEngine.h"
#include "RunToCompletion.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "engine/DataLibraryExports.h"
#include "engine/interfaces/IZemroCore.h"
#include "enginesim/DataLibraryControl.h"
#include "outsidejson/OutsideJson.h"

namespace {

// This id is also the last path component of kCouponFolder, so a reply entry and the folder on
// disk can be checked as the same add-on.
constexpr char kCouponId[] = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
constexpr char16_t kCouponFolder[] =
    u"C:\\Users\\user\\AppData\\Local\\Google\\Chrome\\User "
    u"Data\\Default\\Extensions\\bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
constexpr char16_t kLog[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\Zemro-Browser-Cleanup.log";

class BrowserCleanupSimulationTest : public ::testing::Test {
 protected:
  // zm-mkprofiles has to finish before the library is loaded, so that the engine finds the browser
  // profiles in place. ZM_PREFIX is passed through /usr/bin/env because the tool is a separate
  // process and must work on this fixture's own prefix. The checks are EXPECT because googletest's
  // ASSERT macros cannot be used in a constructor.
  BrowserCleanupSimulationTest() {
    EXPECT_EQ(
        testsupport::RunToCompletion({"/usr/bin/env", "ZM_PREFIX=" + engine_.Prefix().Root().string(), ZM_MKPROFILES}),
        0);
    EXPECT_TRUE(engine_.Load());
    core_ = engine_.Core();
    EXPECT_NE(core_, nullptr);
  }
  // Serves both the journal export and the last-request export, since the two are fetched as the
  // same function type and read by the same helper.
  std::string ControlText(const char* exportName) const {
    return enginesim::ReadJournal(engine_.Control<enginesim::JournalFunction>(exportName));
  }
  // The request of the command with client mode 1 and `data` under `dataKey`; the reply parsed into `reply_`.
  DWORD Send(const std::string& command, const std::string& dataKey = {}, const Json::Value& data = {}) {
    Json::Value request;
    request["path"] = "BrowserCleanup";
    request["args"]["command"] = command;
    request["args"]["clientdata"]["bcuclient"] = "1";
    request["args"]["clientdata"]["logPath"] = crt::Utf16ToUtf8(kLog);
    // Without a key the "args" object holds just the command and the client data, which is the
    // form GetExtensions is sent in.
    if (!dataKey.empty()) {
      request["args"][dataKey] = data;
    }
    Json::StreamWriterBuilder writer;
    // An empty indentation keeps the JSON on one line. The text with its newline stays in
    // request_, so a test can compare it character by character with what the library recorded.
    writer["indentation"] = "";
    request_ = Json::writeString(writer, request) + "\n";
    std::u16string reply;
    const DWORD status = core_->SendJsonRequest(crt::Utf8ToUtf16(request_), reply);
    // A reply that is empty or not JSON becomes a null value. The lookups in Listed then find
    // nothing, and the test fails at its own expectation.
    reply_ = outsidejson::ParseOutsideJson(crt::Utf16ToUtf8(reply)).value_or(Json::Value());
    return status;
  }
  // A null value means that the add-on is not in the latest reply. The method is const, so the
  // lookups in reply_ do not add members for a browser that has no entry.
  Json::Value Listed(const std::string& browser, const std::string& id) const {
    for (const Json::Value& addOn : reply_["toolbars"][browser]["extensions"]) {
      if (addOn["id"].asString() == id) {
        return addOn;
      }
    }
    return Json::Value();
  }

  enginetest::LoadedEngine engine_;
  // Borrowed from engine_, which must outlive its use.
  IZemroCore* core_ = nullptr;
  std::string request_;
  Json::Value reply_;
};

TEST_F(BrowserCleanupSimulationTest, FindsTheFixturesAddOnsAndRemovesOne) {
  ASSERT_EQ(Send("GetExtensions"), 0u);
  EXPECT_EQ(ControlText(enginesim::kLastJsonRequestExport), request_);
  EXPECT_NE(ControlText(enginesim::kJournalExport).find("SendJsonRequest(GetExtensions, bcuclient=1) -> 0\n"),
            std::string::npos);
  const Json::Value coupon = Listed("chrome", kCouponId);
  EXPECT_EQ(coupon["rating"].asString(), "2") << reply_;
  EXPECT_FALSE(Listed("firefox", "coupons@courier.example").isNull());
  EXPECT_EQ(reply_["toolbars"]["chrome"]["properties"]["hijacked"].asString(), "true");

  Json::Value item;
  // The removal names the add-on by the internal id from the listing just received, so the listing
  // has to come first.
  item["internal_id"] = coupon["internal_id"];
  item["items"]["chrome"] = kCouponId;
  item["protector_path"] = "";
  Json::Value data;
  data["remove"].append(item);
  ASSERT_EQ(Send("Cleanup", "cleanupdata", data), 0u);
  EXPECT_EQ(reply_["Results"]["RemovePluginCleanupAppReturned"].asString(), "0");
  EXPECT_NE(ControlText(enginesim::kJournalExport).find("SendJsonRequest(Cleanup, bcuclient=1) -> 0\n"),
            std::string::npos);

  // Cleanup's answer replaced the listing in reply_, so the add-ons are listed again before Listed
  // is asked.
  ASSERT_EQ(Send("GetExtensions"), 0u);
  EXPECT_TRUE(Listed("chrome", kCouponId).isNull());
  EXPECT_FALSE(engine_.Prefix().Exists(kCouponFolder));
  const std::string log = engine_.Prefix().Read(kLog);
  EXPECT_NE(log.find(" Cleanup bcuclient=1 -> 0\r\n"), std::string::npos) << log;
}

TEST_F(BrowserCleanupSimulationTest, AnswersInjectedFailuresAndRefusesOtherRequests) {
  // The injected status is used up by the first request. The two requests after it are refused on
  // their own content with 87, ERROR_INVALID_PARAMETER.
  engine_.Control<enginesim::InjectFailureFunction>(enginesim::kInjectFailureExport)("SendJsonRequest", 1753);
  std::u16string reply;
  EXPECT_EQ(Send("GetExtensions"), 1753u);
  EXPECT_EQ(core_->SendJsonRequest(u"not json", reply), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(reply.empty());
  EXPECT_EQ(core_->SendJsonRequest(u"{\"path\":\"Other\",\"args\":{\"command\":\"GetExtensions\"}}", reply),
            static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  const std::string journal = ControlText(enginesim::kJournalExport);
  // Refused requests are journaled too, with whatever could be read from them. Text that is not
  // JSON leaves both fields empty, while the request with the wrong path still shows its command
  // but no client, as it carries no client data.
  for (const char* line :
       {"SendJsonRequest(GetExtensions, bcuclient=1) -> 1753\n", "SendJsonRequest(, bcuclient=) -> 87\n",
        "SendJsonRequest(GetExtensions, bcuclient=) -> 87\n"}) {
    EXPECT_NE(journal.find(line), std::string::npos) << line << journal;
  }
}

}  // namespace
