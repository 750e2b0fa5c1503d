/*
 * Checks how a toaster recipe becomes a popup request and how that request is sent, using a tray
 * that records toasters and tracking labels for the checks to read back. The body comes from a
 * pool text filled with escaped values, the recipe is turned into parameters by
 * MakeToasterRequest, and SendToasterRequest passes the result to the tray and tracks its label.
 * The fixture gives the tray a null engine, so these cases rest on pool texts and recipe values
 * alone. The title cases call MakeToasterRequest directly and need no tray.
 */
#include "notify/alerts/ToasterRequest.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingAlertTray.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/core/ZmToaster.h"
#include "notify/core/ZmToasterFactory.h"

namespace {

using alerttest::RecordingAlertTray;

// Create may answer null because the test only compares the factory pointer and asks for no
// toaster from it.
class NoToaster final : public ZmToasterFactory {
 public:
  std::unique_ptr<ZmToaster> Create() override { return nullptr; }
};

class ToasterRequestTest : public ::testing::Test {
 protected:
  ToasterRequestTest() {
    tray_.pool[u"popup_threat"] = u"<p>%s was blocked (%d)</p>";
    // A non-zero answer tells a delivered request apart from the 0 that SendToasterRequest gives
    // when the tray window is not ready.
    tray_.toasterAnswer = 1;
  }
  std::u16string SentTitle(size_t index) const { return tray_.toasters.at(index)->secondText.Str(); }

  RecordingAlertTray tray_{nullptr};
};

TEST_F(ToasterRequestTest, TheBodyIsThePoolTextFilledWithEscapedOutsideValues) {
  // Escaping has to come before formatting. The tags of the pool text must survive, while the
  // angle brackets of the file name become entities, so an outside value cannot add markup to the
  // body.
  const std::u16string file = EscapedForMarkup(u"<b>evil</b>.exe");
  const crt::FormatArg values[] = {crt::FormatArg(std::u16string_view(file)), crt::FormatArg(3)};
  EXPECT_EQ(PoolToasterBody(tray_, u"popup_threat", values), u"<p>&lt;b&gt;evil&lt;/b&gt;.exe was blocked (3)</p>");
  EXPECT_EQ(PoolToasterBody(tray_, u"no_such_element", values), u"");
  EXPECT_EQ(EscapedForMarkup(nullptr), u"");
}

TEST_F(ToasterRequestTest, TheRequestCarriesTheRecipeWithTheTypesLifeTimeAndAnUpperCaseTitleWhereAsked) {
  ToasterRecipe recipe;
  recipe.body = u"<p>body</p>";
  recipe.title = u"Threat blocked";
  recipe.upperCaseTitle = true;
  recipe.messageType = 3;
  recipe.buttonFlags = 0x13;
  recipe.initParam = u"42";
  recipe.templateName = u"IDR_HTM_TASKBAR_POPUP_VIR_FOUND";
  recipe.trackingLabel = u"virus_found";
  EXPECT_EQ(SendToasterRequest(tray_, recipe), 1);
  ASSERT_EQ(tray_.toasters.size(), 1u);
  const ZmPopupMessageParams& sent = *tray_.toasters[0];
  EXPECT_EQ(std::u16string(sent.text.Str()), u"<p>body</p>");
  EXPECT_EQ(SentTitle(0), u"THREAT BLOCKED");
  EXPECT_EQ(sent.messageType, 3);
  EXPECT_EQ(sent.flags, 0x13);
  EXPECT_EQ(std::u16string(sent.initParam.Str()), u"42");
  // The recipe sets no life time. Type 3 here and the default type of the plain recipe further
  // down both end with -1.
  EXPECT_EQ(sent.lifeTimeSeconds, -1);
  EXPECT_EQ(std::u16string(sent.templateId.Str()), u"IDR_HTM_TASKBAR_POPUP_VIR_FOUND");
  EXPECT_EQ(sent.ownerId, 0);
  EXPECT_EQ(sent.factory, nullptr);
  EXPECT_EQ(tray_.trackingLabels, std::vector<std::u16string>{u"virus_found"});

  recipe.upperCaseTitle = false;
  recipe.trackingLabel.clear();
  SendToasterRequest(tray_, recipe);
  ASSERT_EQ(tray_.toasters.size(), 2u);
  EXPECT_EQ(SentTitle(1), u"Threat blocked");
  // The second toaster was sent, yet the count stays at the 1 left by the first send, because an
  // empty label is not tracked.
  EXPECT_EQ(tray_.trackingLabels.size(), 1u);
}

TEST_F(ToasterRequestTest, APlainRecipeGivesThePlainTemplateAndKeepsItsFactory) {
  ToasterRecipe recipe;
  recipe.factory = std::make_shared<NoToaster>();
  const ZmPopupMessageParams request = MakeToasterRequest(recipe);
  EXPECT_EQ(std::u16string(request.templateId.Str()), u"IDR_HTM_TASKBAR_POPUP");
  EXPECT_EQ(request.lifeTimeSeconds, -1);
  // Comparing shared pointers compares addresses, so the request must hold the very same factory
  // object.
  EXPECT_EQ(request.factory, recipe.factory);
  EXPECT_EQ(std::u16string(request.secondText.Str()), u"");
}

TEST_F(ToasterRequestTest, WithoutTheTrayWindowNothingIsSentOrTracked) {
  tray_.trayReady = false;
  ToasterRecipe recipe;
  // The label is set so that the empty tracking list proves that the readiness check stops the
  // tracking too, not just the sending.
  recipe.trackingLabel = u"virus_found";
  EXPECT_EQ(SendToasterRequest(tray_, recipe), 0);
  EXPECT_TRUE(tray_.toasters.empty());
  EXPECT_TRUE(tray_.trackingLabels.empty());
}

// The name becomes the suffix of the test's name, so it must be unique and use only letters,
// digits and underscores.
struct TitleCase {
  const char* name;
  std::u16string title;
  std::u16string upperCased;
};

class ToasterTitleTest : public ::testing::TestWithParam<TitleCase> {};

// Titles in every language get their capitals, not only those written in ASCII letters.
TEST_P(ToasterTitleTest, AnUpperCaseTitleTakesTheLanguagesCapitals) {
  const ZmPopupMessageParams request =
      MakeToasterRequest({.title = GetParam().title, .upperCaseTitle = true, .messageType = 3});
  EXPECT_EQ(std::u16string(request.secondText.Str()), GetParam().upperCased);
}

// In the Greek title the last letter, U+03AE, must become U+0397 without its accent, not the
// accented capital U+0389. A plain one-to-one case mapping would fail this row.
INSTANTIATE_TEST_SUITE_P(Languages, ToasterTitleTest,
                         ::testing::Values(TitleCase{"ascii", u"Threat: virus", u"THREAT: VIRUS"},
                                           TitleCase{"german", u"Bedrohung: gef\u00E4hrlich",
                                                     u"BEDROHUNG: GEF\u00C4HRLICH"},
                                           TitleCase{"greek_loses_tonos", u"\u03B1\u03C0\u03B5\u03B9\u03BB\u03AE",
                                                     u"\u0391\u03A0\u0395\u0399\u039B\u0397"},
                                           TitleCase{"cyrillic", u"\u0443\u0433\u0440\u043E\u0437\u0430",
                                                     u"\u0423\u0413\u0420\u041E\u0417\u0410"},
                                           TitleCase{"romanian_comma_below", u"\u0219ters", u"\u0218TERS"}),
                         [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

}  // namespace
