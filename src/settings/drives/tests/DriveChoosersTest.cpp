// The shredding confirmation and the rescue-disc choosers on the program's own pages, in an application with the
// simulated engine, whose user acts on a dialog once its page is complete.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "comctl/CommDlg.h"
#include "crt/CaseFold.h"
#include "crt/Random.h"
#include "fs/DeviceIo.h"
#include "fs/Drives.h"
#include "fs/Paths.h"
#include "machine/Prefix.h"
#include "settings/drives/ZmDlg_CreateRescueCD.h"
#include "settings/drives/ZmDlg_CreateRescueUSB.h"
#include "settings/drives/ZmDlg_ShredPartition.h"
#include "settings/tests/GateTestSupport.h"
#include "win32/Window.h"

namespace {

using htmlayout::dom::element;

constexpr UINT kActNow = 0xA3F2;

// The user of a dialog: acts once the page is complete, one step a posted message, each after the one before
// has been handled.
template <class Dialog>
class Acting : public Dialog {
 public:
  using Step = std::function<void(Acting& dialog)>;

  template <class... Args>
  explicit Acting(std::vector<Step> steps, Args&&... args)
      : Dialog(std::forward<Args>(args)...), steps_(std::move(steps)) {}

  LRESULT OnDocumentComplete(UINT uid) override {
    const LRESULT answer = Dialog::OnDocumentComplete(uid);
    // Posted after the dialog's own handling, so the first step sees what that filled in, such as
    // the shred code in its question.
    PostMessageW(this->GetHwnd(), kActNow, 0, 0);
    return answer;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kActNow) {
      return Dialog::WindowProc(message, wParam, lParam);
    }
    if (next_ < steps_.size()) {
      // The index moves on and the next message is posted before the step runs, so neither depends
      // on what the step leaves of the dialog.
      const Step step = steps_[next_++];
      PostMessageW(this->GetHwnd(), kActNow, 0, 0);
      step(*this);
    }
    return 0;
  }

  // The verb is also the id of the pressed element, which is passed as the source because
  // BrowseForIso does nothing without one.
  void Press(const char16_t* verb) {
    ZmHtm_Command press(verb, this->GetElementW(verb), this);
    this->HandleHtmlCommand(press);
  }
  void Type(const char16_t* id, const std::u16string& text) {
    this->GetElementW(id).set_value(json::value(std::u16string_view(text)));
  }
  std::u16string Text(const char16_t* id) const { return this->GetElementW(id).get_value().get_string(); }
  // Tells a missing attribute, "(none)", from one that is present but empty, such as "hidden".
  std::u16string Attribute(const char16_t* id, const char* name) const {
    const char16_t* value = this->GetElementW(id).get_attribute(name);
    return value != nullptr ? value : u"(none)";
  }

 private:
  std::vector<Step> steps_;
  size_t next_ = 0;
};

// The returned step keeps only the pointer, so the verb must outlive it; the tests pass string
// literals.
template <class Dialog>
typename Acting<Dialog>::Step Pressing(const char16_t* verb) {
  return [verb](Acting<Dialog>& dialog) { dialog.Press(verb); };
}

class DriveChoosersTest : public gatetest::GateTest {
 protected:
  // The file dialog script lives outside the fixture, so it is cleared on both sides of a test and
  // no choice leaks into the next.
  DriveChoosersTest() { comctl::ClearFileDialogScript(); }
  ~DriveChoosersTest() override { comctl::ClearFileDialogScript(); }

  // The returned length leaves out the terminator, and the path ends with a backslash, so a file
  // name can be added directly.
  static std::u16string Temp() {
    std::vector<WCHAR> buffer(261);
    const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    return std::u16string(buffer.data(), length);
  }
};

