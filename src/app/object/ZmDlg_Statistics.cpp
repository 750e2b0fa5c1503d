/*
 * Widens the page's body where the desktop calls for it, before the base dialog handles the
 * completed document.
 */
#include "app/object/ZmDlg_Statistics.h"

#include "hlengine/DomElement.h"
#include "pages/statistics/StatisticsDialogWidth.h"

LRESULT ZmDlg_Statistics::OnDocumentComplete(UINT uid) {
  WidenForDesktopWorkArea(GetRootElement().find_first("body"));
  return ZmDlg_Chromium::OnDocumentComplete(uid);
}
