// Pages show images in every format they link to; the pictures are made here, so none lives in the tree.

#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "MapLoader.h"
#include "PictureFiles.h"
#include "PixelProbe.h"
#include "RenderTestPage.h"
#include "hlrender/Snapshot.h"

namespace hlrender {
namespace {

// The three bytes differ, so a decoder that swaps the outer two is noticed: 0x40 against 0x20 is a
// distance of 32, above the largest tolerance of 8.
constexpr uint32_t kColour = 0x20c040;

// The largest difference in any one of the three low bytes; the top byte is left out. For 0x20c040
// and 0x22bd40 the differences are 2, 3 and 0, so the result is 3.
uint32_t Distance(uint32_t a, uint32_t b) {
  uint32_t most = 0;
  for (int shift : {0, 8, 16}) {
    most = std::max<uint32_t>(most,
                              std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return most;
}

struct FormatCase {
  const char* name;
  // JPEG keeps colours only nearly.
  uint32_t tolerance;
};

class ImageFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ImageFormats, AnImageOfEachFormatShows) {
  const FormatCase& format = GetParam();
  testing::MapLoader loader;
  // GIF has a writer of its own; the other names go to SolidPictureFile as the format to write.
  loader.files[u"picture"] = std::string_view(format.name) == "gif" ? testing::SolidGifFile(kColour)
                                                                    : testing::SolidPictureFile(format.name, kColour);
  // A picture that could not be made stops the test here, before it could pass for a decoding
  // failure.
  ASSERT_FALSE(loader.files[u"picture"].empty());
  testing::RenderTestPage page("<html><body style='margin:0'><img id='picture' src='picture'/></body></html>",
                               SIZE{100, 50});
  page.View().SetResourceLoader(&loader);
  const auto boxes = page.View().Boxes(page.Find(u"#picture"));
  ASSERT_TRUE(boxes);
  // The markup gives the image no size, so the 8 by 8 box has to come from the picture itself.
  EXPECT_EQ(boxes->border.right - boxes->border.left, 8);
  EXPECT_EQ(boxes->border.bottom - boxes->border.top, 8);
  Surface picture = RenderDocument(page.document, 100, 50);
  // Four pixels in from the corner is the middle of the picture, away from its edges.
  EXPECT_LE(Distance(testing::PixelAt(picture.get(), boxes->border.left + 4, boxes->border.top + 4), kColour),
            format.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageFormats,
                         ::testing::Values(FormatCase{"png", 0}, FormatCase{"jpeg", 8}, FormatCase{"bmp", 0},
                                           FormatCase{"ico", 0}, FormatCase{"gif", 0}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hlrender