TEST_F(DriveChoosersTest, TheShredCodeIsFiveCharactersOfTheAlphabetFromTheSeededGenerator) {
  crt::SeedRandom(65);
  const std::u16string code = DrawShredCode();
  ASSERT_EQ(code.size(), 5u);
  for (const char16_t character : code) {
    EXPECT_NE(std::u16string_view(u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ").find(character), std::u16string::npos);
  }
  // Seeding again restarts the sequence, so the same five characters come back.
  crt::SeedRandom(65);
  EXPECT_EQ(DrawShredCode(), code);
  std::vector<std::u16string> codes;
  for (int draw = 0; draw < 4; ++draw) {
    codes.push_back(DrawShredCode());
  }
  // No seeding happens between these draws, so a repeat would mean the generator does not move on.
  EXPECT_NE(codes[0], codes[1]);
}

struct ShredCase {
  const char* what;
  bool lowerCase;
  // Types "#####", which has the right length but no character of the alphabet, so it cannot match
  // a drawn code.
  bool wrong;
  int32_t answer;
};

TEST_F(DriveChoosersTest, TheTypedCodeIsComparedWithoutCaseAndAWrongOneStillEndsWithOk) {
  const ShredCase cases[] = {{"as shown", false, false, 1}, {"lower case", true, false, 1}, {"wrong", false, true, 0}};
  for (const ShredCase& c : cases) {
    // Starts at neither 0 nor 1, so the check below shows that OK wrote it.
    int32_t answer = -1;
    std::u16string shown;
    using Shred = Acting<ZmDlg_ShredPartition>;
    // The code is random, so the step reads it from the page. The closing cancel ends the dialog
    // if OK did not, and the test then fails on the result instead of waiting.
    Shred dialog({[&](Shred& self) {
                    shown = self.Text(u"shredder_partition_question");
                    const std::u16string typed = c.wrong ? u"#####" : shown;
                    self.Type(u"shredder_partition_answer", c.lowerCase ? crt::AsciiToLower(typed) : typed);
                  },
                  Pressing<ZmDlg_ShredPartition>(u"ok"), Pressing<ZmDlg_ShredPartition>(u"cancel")},
                 nullptr, &answer);
    EXPECT_EQ(dialog.DoModal(), IDOK) << c.what;
    EXPECT_EQ(shown, dialog.Code()) << c.what;
    EXPECT_EQ(answer, c.answer) << c.what;
  }
}

TEST_F(DriveChoosersTest, BrowsingPutsTheChosenIsoIntoPathAndACancelledBrowseLeavesIt) {
  using Cd = Acting<ZmDlg_CreateRescueCD>;
  std::vector<std::u16string> paths;
  const std::u16string iso = Temp() + u"rescue.iso";
  // Choices are used in order: the first browse picks the file and the second, empty, stands for a
  // cancel.
  comctl::ScriptFileDialogChoice({{iso}});
  comctl::ScriptFileDialogChoice({});
  Cd dialog({Pressing<ZmDlg_CreateRescueCD>(u"browse_for_iso"), [&](Cd& self) { paths.push_back(self.Text(u"path")); },
             Pressing<ZmDlg_CreateRescueCD>(u"browse_for_iso"), [&](Cd& self) { paths.push_back(self.Text(u"path")); },
             Pressing<ZmDlg_CreateRescueCD>(u"ok"), Pressing<ZmDlg_CreateRescueCD>(u"cancel")},
            *app_);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The second entry was read after the cancelled browse and still holds the first choice.
  EXPECT_EQ(paths, (std::vector<std::u16string>{iso, iso}));
  EXPECT_EQ(std::u16string(dialog.isoPath.GetString()), iso);
  const std::vector<comctl::FileDialogRequest> requests = comctl::RecordedFileDialogs();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].save);
  EXPECT_EQ(requests[0].initialFile, u"rescue_disc.iso");
  EXPECT_EQ(requests[0].defaultExtension, u"iso");
  // Masked, so further flags set by the dialog class do not matter.
  EXPECT_EQ(requests[0].flags & 0x200080Eu, 0x200080Eu);
}

