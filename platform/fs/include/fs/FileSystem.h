#pragma once

// Everything of the file-system stand-in.

#include "fs/Directories.h"
#include "fs/Drives.h"
#include "fs/Environment.h"
#include "fs/Files.h"
#include "fs/KnownFolders.h"
#include "fs/Paths.h"
