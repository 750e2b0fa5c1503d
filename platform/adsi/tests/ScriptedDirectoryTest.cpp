/*
 * Drives the scripted directory as a program would: load the library by name, fetch its exports,
 * walk from the catalogue to its child and search there. DirectoryClient holds the library and
 * does that walk; the tests then compare rows, statuses and the recorded use with the script. Each
 * script is set up before its ScriptedDirectory is constructed, and client objects live in an
 * inner scope so that they are gone before the final checks.
 */
#include "adsi/ScriptedDirectory.h"

#include <string>

#include <gtest/gtest.h>

#include "adsi/Adsi.h"
#include "com/ClassRegistry.h"
#include "com/ComInit.h"
#include "com/ComPtr.h"
#include "modules/Modules.h"

namespace {

class DirectoryClient {
 public:
  DirectoryClient() : library_(LoadLibraryW(u"Activeds.dll")) {}
  ~DirectoryClient() {
    if (library_ != nullptr) {
      FreeLibrary(library_);
    }
  }

  bool Loaded() const { return library_ != nullptr; }
  template <typename Function>
  Function Export(const char* name) const {
    // `Function` must be the export's exact pointer type, as the cast checks nothing.
    return reinterpret_cast<Function>(GetProcAddress(library_, name));
  }

  // The one child of the global catalogue, as a search.
  com::ComPtr<IDirectorySearch> OpenSearch() const {
    com::ComPtr<IADsContainer> catalog;
    EXPECT_EQ(Export<ADsOpenObjectFunction>("ADsOpenObject")(u"GC:", nullptr, nullptr, ADS_SECURE_AUTHENTICATION,
                                                             IID_IADsContainer, catalog.PutVoid()),
              S_OK);
    IEnumVARIANT* enumerator = nullptr;
    EXPECT_EQ(Export<ADsBuildEnumeratorFunction>("ADsBuildEnumerator")(catalog.Get(), &enumerator), S_OK);
    // Left uninitialised on purpose: the enumerator initialises each item it gives, and the item
    // is read only when one was fetched.
    VARIANT child;
    ULONG fetched = 0;
    Export<ADsEnumerateNextFunction>("ADsEnumerateNext")(enumerator, 1, &child, &fetched);
    // The enumerator can go before the child is used, because the child has a reference of its
    // own.
    Export<ADsFreeEnumeratorFunction>("ADsFreeEnumerator")(enumerator);
    com::ComPtr<IDirectorySearch> search;
    if (fetched == 1) {
      // `search` gains its own reference here, before VariantClear drops the one in the variant.
      child.pdispVal->QueryInterface(IID_IDirectorySearch, search.PutVoid());
      VariantClear(&child);
    }
    return search;
  }

 private:
  HMODULE library_;
};

// No ScriptedDirectory lives here, so nothing provides the library and loading gives null.
TEST(ScriptedDirectory, WithoutAScriptTheLibraryIsMissing) { EXPECT_FALSE(DirectoryClient().Loaded()); }

TEST(ScriptedDirectory, ASearchAnswersTheScriptedRowsThenNoMoreRows) {
  CoInitialize(nullptr);
  adsi::DirectoryScript script;
  // The two types differ to show that each row reports its own scripted type.
  script.rows = {{u"CN=PC1,DC=corp", ADSTYPE_DN_STRING}, {u"CN=PC2,DC=corp", ADSTYPE_CASE_EXACT_STRING}};
  adsi::ScriptedDirectory directory(script);
  {
    // Declared before the search pointer, so the search is released first and the library is freed
    // last.
    DirectoryClient client;
    ASSERT_TRUE(client.Loaded());
    com::ComPtr<IDirectorySearch> search = client.OpenSearch();
    ASSERT_TRUE(search);
    char16_t filter[] = u"(&(objectclass=computer))";
    char16_t attribute[] = u"distinguishedName";
    LPWSTR attributes[] = {attribute};
    ADS_SEARCH_HANDLE handle = nullptr;
    ASSERT_EQ(search->ExecuteSearch(filter, attributes, 1, &handle), S_OK);
    std::vector<std::pair<std::u16string, ADSTYPE>> seen;
    while (search->GetNextRow(handle) == S_OK) {
      ADS_SEARCH_COLUMN column{};
      ASSERT_EQ(search->GetColumn(handle, attribute, &column), S_OK);
      seen.emplace_back(column.pADsValues->DNString, column.dwADsType);
      search->FreeColumn(&column);
    }
    // The loop already met the end once; this call shows that the end answer repeats.
    EXPECT_EQ(search->GetNextRow(handle), S_ADS_NOMORE_ROWS);
    search->CloseSearchHandle(handle);
    EXPECT_EQ(seen, (std::vector<std::pair<std::u16string, ADSTYPE>>{{u"CN=PC1,DC=corp", ADSTYPE_DN_STRING},
                                                                     {u"CN=PC2,DC=corp", ADSTYPE_CASE_EXACT_STRING}}));
    const adsi::DirectoryUse use = directory.Use();
    EXPECT_EQ(use.opens, 1);
    EXPECT_EQ(use.openedPath, u"GC:");
    EXPECT_EQ(use.authentication, ADS_SECURE_AUTHENTICATION);
    EXPECT_EQ(use.filter, filter);
    EXPECT_EQ(use.attributes, std::vector<std::u16string>{attribute});
  }
  // Checked after the inner scope, when the client's pointers have let go; a leaked reference
  // would leave the count above 0.
  EXPECT_EQ(directory.Use().liveObjects, 0);
  EXPECT_EQ(directory.Use().openSearches, 0);
  CoUninitialize();
}

TEST(ScriptedDirectory, ScriptedFailuresAnswerTheirStatus) {
  CoInitialize(nullptr);
  adsi::DirectoryScript script;
  script.rows = {{u"CN=PC1"}, {u"CN=PC2"}};
  script.pathnameStatus = E_ACCESSDENIED;
  // Counted from 0: the first read succeeds with CN=PC1 and the second answers the failure instead
  // of CN=PC2.
  script.failingRow = 1;
  script.rowFailure = E_OUTOFMEMORY;
  adsi::ScriptedDirectory directory(script);
  {
    DirectoryClient client;
    com::ComPtr<IADsPathname> pathname;
    // The context 1 is CLSCTX_INPROC_SERVER. Creation itself succeeds; the scripted status appears
    // only at SetDisplayType.
    ASSERT_EQ(CoCreateInstance(CLSID_Pathname, nullptr, 1, IID_IADsPathname, pathname.PutVoid()), S_OK);
    EXPECT_EQ(pathname->SetDisplayType(ADS_DISPLAY_VALUE_ONLY), E_ACCESSDENIED);
    com::ComPtr<IDirectorySearch> search = client.OpenSearch();
    char16_t filter[] = u"(x)";
    ADS_SEARCH_HANDLE handle = nullptr;
    // Null attributes are fine with a count of 0, since the list is then not read.
    ASSERT_EQ(search->ExecuteSearch(filter, nullptr, 0, &handle), S_OK);
    EXPECT_EQ(search->GetNextRow(handle), S_OK);
    EXPECT_EQ(search->GetNextRow(handle), E_OUTOFMEMORY);
    search->CloseSearchHandle(handle);
  }
  CoUninitialize();
}

}  // namespace
