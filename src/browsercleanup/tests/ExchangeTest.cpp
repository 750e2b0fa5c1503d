// The exchange with the engine's clean-up service: the request texts the scanner writes, the documents of the
// clean-up requests, the failures of each operation and the check of a clean-up reply.

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "BrowserCleanupEngineTest.h"
#include "browsercleanup/BrowserException.h"
#include "browsercleanup/CleanupData.h"
#include "browsercleanup/ClientData.h"
#include "browsercleanup/ExchangeRequest.h"
#include "browsercleanup/JsonDocument.h"
#include "crt/Utf.h"

namespace bcutest {
namespace {

using browsercleanup::ReadJsonDocument;
using browsercleanup::WriteJsonDocument;

// The tests compare JSON texts, so what they expect follows the document writer: one compact line
// ended by a newline, with leaves written as quoted text. Requests are read back from the
// service's copy rather than from the scanner, and SentArgument and SentValue cut out the part
// under args that a test is about.
class ExchangeTest : public BrowserCleanupEngineTest {
 protected:
  // The text of the request's "args.<key>", as the service received it.
  std::string SentArgument(const char16_t* key) const {
    // The request is parsed and written again, so this compares contents and key order but not the
    // bytes sent.
    const JsonTree request = ReadJsonDocument(crt::Utf8ToUtf16(LastRequest()));
    return crt::Utf16ToUtf8(WriteJsonDocument(request.get_child(std::u16string(u"args.") + key)));
  }
  // The leaf's text at "args.<path>".
  std::string SentValue(const char16_t* path) const {
    const JsonTree request = ReadJsonDocument(crt::Utf8ToUtf16(LastRequest()));
    return crt::Utf16ToUtf8(request.get<std::u16string>(std::u16string(u"args.") + path));
  }
};

std::string Json(const JsonTree& tree) { return crt::Utf16ToUtf8(WriteJsonDocument(tree)); }

JsonTree Parse(const char* json) { return ReadJsonDocument(crt::Utf8ToUtf16(json)); }

// The text of a message, or "<none>" when the call did not throw.
template <typename Call>
std::string Thrown(Call call) {
  try {
    call();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "<none>";
}

TEST_F(ExchangeTest, GetExtensionsSendsTheEnvelopeWithTheClientDataAsCompactJson) {
  scanner_->GetExtensions(0);
  const std::string request = LastRequest();
  // Fixes the order of the keys at the start: path, then the command, then the client data.
  EXPECT_EQ(request.rfind(R"({"path":"BrowserCleanup","args":{"command":"GetExtensions","clientdata":{"guid":)", 0), 0u)
      << request;
  // isFullIntegrated is the last key of the client data, and the three braces close clientdata,
  // args and the request.
  const std::string end = "\"isFullIntegrated\":\"true\"}}}\n";
  // Guards the subtraction in the next line, which would wrap round for a shorter text.
  ASSERT_GE(request.size(), end.size());
  EXPECT_EQ(request.substr(request.size() - end.size()), end);
  EXPECT_EQ(request.find('\n'), request.size() - 1);
  EXPECT_NE(Journal().find("SendJsonRequest(GetExtensions, bcuclient=0) -> 0"), std::string::npos) << Journal();
}

TEST_F(ExchangeTest, EnableAndDisableSendAOneElementArrayUnderTheirVerb) {
  scanner_->SendEnableDisable(1, browsercleanup::MakeEnableDisableData(true, u"chrome", u"X"));
  EXPECT_EQ(SentArgument(u"enabledisabledata"), "{\"enable\":[{\"browser\":\"chrome\",\"extension_id\":\"X\"}]}\n");
  // Switching an add-on on or off goes out under the same command as a removal; the key
  // enabledisabledata tells them apart.
  EXPECT_EQ(SentValue(u"command"), "Cleanup");
  scanner_->SendEnableDisable(1, browsercleanup::MakeEnableDisableData(false, u"firefox", u"a@b"));
  EXPECT_EQ(SentArgument(u"enabledisabledata"), "{\"disable\":[{\"browser\":\"firefox\",\"extension_id\":\"a@b\"}]}\n");
}

TEST_F(ExchangeTest, ARemovalOfNothingSendsAnEmptyRemoveAndSucceeds) {
  JsonTree data;
  data.put_child(u"remove", JsonTree());
  EXPECT_EQ(Thrown([&] { scanner_->SendCleanup(0, data); }), "<none>");
  const std::string request = LastRequest();
  EXPECT_NE(request.find(R"("command":"Cleanup")"), std::string::npos);
  // A tree without children is written as an empty text, so an empty list arrives as "" and not as
  // [].
  EXPECT_NE(request.find(R"("cleanupdata":{"remove":""}}})"), std::string::npos) << request;
}

TEST_F(ExchangeTest, RemovalItemsCarryTheRecordsHandlesOrNull) {
  // items maps the browser to the add-on's id, and name is left out.
  EXPECT_EQ(Json(browsercleanup::MakePluginRemovalItem(
                Parse(R"({"id":"x","browser":"chrome","internal_id":"chrome|Default|x","name":"X"})"))),
            "{\"internal_id\":\"chrome|Default|x\",\"items\":{\"chrome\":\"x\"},\"protector_path\":\"\"}\n");
  // Missing fields become the text null in quotes, not a JSON null. The missing browser thus turns
  // into a key called null.
  EXPECT_EQ(Json(browsercleanup::MakePluginRemovalItem(Parse(R"({"name":"X"})"))),
            "{\"internal_id\":\"null\",\"items\":{\"null\":\"null\"},\"protector_path\":\"\"}\n");

  const JsonTree protector = Parse(R"({"protectorName":"Guard","internalId":"p1","path":["\"C:\\a\"","C:\\b"]})");
  // The paths lose their quotation marks and are joined by commas: "C:\a" in quotes and C:\b give
  // C:\a,C:\b, with the backslashes doubled in the JSON.
  EXPECT_EQ(Json(browsercleanup::MakeProtectorRemovalItem(protector)),
            "{\"internal_id\":\"p1\",\"items\":\"\",\"protector_path\":\"C:\\\\a,C:\\\\b\"}\n");
  // A missing internalId becomes null as for add-ons, but a missing path gives an empty text.
  EXPECT_EQ(Json(browsercleanup::MakeProtectorRemovalItem(Parse(R"({"protectorName":"Guard"})"))),
            "{\"internal_id\":\"null\",\"items\":\"\",\"protector_path\":\"\"}\n");

