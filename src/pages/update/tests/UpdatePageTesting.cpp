/*
 * Prepares the fixture shared by the update tests: the application gets the simulated engine's
 * core before log and control are opened, and the call recorders are emptied last, so that a test
 * sees none of the set-up's calls.
 */
#include "UpdatePageTesting.h"

#include "win32/Recorders.h"

namespace update::testing {

UpdatePageTest::UpdatePageTest() {
  UseEnglish(ZM_PACKED_PROGRAM_FOLDER);
  app_.engineCore = &engine_.Core();
  app_.optionalHandlerText = u"<div id='reboot_box'>Restart to finish</div>";
  ConnectEngine(pagetest::kLog);
  OpenEngineControl();
  win32::ClearRecorders();
}

void UpdatePageTest::SetEngineText(const std::u16string& key, const std::u16string& value) const {
  ASSERT_EQ(engine_.Core().SetPropertyString((u"zemrocfg://enginesim/State/" + key).c_str(), value.c_str()), 0u)
      << "state";
}

void UpdatePageTest::SetSession(int32_t kind, const std::u16string& session) const {
  SetEngineText(kind == 1 ? u"DefinitionsUpdateSession" : u"ProgramUpdateSession", session);
}

}  // namespace update::testing
