/*
 * Checks the Flash player control, the test for a usable player, and the helpers that find a COM
 * server's path and read a file's version. The tests run in a temporary prefix that holds a server
 * file, and a scriptable control stands in for the player while it is registered. A player counts
 * as present when its registration and its server file are both there, so the tests vary the two
 * separately.
 */
#include "app/flash/CShockwaveFlash.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/flash/FindComServerPath.h"
#include "app/flash/FlashPlayerVersion.h"
#include "app/flash/GetFileVersion.h"
#include "com/ComInit.h"
#include "com/ScriptableTestControl.h"
#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "mfc/AfxOle.h"
#include "registry/Registry.h"

namespace {

namespace fs = std::filesystem;

// The Windows form of the path to which PlayerPrefix copies its file; the two must stay in step,
// or a registered player would point at a missing file.
constexpr const char16_t* kServerPath = u"C:\\Windows\\SysWOW64\\Macromed\\Flash\\Flash.ocx";

// A prefix whose player server file is of the version given; registering the player names that file.
class PlayerPrefix {
 public:
  explicit PlayerPrefix(const char* builtServer) {
    const fs::path folder = prefix_.Root() / "drive_c/Windows/SysWOW64/Macromed/Flash";
    fs::create_directories(folder);
    fs::copy_file(builtServer, folder / "Flash.ocx");
  }

 private:
  machine::TemporaryPrefix prefix_;
};

class ShockwaveFlashTest : public testing::Test {
 protected:
  // OLE has to be running before control containment is enabled, and both are needed before a
  // control can be created in the host window.
  void SetUp() override {
    ASSERT_TRUE(AfxOleInit());
    AfxEnableControlContainer();
    ASSERT_TRUE(host_.CreateEx(0, nullptr, u"Host", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr));
  }
  void TearDown() override {
    // The window goes before COM is shut down, so that a control still inside it can be released
    // properly.
    host_.DestroyWindow();
    CoUninitialize();
  }

  // Made with the fixture object, so the server file is in place before SetUp runs.
  PlayerPrefix prefix_{ZM_SERVER_VERSION8};
  CWnd host_;
};

// With the server file present but no class registered, Create must fail and leave the object
// without a window.
TEST_F(ShockwaveFlashTest, AnUnregisteredPlayerIsNotCreated) {
  auto* player = new CShockwaveFlash;
  EXPECT_FALSE(player->Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &host_, 10000));
  EXPECT_EQ(player->m_hWnd, nullptr);
  delete player;
}

TEST_F(ShockwaveFlashTest, APlayerKeepsRightClicksAwayUntilItsWindowGoes) {
  com::ScriptableTestControl control(CShockwaveFlash::kClassId, kServerPath);
  auto* player = new CShockwaveFlash;
  ASSERT_TRUE(player->Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &host_, 10000));
  const HWND window = player->m_hWnd;
  // Creating the player by itself calls none of its members.
  EXPECT_TRUE(control.Invocations().empty());
  EXPECT_TRUE(CShockwaveFlash::IsSubclassed(window));
  // Remembered so that the end of the test can show that a different procedure is back in place.
  const auto subclassed = GetWindowLongPtrW(window, GWLP_WNDPROC);

  SendMessageW(window, WM_RBUTTONDOWN, 0, 0);
  // The left click is the counter-check: it arrives once, so the missing right click was held back
  // and not lost with everything else.
  SendMessageW(window, WM_LBUTTONDOWN, 0, 0);
  const std::vector<UINT> messages = control.WindowMessages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_RBUTTONDOWN), 0);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_LBUTTONDOWN), 1);

  // The procedure put back at WM_DESTROY is the one the window had before the player's.
  SendMessageW(window, WM_DESTROY, 0, 0);
  EXPECT_FALSE(CShockwaveFlash::IsSubclassed(window));
  EXPECT_NE(GetWindowLongPtrW(window, GWLP_WNDPROC), subclassed);
  // WM_DESTROY was sent by hand above and did not destroy the window, so it still has to go here.
  player->DestroyWindow();
  EXPECT_FALSE(IsWindow(window));
}