  JsonTree items;
  items.push_back({u"", browsercleanup::MakeProtectorRemovalItem(protector)});
  JsonTree data;
  data.put_child(u"remove", items);
  const std::string request =
      Json(browsercleanup::BuildRequest(browsercleanup::kCleanupCommand, JsonTree(), u"cleanupdata", data));
  EXPECT_EQ(request,
            "{\"path\":\"BrowserCleanup\",\"args\":{\"command\":\"Cleanup\",\"clientdata\":\"\",\"cleanupdata\":"
            "{\"remove\":[{\"internal_id\":\"p1\",\"items\":\"\",\"protector_path\":\"C:\\\\a,C:\\\\b\"}]}}}\n");
}

TEST_F(ExchangeTest, ReportedChangesCarryTheKeptResultsBackendData) {
  const JsonTree changes = Parse(R"({"changedata":{"global":{"rule_id":"r"}},"backenddata":{"old":"1"}})");
  scanner_->ReportChanges(0, changes);
  EXPECT_EQ(SentArgument(u"changedata"),
            "{\"changedata\":{\"global\":{\"rule_id\":\"r\"}},\"backenddata\":{\"old\":\"1\"}}\n")
      << "without backend data of its own the document goes as it is";
  EXPECT_EQ(SentValue(u"command"), "ReportChanges");

  scanner_->SetResult(Parse(R"({"toolbars":{},"backenddata":{"rule_id":"42","cmsTemplateID":"t"}})"));
  scanner_->ReportChanges(2, changes);
  // The kept result's block replaces the one in the changes as a whole: old is gone, not merged
  // with rule_id and cmsTemplateID.
  EXPECT_EQ(SentArgument(u"changedata"),
            "{\"changedata\":{\"global\":{\"rule_id\":\"r\"}},\"backenddata\":{\"rule_id\":\"42\",\"cmsTemplateID\":"
            "\"t\"}}\n");
  EXPECT_EQ(SentValue(u"clientdata.bcuclient"), "2");
}

TEST_F(ExchangeTest, AnEngineFailureFailsTheScanAndTheCleanupButNeverEnableDisableOrReports) {
  // The failure is injected anew before each call, so that each operation meets it by itself.
  InjectFailure("SendJsonRequest", 1726);
  EXPECT_EQ(Thrown([&] { scanner_->GetExtensions(0); }), "Failed to receive data from service");
  InjectFailure("SendJsonRequest", 1726);
  JsonTree data;
  data.put_child(u"remove", JsonTree());
  EXPECT_EQ(Thrown([&] { scanner_->SendCleanup(0, data); }), "Unable to receive extensions from service");
  InjectFailure("SendJsonRequest", 1726);
  // A failed switch or report is swallowed, so the caller learns nothing of it from an exception.
  EXPECT_EQ(Thrown([&] { scanner_->SendEnableDisable(0, browsercleanup::MakeEnableDisableData(true, u"c", u"x")); }),
            "<none>");
  InjectFailure("SendJsonRequest", 1726);
  EXPECT_EQ(Thrown([&] { scanner_->ReportChanges(0, JsonTree()); }), "<none>");

  // No engine is treated like an engine that fails, with the same message for the scan and silence
  // for the report.
  scanner_->UseEngine(nullptr);
  EXPECT_EQ(Thrown([&] { scanner_->GetExtensions(0); }), "Failed to receive data from service");
  EXPECT_EQ(Thrown([&] { scanner_->ReportChanges(0, JsonTree()); }), "<none>");
}

TEST(CleanupReplyTest, OnlyTheServicesFailureCodesThrowWithTheirCode) {
  struct Row {
    const char* reply;
    int32_t thrown;  // 0: success
  };
  // The limits are inclusive: 5000 and 10020 throw, 4999 and 10021 do not. A missing or
  // non-numeric code counts as success, and an unquoted number is read like a quoted one.
  for (const Row& row : {Row{R"({"Results":{"RemovePluginCleanupAppReturned":"4999"}})", 0},
                         Row{R"({"Results":{"RemovePluginCleanupAppReturned":"10021"}})", 0},
                         Row{R"({"Results":{}})", 0}, Row{R"({"Results":{"RemovePluginCleanupAppReturned":"x"}})", 0},
                         Row{R"({"Results":{"RemovePluginCleanupAppReturned":5000}})", 5000},
                         Row{R"({"Results":{"RemovePluginCleanupAppReturned":"10020"}})", 10020}}) {
    SCOPED_TRACE(row.reply);
    int32_t thrown = 0;
    try {
      browsercleanup::CheckCleanupReply(Parse(row.reply));
    } catch (const browsercleanup::BrowserException& error) {
      // The code must survive a copy, so the checks use the copy and not the caught object.
      const browsercleanup::BrowserException copy = error;
      EXPECT_STREQ(copy.what(), "BrowserException");
      thrown = copy.Code();
    }
    EXPECT_EQ(thrown, row.thrown);
  }
}

TEST(JsonDocumentTest, ATextThatIsNoJsonThrowsTheReadersExceptionAndPairsSurviveBothWays) {
  // One text breaks off after a key and the other is no JSON at all; both end in an exception and
  // not in an empty tree.
  EXPECT_THROW(ReadJsonDocument(u"{\"toolbars\":"), std::runtime_error);
  EXPECT_THROW(ReadJsonDocument(u"<html>"), std::runtime_error);
  const JsonTree tree =
      ReadJsonDocument(u"{\"a\":\"\\ud83d\\ude00\",\"b\":\"\U0001F600\",\"n\":5,\"t\":true,\"z\":null}");
  EXPECT_EQ(tree.get<std::u16string>(u"a"), u"\U0001F600");
  EXPECT_EQ(tree.get<std::u16string>(u"b"), u"\U0001F600");
  // Writing escapes the character as its two halves in upper-case hex. The number, true and null
  // come back as quoted text, because the tree keeps leaves as text.
  EXPECT_EQ(Json(tree),
            "{\"a\":\"\\uD83D\\uDE00\",\"b\":\"\\uD83D\\uDE00\",\"n\":\"5\",\"t\":\"true\",\"z\":\"null\"}\n");
}

}  // namespace
}  // namespace bcutest
