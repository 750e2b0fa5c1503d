// The pages and dialogs of the packed common module against what names them: every resource the program's code,
// its command texts and the packed pages' commands and links ask for is packed, and every packed page is reached
// from the main window's menu by following its items and the pages' links, or from one of the few documents the
// program opens on its own (a notification, a page's behaviour, the start-up).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "modules/ResourceArchive.h"

namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;

constexpr char kMainFrame[] = "IDR_HTM_MAIN_FRAME";

// Documents the program opens without a page's link leading there, with what opens each. The pages they link to
// are reached through them.
const std::map<std::string, std::string> kOpenedFromOutside = {
    {"IDR_HTM_PAGE_TUTORIAL", "the main window's first page while the installation is young"},
    {"IDR_HTM_PAGE_REMOTE_ASSISTANCE_VNC", "the remote-assistance viewer's window (tray request 0x840A)"},
    {"IDR_HTM_SETTINGS_DIALOG_SETTINGS_ZRC", "remote control's settings button on the remote-assistance page"},
    {"IDR_HTM_DIALOG_SETTINGS_TASK", "a scan task's settings and the new scan of the scan page"},
    {"IDR_HTM_DIALOG_SETTINGS_SSAVER", "the screen-saver scan's settings (special scans, tray request 0x83EF)"},
    {"IDR_HTM_DIALOG_SETTINGS_FW", "the firewall's settings (the shield settings of provider Firewall)"},
    {"IDR_HTM_DIALOG_SETTINGS_SH_STD", "the file system shield's settings (the automatic sandbox's toaster)"},
    {"IDR_HTM_DIALOG_SETTINGS_SH_MAIL", "the mail shield's secure-connection notification"},
};

// Application commands of the pages and the documents they open (the named frames and dialogs of the app).
const std::map<std::string, std::vector<std::string>> kAppCommandDocuments = {
    {"show_network_connections", {"IDR_HTM_DIALOG_WITH_ANY_FRAME", "IDR_HTM_PAGE_FW_CON"}},
    {"show_fw_logs", {"IDR_HTM_DIALOG_WITH_ANY_FRAME", "IDR_HTM_PAGE_LOG"}},
    {"show_fw_app_rules", {"IDR_HTM_DIALOG_WITH_ANY_FRAME", "IDR_HTM_PAGE_FW_APP"}},
    {"show_chest", {"IDR_HTM_DIALOG_WITH_ANY_FRAME", "IDR_HTM_PAGE_CHEST"}},
    {"show_scan_logs", {"IDR_HTM_DIALOG_WITH_ANY_FRAME", "IDR_HTM_PAGE_SCANREPORTS"}},
    {"show_fw_cleanup", {"IDR_HTM_DIALOG_FW_CLEANUP"}},
    {"help", {"IDR_HTM_DIALOG_HELP"}},
};

// Words of the code that look like page names and are none there: window kinds (one is a page's name too), the home
// page's alias, a registry stamp, a Flash variable and the positional word that leaves the page to the window.
const std::set<std::string> kCodeWordsNotPages = {"settings_global", "settings_scan",       "settings_provider",
                                                  "page_home",       "page_browsercleanup", "settings_file",
                                                  "default_page"};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ResourceOf(const std::string& name) {
  if (name.starts_with("IDR_")) {
    return name;
  }
  std::string upper = "IDR_HTM_" + name;
  for (char& c : upper) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return upper;
}

// The names in `text` that `pattern`'s first group captures.
std::set<std::string> Captured(const std::string& text, const std::regex& pattern) {
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1].str());
  }
  return names;
}