// Each wrapper must use the right member id and the right kind of call. The control notes them in
// order, so SetMovie has to appear as a put on 0x66 and Play as a method call on 0x70.
TEST_F(ShockwaveFlashTest, TheMembersReachThePlayerByTheirIds) {
  com::ScriptableTestControl control(CShockwaveFlash::kClassId, kServerPath);
  control.SetResult(0x84, com::Variant(0x0B0000));
  auto* player = new CShockwaveFlash;
  ASSERT_TRUE(player->Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &host_, 10000));
  EXPECT_EQ(player->FlashVersion(), 0x0B0000);
  player->SetBackgroundColor(u"#FFFFFF");
  player->SetVariable(u"path", u"C:\\flash\\");
  player->SetMovie(u"C:\\flash\\movie.swf");
  player->Play();
  EXPECT_EQ(control.Invocations(), (std::vector<std::string>{"0x84 method ()", "0x8C put (\"#FFFFFF\")",
                                                             "0x97 method (\"path\", \"C:\\flash\\\")",
                                                             "0x66 put (\"C:\\flash\\movie.swf\")", "0x70 method ()"}));
  player->DestroyWindow();
}

// One row of the table: the server file to put in the prefix and whether a player with that file
// is usable.
struct PlayerVersion {
  const char* builtServer;
  bool usable;
};

class FlashControlUsableTest : public testing::TestWithParam<PlayerVersion> {};

// Goes through three states: no registration, a registration that names the file in the prefix,
// and one that names a file that does not exist. The version matters in the second alone.
TEST_P(FlashControlUsableTest, OnlyARegisteredPlayerOfVersion8OrLaterIsUsable) {
  PlayerPrefix prefix(GetParam().builtServer);
  EXPECT_FALSE(IsFlashControlUsable()) << "not registered";
  {
    // The inner block ends this registration before the next control registers the same class with
    // another path.
    com::ScriptableTestControl control(CShockwaveFlash::kClassId, kServerPath);
    // Without a written server path the answer would be false for the wrong reason, and the
    // version 7 row would pass without testing anything.
    ASSERT_TRUE(control.ServerWritten());
    EXPECT_EQ(IsFlashControlUsable(), GetParam().usable);
  }
  com::ScriptableTestControl elsewhere(CShockwaveFlash::kClassId, u"C:\\Flash\\Missing.ocx");
  EXPECT_FALSE(IsFlashControlUsable()) << "a server file that is not there";
}

INSTANTIATE_TEST_SUITE_P(Table, FlashControlUsableTest,
                         testing::Values(PlayerVersion{ZM_SERVER_VERSION7, false},
                                         PlayerVersion{ZM_SERVER_VERSION8, true}));

// Asked once for a remote-content request: a hidden player answers and is gone again.
TEST_F(ShockwaveFlashTest, ThePlayerVersionComesFromAHiddenPlayerThatGoesAgain) {
  EXPECT_EQ(GetFlashPlayerVersion(&host_), 0) << "no player registered";
  com::ScriptableTestControl control(CShockwaveFlash::kClassId, kServerPath);
  control.SetResult(0x84, com::Variant(0x0B0002));
  EXPECT_EQ(GetFlashPlayerVersion(&host_), 0x0B0002);
  // The player can still be created here; just the version member fails, and that gives the same 0
  // as having no player.
  control.FailMember(0x84, u"no version");
  EXPECT_EQ(GetFlashPlayerVersion(&host_), 0) << "a failing member is no answer";
  // Checked after a successful and a failed question, so the hidden window must go in both cases.
  EXPECT_EQ(GetWindow(host_.m_hWnd, GW_CHILD), nullptr) << "no player window is left behind";
}

