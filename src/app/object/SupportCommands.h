#pragma once

// The page commands that send material to the maker's support and virus lab: a support package the engine makes
// and uploads on a worker without any window, and a file the user picks for the file-submission dialog. Each does
// nothing without the engine.

#include "htmlui/ZmAppContext.h"

namespace app {

// generate_report_silent(systemInfo=, systemLog=, miniDumps=, fullDumps=, ftp_url=, path_on_ftp_server=, email=,
// comment=): the content values are stored, then the package is made on a worker. A content value that is not a
// 32-bit number, or a server or folder that is not allowed, stores nothing and makes no package; the UI log says
// why.
void GenerateReportSilent(ZmAppContext& context, ZmHtm_Command& command);
// generate_vlab_report
void GenerateVirusLabReport(ZmAppContext& context, ZmHtm_Command& command);

ZmAppCommandTable SupportCommands();

}  // namespace app
