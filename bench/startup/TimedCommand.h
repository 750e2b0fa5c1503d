#pragma once

// One command run as a user starts it, timed as the user's clock sees it: from its start to the first picture it
// writes and to its end, with the CPU of every process it started. The calling process must be a subreaper
// (prctl PR_SET_CHILD_SUBREAPER), so that what the command leaves behind comes back to it and is counted; children
// it already had (a service the command talks to) are not the command's.

#include <optional>
#include <string>
#include <vector>

struct CommandTimes {
  bool succeeded = false;
  // Seconds from the start to the first picture closed in the watched folder; nothing when none came.
  std::optional<double> toPicture;
  double toEnd = 0;
  // Seconds of CPU of every process the command started, reaped when they ended.
  double cpu = 0;
};

struct TimedCommand {
  std::vector<std::string> arguments;
  // Added to this process's environment, "NAME=value" each.
  std::vector<std::string> environment;
  // The folder where the command writes its picture ("*.png"); it must exist.
  std::string pictureFolder;
};

CommandTimes Run(const TimedCommand& command);
