/*
 * Drives the engine without a window, the way a host embeds it: create an instance, set a tag and
 * callback, load markup from memory, then walk the tree from the root element. The callback finds
 * its Host through the tag, answers requests for style sheets and images, and notes the behaviours
 * the engine asks for. Other tests cover an instance with no page, the tag itself and an element
 * that outlives its instance.
 */
#include "hlengine/WindowlessApi.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "hlengine/DomElement.h"

namespace hlengine {
namespace {

// What a host keeps: the data it answers with and the requests it saw.
struct Host {
  std::map<std::u16string, std::string> files;
  std::vector<std::string> requests;
  std::vector<std::string> behaviors;
  UINT imageAnswer = LOAD_DISCARD;
};

// Needs the tag to point to a Host before the first notification, as it is used unchecked. Images
// get the host's fixed answer. Other data is looked up by its full address, and a miss still
// returns LOAD_OK but leaves the record's data fields alone.
UINT HostCallback(HTMLITE lite, LPNMHDR hdr) {
  LPVOID tag = nullptr;
  HTMLiteGetTag(lite, &tag);
  Host& host = *static_cast<Host*>(tag);
  if (hdr->code == HLN_ATTACH_BEHAVIOR) {
    host.behaviors.push_back(reinterpret_cast<NMHL_ATTACH_BEHAVIOR*>(hdr)->behaviorName);
  }
  if (hdr->code != HLN_LOAD_DATA) {
    return 0;
  }
  auto* record = reinterpret_cast<NMHL_LOAD_DATA*>(hdr);
  host.requests.push_back(crt::Utf16ToUtf8(record->uri) + " " + std::to_string(record->dataType));
  if (record->dataType == HLRT_DATA_IMAGE) {
    return host.imageAnswer;
  }
  if (auto found = host.files.find(record->uri); found != host.files.end()) {
    // Lends the map's own bytes without copying, so the entry must stay unchanged while the engine
    // reads it.
    record->outData = found->second.data();
    record->outDataSize = static_cast<DWORD>(found->second.size());
  }
  return LOAD_OK;
}

// Owns one instance. Copying is deleted because two owners would destroy the same handle twice.
class Lite {
 public:
  Lite() : handle_(HTMLiteCreateInstance()) {}
  ~Lite() { HTMLiteDestroyInstance(handle_); }
  Lite(const Lite&) = delete;
  Lite& operator=(const Lite&) = delete;
  operator HTMLITE() const { return handle_; }  // NOLINT(google-explicit-constructor)

 private:
  HTMLITE handle_;
};

// The base address is what relative links resolve against: "pool.css" is requested as
// "res:pool.css".
HLTRESULT LoadInto(HTMLITE lite, std::string_view markup) {
  return HTMLiteLoadHtmlFromMemory(lite, u"res:pool.htm", reinterpret_cast<const BYTE*>(markup.data()),
                                   static_cast<DWORD>(markup.size()));
}

TEST(WindowlessApiTest, LoadsAPageAndGivesItsRoot) {
  Lite lite;
  ASSERT_EQ(LoadInto(lite, "<html><body><div id=\"tpl\"><b>x</b></div></body></html>"), HLT_OK);
  HELEMENT root = nullptr;
  ASSERT_EQ(HTMLiteGetRootElement(lite, &root), HLT_OK);
  htmlayout::dom::element page(root);
  EXPECT_EQ(page.find_first("#tpl").get_html(false), "<b>x</b>");
}

TEST(WindowlessApiTest, AnInstanceWithoutAPageHasNoRoot) {
  Lite lite;
  // Starts as a non-null value so that the check proves the call wrote null, rather than left the
  // variable alone.
  HELEMENT root = reinterpret_cast<HELEMENT>(&lite);
  ASSERT_EQ(HTMLiteGetRootElement(lite, &root), HLT_OK);
  EXPECT_EQ(root, nullptr);
}

TEST(WindowlessApiTest, TagIsKeptForTheHost) {
  Lite lite;
  int owner = 0;
  HTMLiteSetTag(lite, &owner);
  LPVOID tag = nullptr;
  HTMLiteGetTag(lite, &tag);
  EXPECT_EQ(tag, &owner);
  EXPECT_EQ(HTMLiteGetTag(nullptr, &tag), HLT_BAD_PARAMETER);
}

TEST(WindowlessApiTest, HostAnswersStyleSheetsAndIsToldOfImages) {
  Lite lite;
  Host host;
  host.files[u"res:pool.css"] = ".a { behavior: pooled }";
  HTMLiteSetTag(lite, &host);
  HTMLiteSetCallback(lite, HostCallback);
  HTMLiteSetMediaType(lite, u"screen");
  ASSERT_EQ(LoadInto(lite,
                     "<html><head><link rel=\"stylesheet\" href=\"pool.css\"></head>"
                     "<body><img src=\"logo.png\"><div id=\"d\" class=\"a\"></div></body></html>"),
            HLT_OK);
  EXPECT_EQ(host.requests, (std::vector<std::string>{"res:pool.css 2", "res:logo.png 1"}));
  HELEMENT root = nullptr;
  HTMLiteGetRootElement(lite, &root);
  LPCWSTR behavior = nullptr;
  // The value comes from the sheet the host supplied, so this proves the answer was parsed and
  // applied, not just requested.
  HTMLayoutGetStyleAttribute(htmlayout::dom::element(root).find_first("#d"), "behavior", &behavior);
  ASSERT_NE(behavior, nullptr);
  EXPECT_EQ(std::u16string(behavior), u"pooled");
  EXPECT_EQ(host.behaviors, (std::vector<std::string>{"pooled"}));
}

TEST(WindowlessApiTest, ElementHeldPastTheInstanceBecomesPassive) {
  htmlayout::dom::element kept;
  {
    Lite lite;
    LoadInto(lite, "<div><p id=\"p\">text</p></div>");
    HELEMENT root = nullptr;
    HTMLiteGetRootElement(lite, &root);
    kept = htmlayout::dom::element(root).find_first("#p");
  }
  // The instance is gone here but the element reference is still held, so the call must report a
  // passive handle.
  UINT count = 0;
  EXPECT_EQ(HTMLayoutGetChildrenCount(kept, &count), HLDOM_PASSIVE_HANDLE);
}

}  // namespace
}  // namespace hlengine
