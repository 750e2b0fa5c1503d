/*
 * Evaluates the pages' condition expressions through the ZmApp base class and shows that their
 * answers follow the engine's state and the product state, including before an engine is
 * connected.
 */
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "app/base/runtime/ProductState.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "app/tests/SimulatedEngineTest.h"
#include "crt/ErrorCodes.h"
#include "htmlui/ZmApp.h"
#include "notify/core/AppShutdown.h"
#include "suite/settings/Settings.h"

namespace {

using Zm5_AppUiFunctionsTest = apptest::Zm5_AppFixture;

TEST_F(Zm5_AppUiFunctionsTest, ThePagesConditionFunctionsAskTheApplicationsEngineAndProductState) {
  ZmApp& base = *app_;
  // This condition is answered without an engine, while the sandbox condition below is false until
  // one is connected and its state is set.
  EXPECT_TRUE(base.EvaluateUiFunction(u"is_premium()", nullptr));
  EXPECT_FALSE(base.EvaluateUiFunction(u"is_snx_loaded()", nullptr)) << "no engine yet";
  ASSERT_TRUE(app_->ConnectEngine());
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/SandboxLoaded", 1), ERROR_SUCCESS);
  EXPECT_TRUE(base.EvaluateUiFunction(u"is_snx_loaded()", nullptr));
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/Components/zis_cmp_rescuedisk", 0), ERROR_SUCCESS);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/Edition", 14), ERROR_SUCCESS);
  // The component and the edition are written first and Refresh is called after them, so the
  // condition is judged on a product state taken from the new values.
  apptest::Context(*app_).Product().Refresh(*apptest::Context(*app_).Core());
  EXPECT_FALSE(base.EvaluateUiFunction(u"isAnyBusinessTools()", nullptr)) << "the rescue disk is no business tool";
}

}  // namespace
