/*
 * Checks that a behavior being detached can still reach its window and the root element, whichever
 * way its element leaves the page. A window whose notification handler supplies one shared
 * procedure loads two nested watched elements. That procedure counts attachments and records what
 * it finds at each detachment. Each parameter then removes the elements differently, and the test
 * compares the records with the live window.
 */
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hlengine/testing/EngineWindow.h"

namespace hlengine::testing {
namespace {

using ::testing::ElementsAre;

// What a behaviour that unsubscribes itself from its window sees when it is detached.
struct Sighting {
  HWND window = nullptr;
  bool rootFound = false;
  bool operator==(const Sighting&) const = default;
};

// The element procedure is a plain function that captures nothing, so its findings go to globals,
// which the fixture resets for each test.
std::vector<Sighting> sightings;
int attachments = 0;

// Also marks its element on the way out, which must not attach the behaviour anew.
BOOL LookForWindowProc(LPVOID, HELEMENT he, UINT group, LPVOID record) {
  if (group != HANDLE_INITIALIZATION) {
    return FALSE;
  }
  if (static_cast<INITIALIZATION_PARAMS*>(record)->cmd == BEHAVIOR_ATTACH) {
    ++attachments;
    return FALSE;
  }
  HTMLayoutSetAttributeByName(he, "left", u"");
  Sighting sighting;
  HTMLayoutGetElementHwnd(he, &sighting.window, TRUE);
  HELEMENT root = nullptr;
  // A success code alone is not enough: the root must also be non-null for the sighting to count.
  sighting.rootFound = HTMLayoutGetRootElement(sighting.window, &root) == HLDOM_OK && root;
  sightings.push_back(sighting);
  return FALSE;
}

struct Leaving {
  // This becomes the suffix of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  std::function<void(EngineWindow&)> leave;
};

// The test framework finds this by argument-dependent lookup and prints the name in place of the
// raw bytes of the struct.
void PrintTo(const Leaving& leaving, std::ostream* out) { *out << leaving.name; }

void SetHtml(HELEMENT he, std::string_view html, UINT where) {
  HTMLayoutSetElementHtml(he, reinterpret_cast<const BYTE*>(html.data()), static_cast<DWORD>(html.size()), where);
}

// The cases remove the outer element itself, replace its parent's content, or replace the whole
// page. None of the new markup has a watcher, so a correct run adds no attachments.
const Leaving kLeavings[] = {
    {"Reload", [](EngineWindow& window) { window.Load("<html><body></body></html>"); }},
    {"Delete", [](EngineWindow& window) { HTMLayoutDeleteElement(window.Find(u"#outer")); }},
    {"Detach", [](EngineWindow& window) { HTMLayoutDetachElement(window.Find(u"#outer")); }},
    {"ReplaceParentContent", [](EngineWindow& window) { SetHtml(window.Find(u"body"), "<p/>", SIH_REPLACE_CONTENT); }},
    {"ReplaceOuter", [](EngineWindow& window) { SetHtml(window.Find(u"#outer"), "<p/>", SOH_REPLACE); }},
};

class BehaviourDetachTest : public ::testing::TestWithParam<Leaving> {
 protected:
  BehaviourDetachTest() {
    sightings.clear();
    attachments = 0;
    // This must be set before Load, because loading is what makes the engine ask for the
    // procedures. The behavior's name is not checked; any request gets the same one.
    window_.OnNotification([](NMHDR& header) -> LRESULT {
      if (header.code == HLN_ATTACH_BEHAVIOR) {
        reinterpret_cast<NMHL_ATTACH_BEHAVIOR&>(header).elementProc = &LookForWindowProc;
      }
      return 0;
    });
    // The watchers are nested, so removing the outer element must also detach the one inside it.
    window_.Load(
        "<html><body><div id='outer' style='behavior: watcher'>"
        "<span style='behavior: watcher'>t</span></div></body></html>");
  }
  EngineWindow window_;
};

TEST_P(BehaviourDetachTest, DetachedBehaviourStillFindsItsWindow) {
  GetParam().leave(window_);
  const Sighting inWindow{window_.Hwnd(), true};
  // ElementsAre also fixes the count: one sighting for each of the two watchers, so a missed or
  // repeated detachment fails too.
  EXPECT_THAT(sightings, ElementsAre(inWindow, inWindow));
  // Both attachments come from the first load. A third would mean that setting the attribute
  // during detachment had attached the behavior again.
  EXPECT_EQ(attachments, 2) << "marking a leaving element attaches nothing";
}

INSTANTIATE_TEST_SUITE_P(Leavings, BehaviourDetachTest, ::testing::ValuesIn(kLeavings),
                         [](const ::testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hlengine::testing
