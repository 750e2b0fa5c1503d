#include "settings/adapters/sandbox/SolidStateDisk.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fs/Drives.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "win32/OsFacts.h"

namespace {

struct TransportCase {
  DWORD major;
  DWORD minor;
  const char16_t* servicePack;
  bool ata;
};

TEST(SolidStateDiskTest, TheAtaPassThroughServesVersionSixOnAndXpFromServicePackTwo) {
  // Version 5.1 is where the service pack decides. "Service Pack 12" must pass although it begins
  // like the refused "Service Pack 1", so the whole number counts, while 5.0 is refused even with
  // pack 4.
  const TransportCase cases[] = {{10, 0, u"", true},
                                 {6, 0, u"", true},
                                 {5, 2, u"", true},
                                 {5, 1, u"Service Pack 2", true},
                                 {5, 1, u"Service Pack 12", true},
                                 {5, 1, u"Service Pack 1", false},
                                 {5, 1, u"", false},
                                 {5, 0, u"Service Pack 4", false}};
  for (const TransportCase& c : cases) {
    EXPECT_EQ(sandbox::UsesAtaPassThrough(c.major, c.minor, c.servicePack), c.ata)
        << c.major << "." << c.minor << " " << std::u16string(c.servicePack).size();
  }
}

std::vector<WORD> IdentifyWithRotationRate(WORD rate) {
  std::vector<WORD> words(256, 0);
  // Word 217 of the 256-word ATA IDENTIFY data holds the nominal rotation rate; 1 means a
  // non-rotating medium, other values such as 7200 are revolutions per minute.
  words[217] = rate;
  return words;
}

struct DiskCase {
  const char* what;
  DWORD major;
  DWORD minor;
  std::optional<WORD> rotationRate;  // none: the disk answers no pass-through
  DWORD askedDisk;
  bool ssd;
};

TEST(SolidStateDiskTest, OnlyARotationRateOfOneOnASystemNewerThanFourIsASolidStateDisk) {
  machine::TemporaryPrefix prefix;
  std::filesystem::create_directories(machine::DriveFolder('c'));
  const DiskCase cases[] = {{"ATA, rate 1", 10, 0, 1, 0, true},
                            {"IDE, rate 1", 5, 0, 1, 0, true},
                            {"version 4", 4, 0, 1, 0, false},
                            {"spinning at 7200", 10, 0, 7200, 0, false},
                            {"no pass-through", 10, 0, std::nullopt, 0, false},
                            {"no such disk", 10, 0, 1, 3, false}};
  for (const DiskCase& c : cases) {
    win32::OsFacts facts;
    facts.majorVersion = c.major;
    facts.minorVersion = c.minor;
    // Both overrides are named locals because they must stay in force until IsSolidStateDisk has
    // returned; they end with each pass of the loop.
    const win32::ScopedOsFacts scopedFacts(facts);
    fs::DriveInfo drive;
    if (c.rotationRate) {
      drive.identify = IdentifyWithRotationRate(*c.rotationRate);
    }
    const fs::ScopedDriveInfo scopedDrive(u'C', drive);
    EXPECT_EQ(sandbox::IsSolidStateDisk(c.askedDisk), c.ssd) << c.what;
  }
}

}  // namespace
