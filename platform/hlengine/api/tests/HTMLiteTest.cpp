/*
 * Exercises how the HTMLite wrapper answers notifications: behaviour names are looked up among the
 * named behaviours, and the other operations tested answer zero. A document subclass installs a
 * static callback that gets the object back from the tag and passes attach requests to the virtual
 * operation, which logs each answer. The tests go either through that path, by loading markup, or
 * straight to the operations with records filled by hand.
 */
#include "hlengine/HTMLite.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hlengine/DomElement.h"

namespace {

class Named final : public htmlayout::behavior {
 public:
  Named() : behavior(HANDLE_BEHAVIOR_EVENT, "lite_named") {}
  void attached(HELEMENT) override { ++attachments; }
  int attachments = 0;
};

// Hands the notifications to the wrapper's operations, as a host's callback does.
class LiteDocument : public HTMLite {
 public:
  LiteDocument() {
    // The tag is set before the callback, because Forward casts whatever tag it reads back to this
    // class.
    HTMLiteSetTag(hLite, this);
    HTMLiteSetCallback(hLite, &Forward);
  }
  HLTRESULT Load(std::string_view markup) {
    return HTMLiteLoadHtmlFromMemory(hLite, u"", reinterpret_cast<const BYTE*>(markup.data()),
                                     static_cast<DWORD>(markup.size()));
  }
  UINT OnAttachBehavior(NMHL_ATTACH_BEHAVIOR& record) override {
    const UINT answer = HTMLite::OnAttachBehavior(record);
    answers.push_back(std::string(record.behaviorName) + (answer != FALSE ? " found" : " unknown"));
    return answer;
  }
  std::vector<std::string> answers;

 private:
  static UINT Forward(HTMLITE lite, LPNMHDR header) {
    LPVOID tag = nullptr;
    HTMLiteGetTag(lite, &tag);
    // An attach request alone reaches the object; other codes are answered 0 without touching the
    // tag.
    return header->code == HLN_ATTACH_BEHAVIOR
               ? static_cast<LiteDocument*>(tag)->OnAttachBehavior(*reinterpret_cast<NMHL_ATTACH_BEHAVIOR*>(header))
               : 0;
  }
};

TEST(HTMLiteTest, BehaviourNamesAreAnsweredFromTheNamedBehaviours) {
  // The behaviour has to exist before the load, which is when its name is looked up.
  Named named;
  LiteDocument document;
  ASSERT_EQ(document.Load("<div style='behavior: lite_named'></div><p style='behavior: nobody'></p>"), HLT_OK);
  EXPECT_EQ(document.answers, (std::vector<std::string>{"lite_named found", "nobody unknown"}));
  EXPECT_EQ(named.attachments, 1);
}

TEST(HTMLiteTest, TheFoundBehaviourFillsTheRecord) {
  Named named;
  HTMLite lite;
  NMHL_ATTACH_BEHAVIOR record;
  record.behaviorName = "lite_named";
  EXPECT_EQ(lite.OnAttachBehavior(record), static_cast<UINT>(TRUE));
  // The tag is compared as an event_handler base pointer, whose address may differ from that of
  // the derived object.
  EXPECT_EQ(record.elementTag, static_cast<htmlayout::event_handler*>(&named));
  EXPECT_EQ(record.elementEvents, static_cast<UINT>(HANDLE_BEHAVIOR_EVENT));
  EXPECT_NE(record.elementProc, nullptr);
  NMHL_ATTACH_BEHAVIOR nameless;
  EXPECT_EQ(lite.OnAttachBehavior(nameless), static_cast<UINT>(FALSE));
  EXPECT_EQ(nameless.elementTag, nullptr);
}

TEST(HTMLiteTest, TheOtherOperationsAnswerZero) {
  HTMLite lite;
  NMHL_LOAD_DATA load;
  load.dataType = HLRT_DATA_IMAGE;
  NMHL_DATA_LOADED loaded;
  NMHL_REFRESH_AREA area;
  NMHL_SET_TIMER timer;
  NMHL_SET_CURSOR cursor;
  NMHDR update{};
  // The answers are unsigned and summed, so a single nonzero answer makes the check fail.
  EXPECT_EQ(lite.OnLoadData(load) + lite.OnDataLoaded(loaded) + lite.OnRefreshArea(area) + lite.OnSetTimer(timer) +
                lite.OnSetCursor(cursor) + lite.OnUpdate(update),
            0u);
}

}  // namespace