TEST(GetFileVersionTest, AnswersTheFixedVersionOrWhyNot) {
  PlayerPrefix prefix(ZM_SERVER_VERSION7);
  DWORD most = 0;
  DWORD least = 0;
  EXPECT_EQ(GetFileVersion(kServerPath, most, least), 0u);
  // The upper and lower halves of the two numbers are the four parts of the version: 7 and 0 here,
  // 19 and 0 below, so 7.0.19.0.
  EXPECT_EQ(most, 0x00070000u);
  EXPECT_EQ(least, 0x00130000u);
  // Set to a value no file gave, to show that a failed call leaves it alone.
  most = 1;
  EXPECT_EQ(GetFileVersion(u"C:\\Windows\\Missing.ocx", most, least), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(most, 1u);
}

// One registration under a class key: a subkey and its values, in the order they are written.
struct RegisteredValue {
  const char16_t* subKey;
  // Null names the key's default value.
  const char16_t* name;
  DWORD type;
  // Not used for REG_DWORD, where Register writes the number 1 instead.
  std::u16string text;
};

// One row: what is registered for the class, whether a path should be found, and which. The path
// is ignored when nothing should be found.
struct ServerPathCase {
  const char* name;
  std::vector<RegisteredValue> values;
  bool found;
  std::u16string path;
};

class FindComServerPathTest : public testing::Test {
 protected:
  // Replaces the last byte of a fixed class id, so number 1 gives an id ending in 01. With its own
  // class per row, a row cannot see the keys an earlier one left behind.
  static CLSID ClassNumber(BYTE number) {
    CLSID classId = com::GuidLiteral("8A3F0E10-5C2B-4D7A-9E61-0B2C3D4E5F00");
    classId.Data4[7] = number;
    return classId;
  }
  static void Register(REFCLSID classId, const RegisteredValue& value) {
    HKEY key = nullptr;
    const std::u16string path = u"CLSID\\" + com::GuidToString(classId) + u"\\" + value.subKey;
    // A failure here ends this helper but not the calling test, which goes on to its own checks.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), 0);
    if (value.type == REG_DWORD) {
      const DWORD number = 1;
      EXPECT_EQ(RegSetValueExW(key, value.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
                ERROR_SUCCESS);
    } else {
      // The size is in bytes and includes the closing null: the 18 characters of
      // "C:\Flash\Flash.ocx" are written as 19 * 2 = 38 bytes.
      EXPECT_EQ(RegSetValueExW(key, value.name, 0, value.type, reinterpret_cast<const BYTE*>(value.text.c_str()),
                               static_cast<DWORD>((value.text.size() + 1) * sizeof(char16_t))),
                ERROR_SUCCESS);
    }
    RegCloseKey(key);
  }

  machine::TemporaryPrefix prefix_;
};

// Subkeys that name no server, such as "AProgID", are skipped, while "localserver" in lower case
// still counts. A path with a short name loses what follows it (" /automation"), but the one
// without keeps its " /x". If the server key's first value is a number, the search ends without a
// path.
TEST_F(FindComServerPathTest, TakesTheFirstTextOfTheFirstServerKey) {
  // 3 + 300 + 4 = 307 characters, so the limit of 260 cuts into the run of letters and the
  // extension is lost.
  const std::u16string longPath = u"C:\\" + std::u16string(300, u'a') + u".ocx";
  const std::vector<ServerPathCase> cases = {
      {"in-process server",
       {{u"InprocServer32", nullptr, REG_SZ, u"C:\\Flash\\Flash.ocx"}},
       true,
       u"C:\\Flash\\Flash.ocx"},
      {"short path with a switch",
       {{u"LocalServer32", nullptr, REG_SZ, u"C:\\PROGRA~1\\Flash\\Player.exe /automation"}},
       true,
       u"C:\\PROGRA~1\\Flash\\Player.exe"},
      {"long path keeps its slashes",
       {{u"localserver", nullptr, REG_EXPAND_SZ, u"C:\\Flash\\Player.exe /x"}},
       true,
       u"C:\\Flash\\Player.exe /x"},
      {"other keys are passed over",
       {{u"AProgID", nullptr, REG_SZ, u"ShockwaveFlash.ShockwaveFlash"},
        {u"InprocServer32", nullptr, REG_SZ, u"C:\\Flash\\Flash.ocx"}},
       true,
       u"C:\\Flash\\Flash.ocx"},
      {"a server key whose first value is no text", {{u"InprocServer32", u"Flags", REG_DWORD, u""}}, false, u""},
      {"at most 260 characters", {{u"InprocServer32", nullptr, REG_SZ, longPath}}, true, longPath.substr(0, 260)},
      {"nothing registered", {}, false, u""},
  };
  BYTE number = 0;
  for (const ServerPathCase& row : cases) {
    SCOPED_TRACE(row.name);
    const CLSID classId = ClassNumber(++number);
    for (const RegisteredValue& value : row.values) {
      Register(classId, value);
    }
    // A preset text shows that the path is left as it was when nothing is found.
    std::u16string path = u"untouched";
    EXPECT_EQ(FindComServerPath(classId, path), row.found);
    EXPECT_EQ(path, row.found ? row.path : u"untouched");
  }
}

}  // namespace