// The resources a text names: dialog and page resources, pages loaded, framed or given as a page parameter.
std::set<std::string> ResourcesNamedIn(const std::string& text, const std::set<std::string>& notPages = {}) {
  static const std::regex kResource(R"((IDR_HTM_[A-Z0-9_]+))");
  static const std::regex kPage(R"((?:load_page[:(](?:page=)?|page=|res:|IDR_HTM_[A-Z0-9_]+:)([a-z][a-z0-9_]*))");
  static const std::regex kPageWord(R"(["=]((?:page|settings)_[a-z0-9_]+)\b)");
  std::set<std::string> resources = Captured(text, kResource);
  for (const std::set<std::string>& pages : {Captured(text, kPage), Captured(text, kPageWord)}) {
    for (const std::string& page : pages) {
      if (!notPages.contains(page) && (page.starts_with("page_") || page.starts_with("settings_"))) {
        resources.insert(ResourceOf(page));
      }
    }
  }
  return resources;
}

bool IsTestSource(const fs::path& path) {
  for (const fs::path& part : path) {
    if (part == "tests" || part == "testing" || part == "fuzz" || part == "testprograms") {
      return true;
    }
  }
  return false;
}

class PackedPagesTest : public ::testing::Test {
 protected:
  PackedPagesTest() {
    archive_ = modules::ResourceArchive::Read(ZM_COMMON_MODULE);
    const std::regex line(R"(^resource 23 (\S+) (\S+\.html)\s*$)");
    std::istringstream manifest(ReadText(fs::path(ZM_SOURCE_DIR) / "Resources/CommonRes/CommonRes.manifest"));
    for (std::string text; std::getline(manifest, text);) {
      std::smatch match;
      if (std::regex_match(text, match, line)) {
        documents_.insert(match[1].str());
      }
    }
  }

  bool Packed(const std::string& resource) const {
    return archive_ && archive_->Find(u"#23", crt::Utf8ToUtf16(resource)) != nullptr;
  }
  // The packed document's text, with the heads it includes.
  std::string Document(const std::string& resource) const {
    const modules::ResourceEntry* entry = archive_ ? archive_->Find(u"#23", crt::Utf8ToUtf16(resource)) : nullptr;
    return entry != nullptr ? std::string(reinterpret_cast<const char*>(entry->data.data()), entry->size) : "";
  }
  // What the document's commands, links and frames lead to.
  std::set<std::string> Links(const std::string& resource) const {
    static const std::regex kAttribute(R"re((?:zm_command|cmd|page|dialog|src|html)="([^"]*)")re");
    static const std::regex kAppCommand(R"(app:([a-z_]+))");
    std::set<std::string> links;
    const std::string text = Document(resource);
    for (const std::string& value : Captured(text, kAttribute)) {
      links.merge(ResourcesNamedIn("=" + value));
      for (const std::string& word : Captured(value, kAppCommand)) {
        if (const auto opened = kAppCommandDocuments.find(word); opened != kAppCommandDocuments.end()) {
          links.insert(opened->second.begin(), opened->second.end());
        }
      }
    }
    return links;
  }
  std::set<std::string> ReachedFrom(const std::vector<std::string>& roots) const {
    std::set<std::string> reached(roots.begin(), roots.end());
    std::vector<std::string> pending = roots;
    while (!pending.empty()) {
      const std::string next = pending.back();
      pending.pop_back();
      for (const std::string& link : Links(next)) {
        if (documents_.contains(link) && reached.insert(link).second) {
          pending.push_back(link);
        }
      }
    }
    return reached;
  }

  std::optional<modules::ResourceArchive> archive_;
  std::set<std::string> documents_;
};

TEST_F(PackedPagesTest, EveryPageAndDialogTheCodeNamesIsPacked) {
  ASSERT_TRUE(archive_.has_value()) << ZM_COMMON_MODULE;
  std::vector<std::string> missing;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(ZM_SOURCE_DIR) / "src")) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h") || IsTestSource(path)) {
      continue;
    }
    for (const std::string& resource : ResourcesNamedIn(ReadText(path), kCodeWordsNotPages)) {
      if (!Packed(resource)) {
        missing.push_back(resource + " (" + fs::relative(path, ZM_SOURCE_DIR).string() + ")");
      }
    }
  }
  EXPECT_THAT(missing, IsEmpty());
}

