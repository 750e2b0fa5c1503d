/*
 * Answers whether a bit's component is present: a few bits are fixed as present, the listed ones
 * are passed to the caller's query by component id, and the rest are absent.
 */
#include "settings/imex/ComponentBits.h"

#include <array>
#include <utility>

#include "engine/VerediState.h"

namespace settings {
namespace {

// Bits 3 and 12 share one component, so they are present or absent together.
constexpr std::array<std::pair<unsigned, const char16_t*>, 10> kComponentOfBit{{
    {0, u"zis_gen_core"},
    {1, u"zis_shl_fil"},
    {2, u"zis_shl_mai"},
    {3, u"zis_shl_web"},
    {9, u"zis_shl_spm"},
    {10, u"zis_shl_exch"},
    {11, u"zis_shl_shp"},
    {12, u"zis_shl_web"},
    {13, u"zis_cmp_snx"},
    {14, u"zis_cmp_fw"},
}};

constexpr unsigned kAlwaysPresent[] = {15, 17};

}  // namespace

bool IsComponentInstalled(const std::u16string& component) {
  return kdw::veredi::IsVerediComponentInstalled(component);
}

bool IsComponentBitPresent(unsigned bit, const ComponentInstalledQuery& installed) {
  // Checked before the table, so the query is not called for these bits.
  for (const unsigned always : kAlwaysPresent) {
    if (bit == always) {
      return true;
    }
  }
  for (const auto& [componentBit, component] : kComponentOfBit) {
    if (componentBit == bit) {
      return installed(component);
    }
  }
  return false;
}

}  // namespace settings
