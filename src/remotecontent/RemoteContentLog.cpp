#include "remotecontent/RemoteContentLog.h"

#include <string>

#include "remotecontent/Utf16LogFile.h"
#include "suite/common/SuiteFolders.h"

void writeRemoteContentLog(LPCWSTR text) {
  const std::u16string folder = fsGetZemroLogPath();
  // Without the installation's data folder there is no log folder, and nothing is written anywhere else.
  if (folder.empty()) {
    return;
  }
  AppendUtf16LogEntry(folder + u"\\HtmlRemoteContent.log", FormatLogTimePrefix() + text + u'\n',
                      folder + u"\\HtmlRemoteContent.old", kRemoteContentLogLimit);
}
