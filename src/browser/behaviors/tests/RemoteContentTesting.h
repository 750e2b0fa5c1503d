#pragma once

// A page of remote-content elements in an HTML dialog of an application that reaches the simulated engine, on
// the manual clock. The remote-content service is a fixed source whose base address a test may change; the
// dialog's frames ask for their documents here and get them only when the test delivers them, as a download
// would come later.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/testing/ContextApp.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "pages/testing/PageTest.h"
#include "remotecontent/requests/IpmRequestSource.h"

namespace remotecontenttest {

inline constexpr char16_t kServiceBase[] = u"https://ipm.test/api/";

class FixedIpmSource final : public remotecontent::IpmRequestSource {
 public:
  FixedIpmSource();
  ~FixedIpmSource() override;
  FixedIpmSource(const FixedIpmSource&) = delete;
  FixedIpmSource& operator=(const FixedIpmSource&) = delete;

  bool IsEngineConnected() const override { return true; }
  std::u16string GetIpmBaseUrl() const override { return baseUrl; }
  remotecontent::IpmStartValues GetIpmStartValues() const override { return {}; }

  std::u16string baseUrl = kServiceBase;
};

class ContentDialog : public ZmHtm_Dialog {
 public:
  explicit ContentDialog(std::string_view markup);

  LRESULT OnLoadData(NMHL_LOAD_DATA& request) override;
  // Answers every pending request of the service with the page.
  void Deliver(std::string_view page);

  // Every address of the service asked for, in order.
  std::vector<std::u16string> requested;

 private:
  std::vector<std::u16string> pending_;
};

class RemoteContentTest : public pagetest::PageTest<apptest::ContextApp> {
 protected:
  RemoteContentTest();
  ~RemoteContentTest() override;

  // Shows the body's markup in a new dialog; its behaviours attach.
  void ShowPage(const std::string& body);
  // Shows a whole document, such as one of the program's pages, the same way.
  void ShowDocument(const std::string& html);
  htmlayout::dom::element FindOnPage(const char* selector) const;
  std::u16string AttributeOnPage(const char* selector, const char* name) const;
  void Advance(uint64_t milliseconds);
  // The notification of the group the elements reload on.
  void Notify();
  void SetSetting(const char16_t* url, int32_t value) const;
  // The request address of the element as the behaviours build it now.
  static std::u16string RequestUrl(int32_t element);

  FixedIpmSource source_;
  std::unique_ptr<ContentDialog> dialog_;
};

}  // namespace remotecontenttest