TEST_F(DriveChoosersTest, OkWithAnEmptyPathWarnsAndStays) {
  using Cd = Acting<ZmDlg_CreateRescueCD>;
  std::u16string messageClass;
  // The second step can read the class only because the refused OK left the dialog open; cancel
  // then ends it with IDCANCEL.
  Cd dialog(
      {Pressing<ZmDlg_CreateRescueCD>(u"ok"), [&](Cd& self) { messageClass = self.Attribute(u"message", "class"); },
       Pressing<ZmDlg_CreateRescueCD>(u"cancel")},
      *app_);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(messageClass, u"warning");
  EXPECT_TRUE(dialog.isoPath.IsEmpty());
}

class UsbChooserTest : public DriveChoosersTest {
 protected:
  void AddDrive(char16_t letter, DWORD bus, const char16_t* label) {
    std::filesystem::create_directories(machine::DriveFolder(static_cast<char>(letter - u'A' + 'a')));
    fs::DriveInfo info;
    info.busType = bus;
    info.label = label;
    info.type = bus == BusTypeUsb ? DRIVE_REMOVABLE : DRIVE_FIXED;
    drives_.push_back(std::make_unique<fs::ScopedDriveInfo>(letter, info));
  }

  std::vector<std::unique_ptr<fs::ScopedDriveInfo>> drives_;
};

using Usb = Acting<ZmDlg_CreateRescueUSB>;

// Gives one "value=text" string per option, such as "4=E: [Stick]". Each option needs a "value",
// as a null attribute cannot be joined to a string.
std::vector<std::u16string> Options(const Usb& dialog) {
  std::vector<std::u16string> options;
  for (const element& option : dialog.GetElementW(u"drive").find_all(u"option")) {
    options.push_back(option.get_attribute("value") + std::u16string(u"=") + option.text());
  }
  return options;
}

TEST_F(UsbChooserTest, OnlyUsbDrivesOtherThanTheSystemDriveAreListedAndTheFirstIsChosen) {
  // Each drive covers one rule: C: is USB but the system's, E: has a label, F: has none and so
  // gets no brackets, and G: is on another bus.
  AddDrive(u'C', BusTypeUsb, u"System");
  AddDrive(u'E', BusTypeUsb, u"Stick");
  AddDrive(u'F', BusTypeUsb, u"");
  AddDrive(u'G', BusTypeSata, u"Data");
  std::vector<std::u16string> options;
  std::u16string chosen;
  Usb dialog({[&](Usb& self) {
                options = Options(self);
                chosen = self.Text(u"drive");
              },
              Pressing<ZmDlg_CreateRescueUSB>(u"ok"), Pressing<ZmDlg_CreateRescueUSB>(u"cancel")});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(options, (std::vector<std::u16string>{u"4=E: [Stick]", u"5=F:"}));
  // E: is index 4, and the option's value, driveIndex and the root all follow from it.
  EXPECT_EQ(chosen, u"4");
  EXPECT_EQ(dialog.driveIndex, 4);
  EXPECT_EQ(std::u16string(dialog.GetSelectedDriveRoot().GetString()), u"E:\\");
}

TEST_F(UsbChooserTest, WithoutAUsbDriveThePageShowsItsNoDriveState) {
  AddDrive(u'G', BusTypeSata, u"Data");
  std::vector<std::u16string> hidden;
  Usb dialog({[&](Usb& self) {
                for (const char16_t* id : {u"drive", u"ok", u"message", u"no_drive"}) {
                  hidden.push_back(self.Attribute(id, "hidden"));
                }
              },
              Pressing<ZmDlg_CreateRescueUSB>(u"ok"), Pressing<ZmDlg_CreateRescueUSB>(u"cancel")});
  // OK finds no value in "drive" and refuses, so the cancel gives the result.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // An empty string means "hidden" is set on the element; "(none)" for "no_drive" means it is
  // absent, so that element shows.
  EXPECT_EQ(hidden, (std::vector<std::u16string>{u"", u"", u"", u"(none)"}));
  EXPECT_EQ(dialog.driveIndex, -1);
  EXPECT_TRUE(dialog.GetSelectedDriveRoot().IsEmpty());
}

}  // namespace