TEST_F(PackedPagesTest, EveryResourceThePackedPagesCommandsAndLinksNameIsPacked) {
  ASSERT_FALSE(documents_.empty());
  std::vector<std::string> missing;
  for (const std::string& document : documents_) {
    ASSERT_TRUE(Packed(document)) << document;
    for (const std::string& link : Links(document)) {
      if (!Packed(link)) {
        missing.push_back(link + " (" + document + ")");
      }
    }
  }
  EXPECT_THAT(missing, IsEmpty());
}

TEST_F(PackedPagesTest, EveryPageIsReachedFromTheMenuOrFromADocumentTheProgramOpensOnItsOwn) {
  std::vector<std::string> roots{kMainFrame};
  for (const auto& [document, opener] : kOpenedFromOutside) {
    ASSERT_TRUE(Packed(document)) << document << ", opened by " << opener;
    roots.push_back(document);
  }
  const std::set<std::string> fromMenu = ReachedFrom({kMainFrame});
  for (const auto& [document, opener] : kOpenedFromOutside) {
    EXPECT_FALSE(fromMenu.contains(document)) << document << " is reached from the menu: it needs no listing";
  }
  const std::set<std::string> reached = ReachedFrom(roots);
  std::vector<std::string> unreached;
  for (const std::string& document : documents_) {
    const bool page = document.starts_with("IDR_HTM_PAGE_") || document.starts_with("IDR_HTM_SETTINGS_");
    if (page && !reached.contains(document)) {
      unreached.push_back(document);
    }
  }
  EXPECT_THAT(unreached, IsEmpty());
}

// The pages the menu itself names are reached by clicks alone, whatever the pages link to.
TEST_F(PackedPagesTest, TheMenuBarsItemsAndSubMenuEntriesLeadToTheProductsPages) {
  const std::set<std::string> menu = Links(kMainFrame);
  for (const char* page : {"IDR_HTM_PAGE_STATUS",
                           "IDR_HTM_PAGE_SECURITY",
                           "IDR_HTM_PAGE_SHIELDS",
                           "IDR_HTM_PAGE_ACTIVE_PROTECTION",
                           "IDR_HTM_PAGE_CLOUD_SERVICES",
                           "IDR_HTM_PAGE_STATISTICS",
                           "IDR_HTM_PAGE_PROVIDER_FIREWALL",
                           "IDR_HTM_PAGE_FW_CON",
                           "IDR_HTM_PAGE_FW_APP",
                           "IDR_HTM_PAGE_LOG",
                           "IDR_HTM_PAGE_FW_UTILITIES",
                           "IDR_HTM_PAGE_SCAN",
                           "IDR_HTM_PAGE_SMART_SCAN",
                           "IDR_HTM_PAGE_SCANREPORTS",
                           "IDR_HTM_PAGE_CHEST",
                           "IDR_HTM_PAGE_UPDATE",
                           "IDR_HTM_PAGE_SANDBOX",
                           "IDR_HTM_PAGE_PATCH_MGMT",
                           "IDR_HTM_PAGE_REMOTE_ASSISTANCE",
                           "IDR_HTM_PAGE_SHREDDER",
                           "IDR_HTM_PAGE_RESCUE_DISC",
                           "IDR_HTM_PAGE_PLUGIN_CLEANUP",
                           "IDR_HTM_PAGE_SKIPFAST",
                           "IDR_HTM_PAGE_APPSTORE"}) {
    EXPECT_TRUE(menu.contains(page)) << page;
  }
  const std::string frame = Document(kMainFrame);
  EXPECT_NE(frame.find(R"re(zm_command="load_page(page=page_skipfast,ipm_url=218)")re"), std::string::npos);
  EXPECT_EQ(frame.find("page_dustranger"), std::string::npos);
}

}  // namespace
