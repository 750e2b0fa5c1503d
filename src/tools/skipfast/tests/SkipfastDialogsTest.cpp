// The boot CD and USB dialogs of the clean-up service over the simulated engine: the drive lists the engine gives,
// malformed lines skipped, the action button enabled by the first drive, the chosen drive handed to the engine and
// the dialog closed.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "crt/Utf.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"
#include "pages/testing/PageTest.h"
#include "tools/skipfast/ZmHtm_DlgSkipfastCD.h"
#include "tools/skipfast/ZmHtm_DlgSkipfastUsb.h"

namespace {

using htmlayout::dom::element;

// The button starts disabled, so an enabled one can only be the dialog's doing. The ids have to
// match those the dialog looks up.
constexpr char kCdPage[] =
    "<html><body><widget type='select-dropdown' id='cd_drives'><popup></popup></widget>"
    "<button id='burn_cd' zm_command='burn_cd' disabled>Write</button></body></html>";
constexpr char kUsbPage[] =
    "<html><body><widget type='select-dropdown' id='usb_drives'><popup></popup></widget>"
    "<button id='create_usb' zm_command='create_usb' disabled>Write</button></body></html>";

// An option as the dialog made it: its text and the attributes the dialog reads back.
struct Option {
  std::u16string text;
  std::u16string value;
  // Burner options carry no volume id, so the CD rows expect "<absent>" here, the text that stands
  // for a missing attribute.
  std::u16string volumeId;
  std::u16string deviceId;
  // Lets the tests compare whole option lists at once, order included.
  bool operator==(const Option&) const = default;
};

// What a dialog showed once its page was complete.
struct Shown {
  std::vector<Option> options;
  bool buttonDisabled = true;
  std::u16string listValue;
  // Set when an option holds a `b` element, which means that a drive's name was parsed as markup
  // instead of being shown as text.
  bool hasMarkup = false;
};

class SkipfastDialogsTest : public pagetest::PageTest<apptest::ContextApp> {
 protected:
  SkipfastDialogsTest() { OpenEngineControl(); }

  // `lines` separates drives with '|', while the dialogs split what they receive at line ends. A
  // failed ASSERT leaves this helper only; the calling test goes on.
  void SetDrives(const char16_t* key, const char16_t* lines) const {
    ASSERT_EQ(engine_.Core().SetPropertyString((std::u16string(u"zemrocfg://enginesim/State/") + key).c_str(), lines),
              0u);
  }
  static Shown Read(ZmHtm_Dialog& dialog, const char16_t* list, const char16_t* button) {
    Shown shown;
    const element drives = dialog.GetElementW(list);
    for (const element& option : drives.find_all("option")) {
      shown.options.push_back({option.text(), pagetest::AttributeOf(option, "value"),
                               pagetest::AttributeOf(option, "volumeId"), pagetest::AttributeOf(option, "deviceId")});
      shown.hasMarkup = shown.hasMarkup || option.find_first("b").is_valid();
    }
    // Only the attribute's presence counts: a null pointer means that the dialog removed it and
    // the button is enabled.
    shown.buttonDisabled = dialog.GetElementW(button).get_attribute("disabled") != nullptr;
    // A value that is not a string reads as empty, so a list with nothing chosen compares equal to
    // u"".
    shown.listValue = drives.get_value().is_string() ? drives.get_value().get_string() : u"";
    return shown;
  }
  // Runs the dialog modally on the page; inside its loop `act` sees it once the page is complete, and then it is
  // cancelled unless `act` ended it.
  template <class Dialog>
  INT_PTR Run(const char* page, const std::function<void(Dialog&)>& act) {
    // The hook has to be in place before DoModalHtml, which does not return until the dialog has
    // ended. A dialog of another class makes the reference cast throw.
    mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&](CDialog& shown) {
      auto& dialog = dynamic_cast<Dialog&>(shown);
      act(dialog);
      // Without this the modal loop would go on waiting after an `act` that merely reads the page.
      dialog.EndDialog(IDCANCEL);
    });
    Dialog dialog(nullptr, &engine_.Core());
    const std::string markup = page;
    const INT_PTR code = dialog.DoModalHtml(reinterpret_cast<const BYTE*>(markup.data()), markup.size());
    // A dialog that was not opened would leave the caller's result at its defaults, which look
    // like an empty list with a disabled button; the count tells the two apart.
    EXPECT_EQ(hook.Runs(), 1);
    return code;
  }
  Shown ShowCd() {
    Shown shown;
    // The page is copied into plain values while the dialog is open, since its elements cannot be
    // read once the modal loop has ended.
    Run<ZmHtm_DlgSkipfastCD>(kCdPage,
                             [&](ZmHtm_DlgSkipfastCD& dialog) { shown = Read(dialog, u"cd_drives", u"burn_cd"); });
    return shown;
  }
  Shown ShowUsb() {
    Shown shown;
    Run<ZmHtm_DlgSkipfastUsb>(
        kUsbPage, [&](ZmHtm_DlgSkipfastUsb& dialog) { shown = Read(dialog, u"usb_drives", u"create_usb"); });
    return shown;
  }
};

