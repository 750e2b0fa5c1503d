/*
 * Declares the constants, structures and interfaces needed to open a directory container, list its
 * children, run a paged search and shorten the names found. The function types at the end are the
 * way in: the opening function yields an interface by its IID, and the enumerator functions walk
 * an IADsContainer's children. From there IDirectorySearch delivers rows and columns, and
 * IADsPathname formats a path.
 */
#pragma once

// The directory service's client interfaces ("Activeds.dll") as far as the program counts the domain's
// computers with them. The library is looked up by name at run time; machines outside a domain may lack it.

#include "com/Dispatch.h"
#include "com/Unknown.h"
#include "com/Variant.h"

inline constexpr IID IID_IADsContainer = com::GuidLiteral("001677D0-FD16-11CE-ABC4-02608C9E7553");
inline constexpr IID IID_IDirectorySearch = com::GuidLiteral("109BA8EC-92F0-11D0-A790-00C04FD8D5A8");
inline constexpr IID IID_IADsPathname = com::GuidLiteral("D592AED4-F420-11D0-A36E-00C04FB950DC");
inline constexpr CLSID CLSID_Pathname = com::GuidLiteral("080D0D78-F421-11D0-A36E-00C04FB950DC");

// This is a success code, so SUCCEEDED is true for it: a loop over rows has to compare the status
// itself to notice the end.
inline constexpr HRESULT S_ADS_NOMORE_ROWS = 0x00005012;
inline constexpr HRESULT E_ADS_COLUMN_NOT_SET = static_cast<HRESULT>(0x80005011);
inline constexpr DWORD ADS_SECURE_AUTHENTICATION = 0x1;
inline constexpr LONG ADS_DISPLAY_FULL = 1;
inline constexpr LONG ADS_DISPLAY_VALUE_ONLY = 2;

using ADS_SEARCH_HANDLE = void*;

enum ADSTYPE { ADSTYPE_INVALID = 0, ADSTYPE_DN_STRING = 1, ADSTYPE_CASE_EXACT_STRING = 2, ADSTYPE_INTEGER = 7 };

enum ADS_SEARCHPREF {
  ADS_SEARCHPREF_SEARCH_SCOPE = 5,
  ADS_SEARCHPREF_PAGESIZE = 11,
  ADS_SEARCHPREF_PAGED_TIME_LIMIT = 13,
};

enum ADS_STATUS { ADS_STATUS_S_OK = 0, ADS_STATUS_INVALID_SEARCHPREF = 1, ADS_STATUS_INVALID_SEARCHPREFVALUE = 2 };

// dwType tells which member of the union is valid; reading another one would take a number for a
// pointer or the reverse.
struct ADSVALUE {
  ADSTYPE dwType;
  union {
    LPWSTR DNString;
    LPWSTR CaseExactString;
    DWORD Integer;
  };
};

// dwStatus is filled in by SetSearchPreference, one result for each preference.
struct ADS_SEARCHPREF_INFO {
  ADS_SEARCHPREF dwSearchPref;
  ADSVALUE vValue;
  ADS_STATUS dwStatus;
};

// pADsValues points to dwNumValues values. The memory belongs to the directory library and goes
// back through FreeColumn, so strings needed later must be copied first.
struct ADS_SEARCH_COLUMN {
  LPWSTR pszAttrName;
  ADSTYPE dwADsType;
  ADSVALUE* pADsValues;
  DWORD dwNumValues;
  HANDLE hReserved;
};

struct IADsContainer : IDispatch {
  virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;

 protected:
  // Protected and not virtual, so that nobody deletes an object through the interface; its
  // lifetime ends through Release.
  ~IADsContainer() = default;
};

// Preferences are set before ExecuteSearch, whose handle the row and column calls then take. Each
// column fetched is paired with FreeColumn, and the handle with CloseSearchHandle.
struct IDirectorySearch : IUnknown {
  virtual HRESULT SetSearchPreference(ADS_SEARCHPREF_INFO* preferences, DWORD count) = 0;
  virtual HRESULT ExecuteSearch(LPWSTR filter, LPWSTR* attributes, DWORD attributeCount, ADS_SEARCH_HANDLE* search) = 0;
  virtual HRESULT AbandonSearch(ADS_SEARCH_HANDLE search) = 0;
  virtual HRESULT GetFirstRow(ADS_SEARCH_HANDLE search) = 0;
  virtual HRESULT GetNextRow(ADS_SEARCH_HANDLE search) = 0;
  virtual HRESULT GetPreviousRow(ADS_SEARCH_HANDLE search) = 0;
  virtual HRESULT GetNextColumnName(ADS_SEARCH_HANDLE search, LPWSTR* name) = 0;
  virtual HRESULT GetColumn(ADS_SEARCH_HANDLE search, LPWSTR name, ADS_SEARCH_COLUMN* column) = 0;
  virtual HRESULT FreeColumn(ADS_SEARCH_COLUMN* column) = 0;
  virtual HRESULT CloseSearchHandle(ADS_SEARCH_HANDLE search) = 0;

 protected:
  ~IDirectorySearch() = default;
};

// A path is given with Set. With ADS_DISPLAY_VALUE_ONLY its parts come back without attribute
// names, so CN=PC1 reads as PC1.
struct IADsPathname : IDispatch {
  virtual HRESULT Set(BSTR path, LONG type) = 0;
  virtual HRESULT SetDisplayType(LONG type) = 0;

 protected:
  ~IADsPathname() = default;
};

// The library's exports, looked up by these names.
using ADsOpenObjectFunction = HRESULT (*)(LPCWSTR path, LPCWSTR user, LPCWSTR password, DWORD reserved, REFIID iid,
                                          void** object);
using ADsBuildEnumeratorFunction = HRESULT (*)(IADsContainer* container, IEnumVARIANT** enumerator);
using ADsFreeEnumeratorFunction = HRESULT (*)(IEnumVARIANT* enumerator);
using ADsEnumerateNextFunction = HRESULT (*)(IEnumVARIANT* enumerator, ULONG count, VARIANT* items, ULONG* fetched);
