#pragma once

// The template pool: one windowless document loaded from the page "IDR_HTM_POOL" and localised, from which
// the application takes HTML fragments by element id without a window. Every use of the document is under
// the pool's lock, so threads other than the UI thread may ask for templates.

#include <optional>
#include <string>
#include <string_view>

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "hlengine/HTMLite.h"

class ZmHtm_File : public HTMLite {
 public:
  ZmHtm_File();

  // True when the document has a root element afterwards; localised in any case.
  bool LoadPool();
  // Again after the UI language changed.
  void LocalizePool();
  // The element's outer (or inner) HTML as UTF-8; false, the result untouched, when the pool has no such id.
  virtual bool GetTemplateUtf8(std::u16string_view id, std::string& result, bool outer);
  // The element's outer HTML; false, the result untouched, when the pool has no such id.
  virtual bool GetTemplate(std::u16string_view id, std::u16string& result);

  // Images are discarded: the pool has no view to show them in.
  UINT OnLoadData(NMHL_LOAD_DATA& record) override;

 private:
  std::optional<std::string> FindTemplateHtml(std::u16string_view id, bool outer);
  // The document is the engine's, so the lock cannot name it as guarded; whoever reads it holds the lock.
  HELEMENT Root() const ZM_REQUIRES(lock_);

  crt::Mutex lock_;
};

// The pool's notification callback: finds the pool by the instance's tag and hands it the notification.
UINT HTMLiteFileCallback(HTMLITE instance, LPNMHDR notification);
