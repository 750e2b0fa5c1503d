/*
 * Exercises the application object in a simulated program folder: its behaviour list, the lifetime
 * of its HTML windows and popups, the remote cache, the master style sheet, command tracking and
 * URL opening. The fixture installs the engine DLL before a test constructs a ZmApp, and each test
 * adds just the further modules it needs. Time comes from a manual clock, so cache expiry is
 * tested without waiting. Deleted behaviours are logged in a list shared by the tests, which the
 * fixture clears at the start.
 */
#include "htmlui/ZmApp.h"

#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "comctl/DialogTemplates.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "hlengine/MasterStyles.h"
#include "hlengine/Value.h"
#include "hlengine/testing/TestPage.h"
#include "htmlui/commands/CommandTracking.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/RecordingApp.h"
#include "machine/TemporaryPrefix.h"
#include "modules/Modules.h"
#include "notify/core/ZmPopupManager.h"
#include "shell/Shell.h"

namespace {

std::vector<std::string>& Deleted() {
  static std::vector<std::string> deleted;
  return deleted;
}

class NamedBehavior : public htmlui::GlobalBehavior {
 public:
  explicit NamedBehavior(const char* name) : GlobalBehavior(name) {}
  // Logs the name on destruction, which lets a test read the order of deletion afterwards.
  ~NamedBehavior() override { Deleted().push_back(Name()); }
};

// Makes one handler per element, as the accessible-element factory does.
class FactoryBehavior : public NamedBehavior {
 public:
  FactoryBehavior() : NamedBehavior("ZmBehav_IAccFactory") {}
  // Gives out the address of a member, so the handler still belongs to the factory and is valid
  // only as long as the factory lives. The caller must not delete it.
  GlobalBehavior* AttachTo(HELEMENT) override { return &perElement_; }

 private:
  class PerElement : public htmlui::GlobalBehavior {
   public:
    PerElement() : GlobalBehavior("ZmBehav_IAccessible") {}
  } perElement_;
};

ZmBuiltInBehaviors BuiltIns() {
  // These are makers, not finished objects, so each application object gets behaviours of its own.
  return {[] { return std::make_unique<NamedBehavior>("accesskeys"); },
          [] { return std::make_unique<FactoryBehavior>(); }};
}

class ZmAppTest : public ::testing::Test {
 protected:
  ZmAppTest() {
    std::filesystem::create_directories(programFolder_);
    std::filesystem::create_directories(prefix_.Root() / "drive_c" / "ProgramData");
    std::filesystem::copy_file(ZM_HTMLUI_TEST_ENGINE, programFolder_ / "HTMLayout.dll");
    // The applications of earlier tests have left their names in the static list.
    Deleted().clear();
  }
  // Of the shared modules only the common one is loaded in these tests, so it is the one to free.
  ~ZmAppTest() override { htmlui::ResourceModules().common.Free(); }

  // Kept out of the constructor because some tests need the module to be absent or replaced by
  // another DLL.
  void InstallRemoteCache() {
    std::filesystem::copy_file(ZM_REMOTE_CACHE_MODULE, programFolder_ / "kdwRemoteCache.dll");
  }

