/*
 * Runs GetWinSatScores against scores held as suite settings and against a COM query class
 * registered in the test process. A setting holds a score times one hundred, so 590 is 5.9, and a
 * negative number marks a score not yet known. RegisterAndRun makes one call with the class
 * registered, and the count of objects made tells whether that call had to ask the class. The
 * fake's fields are static and outlive a test, so the fixture resets them.
 */
#include "app/base/runtime/WinSatScores.h"

#include <atomic>

#include <gtest/gtest.h>

#include "com/ClassFactory.h"
#include "com/ClassRegistry.h"
#include "com/ComObject.h"
#include "com/WinSat.h"
#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "suite/settings/Settings.h"

namespace {

constexpr const char16_t* kSystemSetting = u"zemrocfg://zemro5/Common/WinSatSystem";
constexpr const char16_t* kProcessorSetting = u"zemrocfg://zemro5/Common/WinSatCPU";

// The experience index of a machine that was assessed: system 5.9, processor 7.2; or one whose results
// cannot be had.
class AssessedMachine final
    : public com::ComObject<IQueryRecentWinSATAssessment, IProvideWinSATResultsInfo, IProvideWinSATAssessmentInfo> {
 public:
  static inline std::atomic<int> made{0};
  // Static because the code under test makes the object through the factory, so a test has no
  // instance to set it on.
  static inline HRESULT infoStatus = S_OK;

  AssessedMachine() { ++made; }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IQueryRecentWinSATAssessment) {
      // IUnknown is answered through the same base as the query interface, so both requests lead
      // to one pointer.
      return Give<IQueryRecentWinSATAssessment>(this, object);
    }
    return NoInterface(object);
  }
  HRESULT get_Info(IProvideWinSATResultsInfo** results) override {
    if (FAILED(infoStatus)) {
      return infoStatus;
    }
    // The caller gets this same object under another interface and owes a Release for it.
    AddRef();
    *results = this;
    return S_OK;
  }
  HRESULT GetAssessmentInfo(WINSAT_ASSESSMENT_TYPE assessment, IProvideWinSATAssessmentInfo** info) override {
    if (assessment != WINSAT_ASSESSMENT_CPU) {
      return E_FAIL;
    }
    AddRef();
    *info = this;
    return S_OK;
  }
  // The tests still expect 5.9 and 7.2 with this state, so results that no longer match the
  // hardware count as usable.
  HRESULT get_AssessmentState(WINSAT_ASSESSMENT_STATE* state) override {
    *state = WINSAT_ASSESSMENT_STATE_INCOHERENT_WITH_HARDWARE;
    return S_OK;
  }
  HRESULT get_SystemRating(float* level) override {
    *level = 5.9F;
    return S_OK;
  }
  HRESULT get_Score(float* score) override {
    *score = 7.2F;
    return S_OK;
  }
};

class WinSatScoresTest : public ::testing::Test {
 protected:
  WinSatScoresTest() {
    AssessedMachine::made = 0;
    AssessedMachine::infoStatus = S_OK;
  }
  static int32_t Stored(const char16_t* url) {
    int32_t value = 0;
    EXPECT_EQ(kdw::settings::GetProperty(url, &value), ERROR_SUCCESS);
    return value;
  }
  static void RegisterAndRun(float& processor, float& system, DWORD expectedAnswer) {
    IClassFactory* factory = com::ClassFactory<AssessedMachine>::Make();
    // Has to be a named object: an unnamed one would be destroyed before the call below.
    const com::ClassRegistration registration(CLSID_CQueryWinSAT, factory);
    factory->Release();
    EXPECT_EQ(GetWinSatScores(processor, system), expectedAnswer);
  }

  machine::TemporaryPrefix prefix_;
  float processor_ = 0;
  float system_ = 0;
};

TEST_F(WinSatScoresTest, BothStoredScoresAnswerWithoutAskingWindows) {
  ASSERT_EQ(kdw::settings::SetProperty(kSystemSetting, 590), ERROR_SUCCESS);
  // A stored 0 is a known score, not a missing one, so the class is left alone.
  ASSERT_EQ(kdw::settings::SetProperty(kProcessorSetting, 0), ERROR_SUCCESS);
  RegisterAndRun(processor_, system_, 0);
  EXPECT_EQ(AssessedMachine::made, 0);
  EXPECT_FLOAT_EQ(system_, 5.9F);
  EXPECT_FLOAT_EQ(processor_, 0.0F);
}

TEST_F(WinSatScoresTest, AScoreNotMeasuredAsksWindowsAndStoresWhatItSays) {
  ASSERT_EQ(kdw::settings::SetProperty(kSystemSetting, 590), ERROR_SUCCESS);
  // One negative score is enough to ask; 7.2 then comes back and is stored as 720.
  ASSERT_EQ(kdw::settings::SetProperty(kProcessorSetting, -1), ERROR_SUCCESS);
  RegisterAndRun(processor_, system_, 0);
  EXPECT_EQ(AssessedMachine::made, 1);
  EXPECT_FLOAT_EQ(system_, 5.9F);
  EXPECT_FLOAT_EQ(processor_, 7.2F);
  EXPECT_EQ(Stored(kSystemSetting), 590);
  EXPECT_EQ(Stored(kProcessorSetting), 720);
}

TEST_F(WinSatScoresTest, WithoutTheQueryClassBothScoresAreUnknownAndAskedAgainNextTime) {
  // No class is registered yet: the unknown score -1.0 is stored as -100, which is negative, so
  // the next call asks again.
  EXPECT_EQ(GetWinSatScores(processor_, system_), 0u);
  EXPECT_FLOAT_EQ(system_, -1.0F);
  EXPECT_FLOAT_EQ(processor_, -1.0F);
  EXPECT_EQ(Stored(kSystemSetting), -100);
  RegisterAndRun(processor_, system_, 0);
  EXPECT_EQ(AssessedMachine::made, 1);
  EXPECT_FLOAT_EQ(processor_, 7.2F);
}

TEST_F(WinSatScoresTest, AFailingQueryGivesZeroScoresAndAnswersOne) {
  AssessedMachine::infoStatus = E_FAIL;
  RegisterAndRun(processor_, system_, 1);
  EXPECT_FLOAT_EQ(system_, 0.0F);
  EXPECT_FLOAT_EQ(processor_, 0.0F);
  // The zeros are stored too, and a stored 0 counts as known.
  EXPECT_EQ(Stored(kSystemSetting), 0);
  EXPECT_EQ(Stored(kProcessorSetting), 0);
}

}  // namespace
