/*
 * Exercises saving and loading of a bound password field against a recorded application: the
 * fixture stores an old value and shows a page whose input is bound to the same property. Each
 * save puts text into the field and runs the binding's save, then the stored property, the result
 * code and the journals are compared. A test that expects a successful transformation has to
 * install the library before it makes the behaviour, because the library is looked for only at
 * that moment.
 */
#include "settings/adapters/ZmCfg_ZrcPassword.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "app/object/tests/AppInterfaces.h"
#include "htmlui/elements/BoundValues.h"
#include "suite/zra/ZraTransform.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"
#include "tools/remoteassistance/testing/RecordingRemoteAssistanceHost.h"

namespace {

using adaptertest::AdapterTest;

constexpr char16_t kPasswordPath[] = u"zemro5/RemoteAssistance/Password";

class ZmCfg_ZrcPasswordTest : public AdapterTest {
 protected:
  ZmCfg_ZrcPasswordTest() {
    // A known old value lets the tests tell a save that stored nothing from one that stored an
    // empty text.
    SetText(kPasswordPath, u"stored before");
    Show("<input id=password type=password value=\"page\" RW=\"zrc_password:zemro5/RemoteAssistance/Password\">");
  }
  // The behaviour loads the library when it is made, as at start-up.
  void StartRemoteAssistance() {
    app_->LinkGlobalBehavior(std::make_unique<ZmBehav_RemoteAssistance>(*app_, remoteAssistanceHost_));
  }
  // Goes through the value adapter factory as a page's own save does, so the result is the
  // adapter's code: 0 for success, kPasswordNotTransformed when no stored form could be made.
  DWORD SaveTyped(std::u16string_view text) {
    Find(u"password").set_value(json::value(text));
    return htmlui::SaveBoundValue(apptest::Services(*app_).GetValueAdapterFactory(), Find(u"password"), u"");
  }

  remoteassistancetest::RecordingRemoteAssistanceHost remoteAssistanceHost_;
};

TEST_F(ZmCfg_ZrcPasswordTest, ThePasswordIsStoredInTheLibrarysFormAndNeverInTheClear) {
  InstallRemoteAssistanceLibrary();
  StartRemoteAssistance();
  EXPECT_EQ(SaveTyped(u"hunter2"), 0u);
  EXPECT_EQ(Text(kPasswordPath), zra::TransformPassword(u"hunter2"));
  EXPECT_EQ(Journal().find("hunter2"), std::string::npos) << Journal();
  const std::string zraJournal = RemoteAssistanceJournal();
  // The journal masks the text but keeps its length: "hunter2" has 7 characters.
  EXPECT_NE(zraJournal.find("ZRADllTransformString(***, 7) -> 0"), std::string::npos) << zraJournal;
  EXPECT_EQ(zraJournal.find("hunter2"), std::string::npos) << zraJournal;
}

TEST_F(ZmCfg_ZrcPasswordTest, ThePasswordAlwaysLoadsEmpty) {
  EXPECT_EQ(htmlui::LoadBoundValue(apptest::Services(*app_).GetValueAdapterFactory(), Find(u"password"), u""), 0u);
  EXPECT_EQ(Find(u"password").get_value().get_string(), u"");
  EXPECT_EQ(Journal().find("GetPropertyString(zemrocfg://zemro5/RemoteAssistance"), std::string::npos);
}

TEST_F(ZmCfg_ZrcPasswordTest, AnEmptyFieldStoresNothingEvenWithoutTheLibrary) {
  EXPECT_EQ(SaveTyped(u""), 0u);
  EXPECT_EQ(Text(kPasswordPath), u"stored before");
}

TEST_F(ZmCfg_ZrcPasswordTest, WithoutTheBehaviourOrItsLibraryNothingIsStored) {
  EXPECT_EQ(SaveTyped(u"hunter2"), kPasswordNotTransformed) << "no behaviour";
  StartRemoteAssistance();
  // The behaviour now exists but no library was installed before it was made, so the second save
  // must fail like the first.
  EXPECT_EQ(SaveTyped(u"hunter2"), kPasswordNotTransformed) << "no library";
  EXPECT_EQ(Text(kPasswordPath), u"stored before");
  EXPECT_EQ(Journal().find("hunter2"), std::string::npos);
}

TEST_F(ZmCfg_ZrcPasswordTest, AFailedTransformationStoresNothing) {
  InstallRemoteAssistanceLibrary();
  StartRemoteAssistance();
  // Four units each: more than the 4000 units the stored form may take.
  EXPECT_EQ(SaveTyped(std::u16string(1000, u'p')), kPasswordNotTransformed);
  EXPECT_EQ(Text(kPasswordPath), u"stored before");
}

}  // namespace