  static DWORD Write(ZmApp& app, const char16_t* url, std::string_view data) {
    return app.WriteRemoteCache(url, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
  }

  // An empty string comes back both on failure and for an empty entry; only result tells them
  // apart.
  static std::string Read(ZmApp& app, const char16_t* url, DWORD& result) {
    std::unique_ptr<BYTE[]> buffer;
    DWORD size = 0;
    result = app.ReadRemoteCache(url, &buffer, &size);
    return buffer ? std::string(reinterpret_cast<const char*>(buffer.get()), size) : std::string();
  }

  machine::TemporaryPrefix prefix_;
  std::filesystem::path programFolder_ = prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
  crt::ManualClock clock_;
  // Must come after clock_, which it refers to: it is then set up later and torn down first.
  crt::ScopedClock scopedClock_{clock_};
};

TEST_F(ZmAppTest, TheBuiltInBehavioursAreThereFromConstructionTheFactoryFirst) {
  ZmApp app(nullptr, BuiltIns());
  EXPECT_EQ(GetZmApp(), &app);
  htmlui::GlobalBehavior* factory = app.FindBehavior("ZmBehav_IAccFactory");
  ASSERT_NE(factory, nullptr);
  EXPECT_STREQ(app.FindBehavior("accesskeys")->Name(), "accesskeys");
  EXPECT_EQ(app.FindBehavior("AccessKeys"), nullptr) << "names are compared exactly";
  EXPECT_EQ(app.FindBehavior("nothing"), nullptr);

  hlengine::testing::TestPage page("<html><body><p>x</p></body></html>");
  // When an element is given, the lookup returns what AttachTo answers, here the factory's inner
  // handler and not the factory itself.
  EXPECT_STREQ(app.FindBehavior("ZmBehav_IAccFactory", page.Find(u"p"))->Name(), "ZmBehav_IAccessible");
  // A behaviour that does not override AttachTo serves every element as the same object.
  EXPECT_EQ(app.FindBehavior("accesskeys", page.Find(u"p")), app.FindBehavior("accesskeys"));
}

TEST_F(ZmAppTest, TheProgramsDialogTemplatesAreThereFromConstruction) {
  ZmApp app(nullptr, BuiltIns());
  EXPECT_TRUE(comctl::FindDialogTemplate(GetModuleHandleW(nullptr), htmlui::kHtmlDialogTemplate).has_value());
}

TEST_F(ZmAppTest, ALaterBehaviourOfTheSameNameIsFoundFirst) {
  ZmApp app(nullptr, BuiltIns());
  auto newer = std::make_unique<NamedBehavior>("accesskeys");
  // The pointer is taken before the move, which leaves newer empty.
  htmlui::GlobalBehavior* expected = newer.get();
  app.LinkGlobalBehavior(std::move(newer));
  EXPECT_EQ(app.FindBehavior("accesskeys"), expected);
}

TEST_F(ZmAppTest, ExitClosesThePopupsAndDeletesTheBehavioursNewestFirst) {
  // Declared before the application so that it is still alive while toasterManager points to it.
  ZmPopupManager popups;
  const ZmPopupMessageParams shown;
  popups.SetLastShown(&shown, nullptr);
  htmlui::testing::RecordingApp app(nullptr, BuiltIns());
  app.toasterManager = &popups;
  app.LinkGlobalBehavior(std::make_unique<NamedBehavior>("ZmBehav_Command"));
  app.ExitInstance();
  EXPECT_EQ(popups.LastShown(), nullptr);
  // The application still exists here, so the deletions come from ExitInstance and not from its
  // destructor. The behaviour linked last goes first, and of the two built-in ones the factory
  // goes before "accesskeys".
  EXPECT_EQ(Deleted(), (std::vector<std::string>{"ZmBehav_Command", "ZmBehav_IAccFactory", "accesskeys"}));
  EXPECT_EQ(app.FindBehavior("accesskeys"), nullptr);
}

TEST_F(ZmAppTest, HtmlWindowsComeAndGoUnderTheLockFromAnyThread) {
  ZmApp app;
  std::vector<std::thread> threads;
  // The numbers only supply distinct addresses to use as window pointers, and no window stands
  // behind them. The vector has its full size from the start, so the addresses do not move.
  std::vector<int> windows(64);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = t * 16; i < (t + 1) * 16; ++i) {
        app.AddHtmlWindow(reinterpret_cast<ZmHtm_Base*>(&windows[i]));
      }
      // Each of the four threads adds 16 entries and removes every second one, so 4 * 8 = 32
      // remain.
      for (int i = t * 16; i < (t + 1) * 16; i += 2) {
        app.RemoveHtmlWindow(reinterpret_cast<ZmHtm_Base*>(&windows[i]));
      }
    });
  }
  for (auto& thread : threads) {
    // All threads must have ended before the list is counted.
    thread.join();
  }
  EXPECT_EQ(app.HtmlWindows().size(), 32u);
}

