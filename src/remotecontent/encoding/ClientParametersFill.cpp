#include "remotecontent/encoding/ClientParametersFill.h"

#include <array>
#include <cstdint>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "ipm.pb.h"
#include "remotecontent/encoding/ClientParametersPackaging.h"
#include "remotecontent/encoding/QueryValueConversions.h"
#include "remotecontent/encoding/RepeatedFieldFill.h"

namespace {

using com::zemro::ipm::ClientParameters;
using google::protobuf::FieldDescriptor;
using google::protobuf::Reflection;
using enum ClientParameterKind;

// The service's processing order. Fields 36, 142, 176 and the reserved ones have no key.
constexpr auto kKeys = std::to_array<ClientParameterKey>({
    {u"p_elm", 15, kNumber},     {u"p_pro", 1, kNumber},      {u"p_vep", 2, kNumber},     {u"p_ves", 3, kNumber},
    {u"p_vbd", 4, kNumber},      {u"p_bld", 5, kTextList},    {u"p_lng", 10, kText},      {u"p_lid", 11, kText},
    {u"p_osv", 12, kNumberList}, {u"p_rew", 13, kNumber},     {u"p_reh", 14, kNumber},    {u"p_ext", 16, kText},
    {u"p_age", 17, kNumber},     {u"p_inf", 18, kNumber},     {u"p_wnf", 19, kNumber},    {u"p_sem", 20, kNumber},
    {u"p_lan", 22, kNumber},     {u"p_eml", 26, kText},       {u"p_man", 27, kNumber},    {u"p_vir", 29, kText},
    {u"p_prc", 30, kText},       {u"p_obj", 31, kText},       {u"p_ssd", 33, kText},      {u"action", 34, kNumber},
    {u"p_fsh", 35, kNumberList}, {u"p_bid", 37, kText},       {u"p_fsm", 38, kNumber},    {u"p_fim", 39, kNumber},
    {u"p_msm", 40, kNumber},     {u"p_mim", 41, kNumber},     {u"p_wsm", 42, kNumber},    {u"p_wim", 43, kNumber},
    {u"p_mrt", 44, kNumber},     {u"p_sim", 45, kNumber},     {u"p_ssm", 46, kNumber},    {u"p_som", 47, kNumber},
    {u"p_uid", 48, kText},       {u"p_zas", 52, kNumber},     {u"p_zae", 53, kText},      {u"p_zam", 54, kText},
    {u"p_cnm", 55, kText},       {u"p_hid", 57, kText},       {u"p_gid", 58, kText},      {u"p_aff", 59, kNumber},
    {u"p_adp", 60, kText},       {u"p_ram", 62, kText},       {u"p_cpu", 63, kText},      {u"p_wei", 64, kText},
    {u"p_adi", 65, kText},       {u"p_fib", 66, kText},       {u"p_idu", 68, kNumber},    {u"p_txcs", 73, kNumber},
    {u"p_int", 75, kText},       {u"refresh", 77, kText},     {u"p_geo", 78, kText},      {u"p_tzo", 79, kText},
    {u"p_chr", 80, kNumber},     {u"p_jbw", 81, kNumber},     {u"p_jsw", 82, kNumber},    {u"p_jtb", 83, kNumber},
    {u"p_jtw", 84, kNumber},     {u"p_jgb", 85, kNumber},     {u"p_jka", 86, kNumber},    {u"p_jid", 89, kText},
    {u"p_jat", 93, kText},       {u"p_jcr", 95, kNumber},     {u"p_jer", 96, kNumber},    {u"p_jtp", 98, kNumber},
    {u"p_spid", 99, kText},      {u"p_pid", 100, kNumber},    {u"p_wsc", 102, kText},     {u"p_templ", 103, kText},
    {u"p_oem", 104, kText},      {u"p_bclret", 109, kNumber}, {u"p_bcldata", 110, kText}, {u"p_pup", 111, kNumber},
    {u"p_iex", 112, kNumber},    {u"p_gac", 113, kText},      {u"p_sco", 114, kNumber},   {u"p_asup", 115, kText},
    {u"p_txdmn", 116, kText},    {u"p_txfup", 117, kNumber},  {u"p_txfl", 118, kNumber},  {u"p_ads", 120, kNumber},
    {u"p_vps", 125, kText},      {u"p_cpv", 126, kNumber},    {u"p_lci", 127, kNumber},   {u"p_cis", 128, kNumber},
    {u"p_wdc", 129, kNumber},    {u"p_mdc", 130, kNumber},    {u"p_adc", 131, kText},     {u"p_idl", 133, kNumber},
    {u"p_dbs", 134, kText},      {u"p_tfs", 135, kText},      {u"p_cmp", 136, kText},     {u"p_lob", 137, kText},
    {u"p_dwn", 138, kText},      {u"p_dws", 139, kText},      {u"p_prs", 140, kText},     {u"p_pds", 141, kText},
    {u"p_gip", 143, kText},      {u"p_midex", 144, kText},    {u"p_jss", 159, kNumber},   {u"p_drs", 161, kNumber},
    {u"p_scr", 187, kText},      {u"osc_v6", 170, kText},     {u"osc_v24", 171, kText},   {u"osc_v25", 172, kText},
    {u"osc_v43", 173, kText},    {u"osc_v53", 174, kText},    {u"osc_v55", 175, kText},   {u"osc_omcid", 177, kText},
    {u"p_adm", 286, kNumber},    {u"p_add", 287, kNumber},    {u"p_dpi", 298, kNumber},   {u"p_aav", 308, kText},
    {u"p_cvv", 314, kNumber},    {u"p_cvn", 313, kText},
});

// The value up to its first NUL, as the service's own reader would take it.
std::u16string ValueOf(const std::u16string& stored) { return std::u16string(stored.c_str()); }

void FillSingle(ClientParameters& message, const ClientParameterKey& row, const IpmQueryMap& parameters) {
  try {
    const auto found = parameters.find(row.key);
    if (found == parameters.end()) {
      return;
    }
    const FieldDescriptor* field = ClientParameters::descriptor()->FindFieldByNumber(row.field);
    const Reflection* reflection = message.GetReflection();
    if (row.kind == kNumber) {
      reflection->SetInt64(&message, field, QueryValueToInt64(found->second.c_str()));
    } else {
      reflection->SetString(&message, field, QueryValueToUtf8({}, found->second.c_str()));
    }
  } catch (...) {
    // A value the service could not use is left out; the other keys still go.
  }
}

// Unguarded but for each piece: only memory running out can fail here, and that ends the whole fill.
void FillList(ClientParameters& message, const ClientParameterKey& row, const IpmQueryMap& parameters) {
  const auto found = parameters.find(row.key);
  if (found == parameters.end()) {
    return;
  }
  const FieldDescriptor* field = ClientParameters::descriptor()->FindFieldByNumber(row.field);
  const Reflection* reflection = message.GetReflection();
  if (row.kind == kTextList) {
    FillRepeatedField(reflection->GetMutableRepeatedFieldRef<std::string>(&message, field), ValueOf(found->second),
                      u";");
  } else {
    FillRepeatedField(reflection->GetMutableRepeatedFieldRef<int32_t>(&message, field), ValueOf(found->second), u".");
  }
}

}  // namespace

std::span<const ClientParameterKey> ClientParameterKeys() { return kKeys; }

void fillClientParameters(std::u16string& output, IpmQueryMap parameters) {
  ClientParameters message;
  for (const ClientParameterKey& row : kKeys) {
    if (row.kind == kTextList || row.kind == kNumberList) {
      FillList(message, row, parameters);
    } else {
      FillSingle(message, row, parameters);
    }
  }
  PackageClientParameters(message, output);
}
