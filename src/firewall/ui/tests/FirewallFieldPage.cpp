/*
 * Hosts an HTML page in a test window with the behaviors a test supplies. The constructor installs
 * and loads the language module, answers the engine's requests for behaviors by name from the
 * given map, and only then loads the page.
 */
#include "FirewallFieldPage.h"

#include <filesystem>
#include <utility>

#include <gtest/gtest.h>

#include "hlengine/EngineNotifications.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/WindowsPath.h"
#include "win32/testing/MessagePump.h"

namespace firewalltest {
namespace {

constexpr char16_t kLanguageModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\1033\\UILangRes.dll";

}  // namespace

FirewallFieldPage::FirewallFieldPage(std::string_view html, Behaviors behaviors)
    : prefix_(ZM_HTMLUI_TEST_ENGINE), behaviors_(std::move(behaviors)) {
  std::filesystem::path host;
  EXPECT_EQ(machine::MapWindowsPath(kLanguageModule, host), 0u);
  // The folder has to exist before the copy, and overwriting lets later pages repeat the setup
  // over the same file.
  std::filesystem::create_directories(host.parent_path());
  std::filesystem::copy_file(ZM_LANGUAGE_MODULE, host, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(htmlui::ResourceModules().language.Load(kLanguageModule), 0u);
  window_.OnNotification([this](NMHDR& header) -> LRESULT {
    if (header.code != HLN_ATTACH_BEHAVIOR) {
      return 0;
    }
    auto& record = reinterpret_cast<NMHL_ATTACH_BEHAVIOR&>(header);
    const auto found = behaviors_.find(record.behaviorName);
    // A name missing from the map leaves the record untouched, so that element gets no behavior
    // from here.
    if (found != behaviors_.end()) {
      record.elementProc = &htmlayout::event_handler::element_proc;
      record.elementTag = found->second;
      record.elementEvents = found->second->subscribed_to;
    }
    return 0;
  });
  // Comes last because behaviors are requested as the page loads.
  window_.Load(html);
}

FirewallFieldPage::~FirewallFieldPage() {
  htmlui::ResourceModules().language.Free();
  win32::testing::DiscardPending();
}

htmlayout::dom::element FirewallFieldPage::Find(std::u16string_view id) const {
  return window_.Find(u"#" + std::u16string(id));
}

std::u16string FirewallFieldPage::Attribute(std::u16string_view id, const char* name) const {
  // The placeholder lets a test tell a missing attribute from an empty one.
  const char16_t* value = Find(id).get_attribute(name);
  return value != nullptr ? value : u"(none)";
}

}  // namespace firewalltest
