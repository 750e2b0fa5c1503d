/*
 * Declares the chain of interfaces that leads from the query object to a score: the query hands
 * out a results object, which gives the overall state and rating and hands out one further object
 * per assessment type, and that one gives the score. There is no code here, so whoever implements
 * the interfaces decides the answers. Callers reach each method by its position, so the order of
 * the virtual methods must stay.
 */
#pragma once

// The Windows experience index's query object, as far as the program reads it. No class is installed here:
// creating it answers REGDB_E_CLASSNOTREG unless a test registers one.

#include "com/Guid.h"
#include "com/Unknown.h"

inline constexpr CLSID CLSID_CQueryWinSAT = com::GuidLiteral("F3BDFAD3-F276-49E9-9B17-C474F48F0764");
inline constexpr IID IID_IQueryRecentWinSATAssessment = com::GuidLiteral("F8AD5D1F-3B47-4BDC-9375-7C6B1DA4ECA7");

enum WINSAT_ASSESSMENT_STATE {
  WINSAT_ASSESSMENT_STATE_UNKNOWN = 0,
  WINSAT_ASSESSMENT_STATE_VALID = 1,
  WINSAT_ASSESSMENT_STATE_INCOHERENT_WITH_HARDWARE = 2,
  WINSAT_ASSESSMENT_STATE_NOT_AVAILABLE = 3,
  WINSAT_ASSESSMENT_STATE_INVALID = 4,
};

enum WINSAT_ASSESSMENT_TYPE {
  WINSAT_ASSESSMENT_MEMORY = 0,
  WINSAT_ASSESSMENT_CPU = 1,
  WINSAT_ASSESSMENT_DISK = 2,
  WINSAT_ASSESSMENT_D3D = 3,
  WINSAT_ASSESSMENT_GRAPHICS = 4,
};

struct IProvideWinSATAssessmentInfo : IUnknown {
  virtual HRESULT get_Score(float* score) = 0;

 protected:
  ~IProvideWinSATAssessmentInfo() = default;
};

struct IProvideWinSATResultsInfo : IUnknown {
  // As with other COM out parameters, the caller owns the reference it receives here and releases
  // it.
  virtual HRESULT GetAssessmentInfo(WINSAT_ASSESSMENT_TYPE assessment, IProvideWinSATAssessmentInfo** info) = 0;
  virtual HRESULT get_AssessmentState(WINSAT_ASSESSMENT_STATE* state) = 0;
  virtual HRESULT get_SystemRating(float* level) = 0;

 protected:
  ~IProvideWinSATResultsInfo() = default;
};

struct IQueryRecentWinSATAssessment : IUnknown {
  virtual HRESULT get_Info(IProvideWinSATResultsInfo** results) = 0;

 protected:
  ~IQueryRecentWinSATAssessment() = default;
};