TEST_F(SkipfastDialogsTest, TheCdDialogListsEveryBurnerLineWithANameAndADeviceId) {
  struct Row {
    const char16_t* lines;
    std::vector<Option> options;
  };
  // A burner line is split at its first comma, so "Burner 2,5,b" gives the name "Burner 2" and the
  // device id "5,b". The name with tags and an ampersand has to come through unchanged as text.
  const Row rows[] = {
      {u"Burner 1,3", {{u"Burner 1", u"Burner 1", u"<absent>", u"3"}}},
      {u"Burner 1,3|no comma|Burner 2,5,b",
       {{u"Burner 1", u"Burner 1", u"<absent>", u"3"}, {u"Burner 2", u"Burner 2", u"<absent>", u"5,b"}}},
      {u"<b>D:</b> & co,9", {{u"<b>D:</b> & co", u"<b>D:</b> & co", u"<absent>", u"9"}}},
      {u"", {}},
      {u"no comma", {}},
  };
  for (const Row& row : rows) {
    SetDrives(u"SkipfastCdDrives", row.lines);
    const Shown shown = ShowCd();
    const std::string label = crt::Utf16ToUtf8(row.lines);
    EXPECT_EQ(shown.options, row.options) << label;
    EXPECT_FALSE(shown.hasMarkup) << label;
    // One usable line is enough to enable the button, and the first such line supplies the list's
    // value; rows without one keep the disabled button and an empty value.
    EXPECT_EQ(shown.buttonDisabled, row.options.empty()) << label;
    EXPECT_EQ(shown.listValue, row.options.empty() ? u"" : row.options[0].text) << label;
  }
  EXPECT_NE(engine_.Journal().find("GetSkipfastCdDrives() -> 0"), std::string::npos);
}

TEST_F(SkipfastDialogsTest, TheUsbDialogListsOnlyLinesOfFourPieces) {
  struct Row {
    const char16_t* lines;
    std::vector<Option> options;
  };
  // The first piece is not used, so "a" does as well as a number. In the second row the line with
  // three pieces is dropped and its two neighbours stay; in the third, lines of three and five
  // pieces leave nothing.
  const Row rows[] = {
      {u"a,E: [STICK],7,3", {{u"E: [STICK]", u"E: [STICK]", u"7", u"3"}}},
      {u"0,E: [STICK],7,3|1,F: [BACKUP],8,4|2,G: [CARD],9",
       {{u"E: [STICK]", u"E: [STICK]", u"7", u"3"}, {u"F: [BACKUP]", u"F: [BACKUP]", u"8", u"4"}}},
      {u"0,E:,7|1,F:,8,4,5", {}},
      {u"", {}},
  };
  for (const Row& row : rows) {
    SetDrives(u"SkipfastUsbDrives", row.lines);
    const Shown shown = ShowUsb();
    const std::string label = crt::Utf16ToUtf8(row.lines);
    EXPECT_EQ(shown.options, row.options) << label;
    EXPECT_EQ(shown.buttonDisabled, row.options.empty()) << label;
    EXPECT_EQ(shown.listValue, row.options.empty() ? u"" : row.options[0].text) << label;
  }
}

TEST_F(SkipfastDialogsTest, AListTheEngineCannotGiveLeavesTheListEmptyAndTheButtonAsTheMarkupHasIt) {
  // Any result other than 0 makes the dialog return before it touches the list or the button, so
  // both keep the state of the markup.
  InjectFailure("GetSkipfastCdDrives", 5);
  EXPECT_TRUE(ShowCd().options.empty());
  InjectFailure("GetSkipfastUsbDrives", 5);
  const Shown usb = ShowUsb();
  EXPECT_TRUE(usb.options.empty());
  EXPECT_TRUE(usb.buttonDisabled);
}

TEST_F(SkipfastDialogsTest, TheActionsHandTheChosenDriveToTheEngineAndCloseTheDialog) {
  // The second burner is chosen by hand because the first is preselected: device id 5 in the
  // journal shows that the choice was used, where 3 would be the default.
  SetDrives(u"SkipfastCdDrives", u"Burner 1,3|Burner 2,5");
  const INT_PTR burnt = Run<ZmHtm_DlgSkipfastCD>(kCdPage, [](ZmHtm_DlgSkipfastCD& dialog) {
    dialog.GetElementW(u"cd_drives").set_value(json::value(std::u16string_view(u"Burner 2")));
    ZmHtm_Command command(u"burn_cd");
    dialog.HandleHtmlCommand(command);
    // The verb is noted by the base class's handling, so this shows that the command still went
    // there after the dialog had acted on it.
    EXPECT_EQ(dialog.LastVerb(), u"burn_cd");
  });
  EXPECT_EQ(burnt, IDCANCEL);
  EXPECT_NE(engine_.Journal().find("BurnSkipfastCd(5) -> 0"), std::string::npos) << engine_.Journal();

  // Nothing is chosen here, so the first drive, preselected by the filling, is the one written:
  // volume id 7 and device id 3.
  SetDrives(u"SkipfastUsbDrives", u"0,E: [STICK],7,3|1,F: [BACKUP],8,4");
  const INT_PTR written = Run<ZmHtm_DlgSkipfastUsb>(kUsbPage, [](ZmHtm_DlgSkipfastUsb& dialog) {
    ZmHtm_Command command(u"create_usb");
    dialog.HandleHtmlCommand(command);
  });
  EXPECT_EQ(written, IDCANCEL);
  EXPECT_NE(engine_.Journal().find("CreateSkipfastUsb(7, 3) -> 0"), std::string::npos) << engine_.Journal();

  // The command is handed over directly and not through the button, which stays disabled with an
  // empty list, so the request reaches the engine without a drive.
  SetDrives(u"SkipfastUsbDrives", u"");
  Run<ZmHtm_DlgSkipfastUsb>(kUsbPage, [](ZmHtm_DlgSkipfastUsb& dialog) {
    ZmHtm_Command command(u"create_usb");
    dialog.HandleHtmlCommand(command);
  });
  EXPECT_NE(engine_.Journal().find("CreateSkipfastUsb(0, 0) -> 1168"), std::string::npos)
      << "no drive chosen: both numbers 0, which the engine refuses";
}

}  // namespace