TEST_F(ZmAppTest, RemoteCacheCodes) {
  InstallRemoteCache();
  ZmApp app;
  DWORD result = 0;
  // The missing path is rejected without starting anything, so the calls that follow still find
  // the cache not ready.
  EXPECT_EQ(app.InitRemoteCache(nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Read(app, u"https://x/a", result), "");
  EXPECT_EQ(result, ERROR_NOT_READY);
  EXPECT_EQ(Write(app, u"https://x/a", "data"), ERROR_NOT_READY);

  ASSERT_EQ(app.InitRemoteCache(u"C:\\ProgramData\\remote.cache"), ERROR_SUCCESS);
  EXPECT_EQ(app.InitRemoteCache(u"C:\\ProgramData\\remote.cache"), ERROR_ALREADY_INITIALIZED);
  EXPECT_EQ(app.WriteRemoteCache(nullptr, nullptr, 0), ERROR_INVALID_PARAMETER);
  // Data may not be null when the size says that there are three bytes.
  EXPECT_EQ(app.WriteRemoteCache(u"https://x/a", nullptr, 3), ERROR_INVALID_PARAMETER);
  DWORD size = 0;
  EXPECT_EQ(app.ReadRemoteCache(u"https://x/a", nullptr, &size), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(app.ReadRemoteCache(nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER);

  Read(app, u"https://x/never", result);
  // A URL that was never written has its own code, different from that of an expired entry.
  EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
}

TEST_F(ZmAppTest, RemoteCacheEntriesLastOneHour) {
  InstallRemoteCache();
  ZmApp app;
  ASSERT_EQ(app.InitRemoteCache(u"C:\\ProgramData\\remote.cache"), ERROR_SUCCESS);
  ASSERT_EQ(Write(app, u"https://x/banner", "<html>banner</html>"), ERROR_SUCCESS);
  DWORD result = 0;
  EXPECT_EQ(Read(app, u"https://x/banner", result), "<html>banner</html>");
  EXPECT_EQ(result, ERROR_SUCCESS);

  // One millisecond short of an hour (3,600,000) the entry is still good, and the next step
  // reaches the limit exactly. The read in between does not extend its life, as the age counts
  // from the write.
  clock_.Advance(3'599'999);
  EXPECT_EQ(Read(app, u"https://x/banner", result), "<html>banner</html>");
  clock_.Advance(1);
  Read(app, u"https://x/banner", result);
  EXPECT_EQ(result, ERROR_CONTEXT_EXPIRED);
}

TEST_F(ZmAppTest, AnEmptyCachedEntryAnswersWithoutABuffer) {
  InstallRemoteCache();
  ZmApp app;
  ASSERT_EQ(app.InitRemoteCache(u"C:\\ProgramData\\remote.cache"), ERROR_SUCCESS);
  ASSERT_EQ(Write(app, u"https://x/empty", ""), ERROR_SUCCESS);
  std::unique_ptr<BYTE[]> buffer;
  // Starts with a value other than zero to show that the call really writes the size.
  DWORD size = 7;
  EXPECT_EQ(app.ReadRemoteCache(u"https://x/empty", &buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(buffer, nullptr);
}

TEST_F(ZmAppTest, AFailedCacheStartLeavesItUnloadedForALaterTry) {
  ZmApp app;
  // The cache module is not installed yet, so loading it fails.
  EXPECT_EQ(app.InitRemoteCache(u"C:\\ProgramData\\remote.cache"), ERROR_MOD_NOT_FOUND);
  InstallRemoteCache();
  // Now the module is there but the folder of the cache file is not. The next call must succeed
  // instead of answering that the cache is already initialized.
  EXPECT_EQ(app.InitRemoteCache(u"C:\\Missing\\remote.cache"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(app.InitRemoteCache(u"C:\\ProgramData\\remote.cache"), ERROR_SUCCESS);
}

TEST_F(ZmAppTest, AModuleWithoutTheEntryPointsIsNoCache) {
  // A loadable DLL under the cache module's name: loading works, and the failure comes from
  // looking up its functions.
  std::filesystem::copy_file(ZM_HTMLUI_TEST_ENGINE, programFolder_ / "kdwRemoteCache.dll");
  ZmApp app;
  EXPECT_EQ(app.InitRemoteCache(u"C:\\ProgramData\\remote.cache"), ERROR_PROC_NOT_FOUND);
}

TEST_F(ZmAppTest, TheMasterStyleSheetNeedsCommonCss) {
  ZmApp app;
  EXPECT_FALSE(app.InitMasterCss());
  std::filesystem::copy_file(std::filesystem::path(ZM_HTMLUI_TEST_MODULES) / "common.dll",
                             programFolder_ / "CommonRes.dll");
  ASSERT_EQ(htmlui::ResourceModules().common.Load(u"CommonRes.dll"), ERROR_SUCCESS);
  EXPECT_TRUE(app.InitMasterCss());
  // The master sheets belong to the process: the tests after this one start without the test module's.
  hlengine::MasterStyles::Reset();
}

htmlui::CommandTrackingFacts Command(std::u16string_view text, std::u16string_view verb) {
  htmlui::CommandTrackingFacts facts;
  facts.commandText = text;
  facts.verb = verb;
  return facts;
}

class RecordingSink : public htmlui::UiTrackingSink {
 public:
  // Stores a copy, so the events can be examined after the calls have returned.
  void TrackEvent(const htmlui::UiTrackingEvent& event) override { events.push_back(event); }
  std::vector<htmlui::UiTrackingEvent> events;
};

TEST_F(ZmAppTest, CommandsAreTrackedOnlyWhenTrackersExist) {
  ZmApp app;
  // No sink is set yet, so this command leaves no trace in the list checked below.
  app.TrackHtmlCommand(Command(u"app:scan", u"scan"));
  RecordingSink sink;
  htmlui::SetUiTrackingSink(&sink);
  app.TrackHtmlCommand(Command(u"app:scan", u"scan"));
  // A text made of two commands, with no verb, produces no event.
  app.TrackHtmlCommand(Command(u"{app:a}{app:b}", u""));
  // The sink is a local object, so the global pointer to it is taken back before the assertions,
  // which may leave the test early.
  htmlui::SetUiTrackingSink(nullptr);
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].action, u"app:scan");
  EXPECT_EQ(sink.events[0].category, u"dialog/");
}

TEST_F(ZmAppTest, UrlsOpenThroughTheShell) {
  ZmApp app;
  // The recorded calls are kept outside the application object, so those of earlier tests are
  // dropped first.
  shell::ClearRecordedShellExecutes();
  app.OpenUrl(u"https://example.com/help");
  const auto calls = shell::RecordedShellExecutes();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].verb, u"open");
  EXPECT_EQ(calls[0].file, u"https://example.com/help");
  EXPECT_EQ(calls[0].show, SW_SHOWNORMAL);
  EXPECT_EQ(calls[0].owner, nullptr);
}

TEST_F(ZmAppTest, EveryValueIsValidAndReleasedByDefault) {
  ZmApp app;
  VALUE value;
  ValueInit(&value);
  ValueStringDataSet(&value, u"text", 4, 0);
  std::u16string message;
  // The base class ignores the rule: a text passes although a range of numbers is asked for.
  EXPECT_TRUE(app.ValidateValue(value, u"range(1,5)", message));
  // The value has been released by the call, so the test has nothing to clear.
  EXPECT_EQ(value.t, UINT{T_UNDEFINED});
  EXPECT_TRUE(message.empty());
}

TEST_F(ZmAppTest, TheScreenReaderAnswerIsTheFlagDialogsWrite) {
  ZmApp app;
  EXPECT_FALSE(app.IsScreenReaderActive());
  // The flag is read anew on each query, so a change takes effect at once.
  app.screenReaderFlag = true;
  EXPECT_TRUE(app.IsScreenReaderActive());
}

}  // namespace
