/*
 * Checks through the public functions that a valid shortcut and toast are recorded with their
 * texts, and that calls with missing arguments fail and leave both lists empty.
 */
#include "suite/toast/Toast.h"

#include <gtest/gtest.h>

namespace {

class ToastTest : public ::testing::Test {
 protected:
  // The recorder lives as long as the process, so it is emptied on both sides of a test: records
  // neither reach it from earlier tests nor remain for later ones.
  void SetUp() override { suite::toast::ClearRecordedToasts(); }
  void TearDown() override { suite::toast::ClearRecordedToasts(); }
};

TEST_F(ToastTest, RecordsTheShortcutAndTheToastShown) {
  EXPECT_EQ(KDWToastCreateAppShortcutIfNecessary(u"app", u"Vendor.App", u"C:\\app.exe", 0), 0);
  const KDWToastRecord toast{1, 1, u"TITLE", u"text", nullptr, nullptr};
  EXPECT_EQ(KDWToastShowToast(u"Vendor.App", &toast), 0);

  const auto shortcuts = suite::toast::RecordedShortcuts();
  // ASSERT ends the test here on a wrong size, before shortcuts[0] could index an empty list.
  ASSERT_EQ(shortcuts.size(), 1u);
  EXPECT_EQ(shortcuts[0].applicationId, u"Vendor.App");
  EXPECT_EQ(shortcuts[0].modulePath, u"C:\\app.exe");
  const auto toasts = suite::toast::RecordedToasts();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].title, u"TITLE");
  EXPECT_EQ(toasts[0].text, u"text");
  EXPECT_EQ(toasts[0].kind, 1u);
}

TEST_F(ToastTest, RefusesMissingArgumentsAndRecordsNothing) {
  EXPECT_NE(KDWToastCreateAppShortcutIfNecessary(nullptr, u"Vendor.App", u"C:\\app.exe", 0), 0);
  EXPECT_NE(KDWToastShowToast(u"Vendor.App", nullptr), 0);
  EXPECT_NE(KDWToastShowToast(nullptr, nullptr), 0);
  EXPECT_TRUE(suite::toast::RecordedShortcuts().empty());
  EXPECT_TRUE(suite::toast::RecordedToasts().empty());
}

}  // namespace
