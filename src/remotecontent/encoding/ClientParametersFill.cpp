/*
 * Turns the key and value pairs of a request's query into a ClientParameters message and passes it
 * on to be packed as Base64. A constant table ties each query key to a field number, a kind and a
 * function that converts the value and stores it; four small templates build those rows from the
 * message's own setters. The fill walks the table, not the pairs: it looks up each row's key in
 * the map and calls the row's function when the key is there. Single values go through a guarded
 * path, lists through one that lets failures out. The caller's output is touched only in the last
 * step.
 */
#include "remotecontent/encoding/ClientParametersFill.h"

#include <array>
#include <cstdint>
#include <utility>

#include "ipm.pb.h"
#include "remotecontent/encoding/ClientParametersPackaging.h"
#include "remotecontent/encoding/QueryValueConversions.h"
#include "remotecontent/encoding/RepeatedFieldFill.h"

namespace {

using com::zemro::ipm::ClientParameters;
using enum ClientParameterKind;

// The value up to its first NUL, as the service's own reader would take it.
std::u16string ValueOf(const std::u16string& stored) { return std::u16string(stored.c_str()); }

// Each row sets its field through the message's own setter, so that no request waits for the descriptor pool
// that finding a field by its number would build.
template <void (ClientParameters::*kSet)(int64_t)>
constexpr ClientParameterKey Number(const char16_t* key, int field) {
  // The setter is a template argument, so the lambda captures nothing and converts to the plain
  // function pointer that `fill` is; that also lets the table be constexpr. The fill itself never
  // reads `field`, so the number given in a row must be kept equal to that of the setter's field
  // by hand. For `p_pro=12abc` the setter receives 12; for `p_pro=abc` the conversion throws
  // before the setter runs and the field stays unset.
  return {key, field, kNumber, [](ClientParameters& message, const std::u16string& value) {
            (message.*kSet)(QueryValueToInt64(value.c_str()));
          }};
}

// Takes the `mutable_` accessor, which hands out a pointer to the field's own string, so the
// converted text can be moved in without another copy.
template <std::string* (ClientParameters::*kMutable)()>
constexpr ClientParameterKey Text(const char16_t* key, int field) {
  return {key, field, kText, [](ClientParameters& message, const std::u16string& value) {
            // Convert first, and only then ask for the mutable string: the accessor marks the
            // field as present, so a conversion that threw after it would leave an empty field in
            // the message. An empty value is no failure, though: `p_lng=` stores an empty text and
            // the field is sent with length 0.
            std::string text = QueryValueToUtf8({}, value.c_str());
            *(message.*kMutable)() = std::move(text);
          }};
}

// For repeated text fields. Asking for the mutable list adds no element, so a value such as `;`
// that yields no piece leaves the field out of the serialised message.
template <google::protobuf::RepeatedPtrField<std::string>* (ClientParameters::*kMutable)()>
constexpr ClientParameterKey TextList(const char16_t* key, int field) {
  return {key, field, kTextList, [](ClientParameters& message, const std::u16string& value) {
            // The value must be cut at its first NUL before it is split, because the splitter gets
            // the whole string object and could otherwise turn the text behind the NUL into
            // further elements. Single values need no such cut, as their conversions read from a
            // bare pointer and stop at the NUL themselves. For `a;;b` the field gets "a" and "b".
            FillRepeatedField(*(message.*kMutable)(), ValueOf(value), u";");
          }};
}

// For repeated 32-bit fields; the type of the list that the accessor returns selects the
// FillRepeatedField overload that converts pieces to numbers.
template <google::protobuf::RepeatedField<int32_t>* (ClientParameters::*kMutable)()>
constexpr ClientParameterKey NumberList(const char16_t* key, int field) {
  return {key, field, kNumberList, [](ClientParameters& message, const std::u16string& value) {
            // Here the dot separates elements and is not a decimal point: `6.1.7601` gives 6, 1
            // and 7601. Pieces that are empty or do not convert leave no gap, so `6..x.-1` gives
            // just 6 and -1, and an element's position need not match its position in the text.
            FillRepeatedField(*(message.*kMutable)(), ValueOf(value), u".");
          }};
}

// The service's processing order. Fields 36, 142, 176 and the reserved ones have no key.
constexpr auto kKeys = std::to_array<ClientParameterKey>({
    Number<&ClientParameters::set_element>(u"p_elm", 15),
    Number<&ClientParameters::set_product>(u"p_pro", 1),
    Number<&ClientParameters::set_productversionprimary>(u"p_vep", 2),
    Number<&ClientParameters::set_productversionsecondary>(u"p_ves", 3),
    Number<&ClientParameters::set_productbuildnumber>(u"p_vbd", 4),
    TextList<&ClientParameters::mutable_buildname>(u"p_bld", 5),
    Text<&ClientParameters::mutable_programlanguageisocode>(u"p_lng", 10),
    Text<&ClientParameters::mutable_osregionalsettings>(u"p_lid", 11),
    NumberList<&ClientParameters::mutable_osversion>(u"p_osv", 12),
    Number<&ClientParameters::set_screenresolutionwidth>(u"p_rew", 13),
    Number<&ClientParameters::set_screenresolutionheight>(u"p_reh", 14),
    Text<&ClientParameters::mutable_ischromeinstalledbyzemro>(u"p_ext", 16),
    Number<&ClientParameters::set_installationage>(u"p_age", 17),
    Number<&ClientParameters::set_virusescount>(u"p_inf", 18),
    Number<&ClientParameters::set_webshieldvirusescount>(u"p_wnf", 19),
    Number<&ClientParameters::set_ondemandscanscount>(u"p_sem", 20),
    Number<&ClientParameters::set_programlanguage>(u"p_lan", 22),
    Text<&ClientParameters::mutable_useremail>(u"p_eml", 26),
    Number<&ClientParameters::set_isconnectedtomanagedconsole>(u"p_man", 27),
    Text<&ClientParameters::mutable_virusname>(u"p_vir", 29),
    Text<&ClientParameters::mutable_processname>(u"p_prc", 30),
    Text<&ClientParameters::mutable_blockedobject>(u"p_obj", 31),
    Text<&ClientParameters::mutable_wifinetworkname>(u"p_ssd", 33),
    Number<&ClientParameters::set_actiontype>(u"action", 34),
    NumberList<&ClientParameters::mutable_flashversion>(u"p_fsh", 35),
    Text<&ClientParameters::mutable_buildid>(u"p_bid", 37),
    Number<&ClientParameters::set_scannedfilescount>(u"p_fsm", 38),
    Number<&ClientParameters::set_infectedfilescount>(u"p_fim", 39),
    Number<&ClientParameters::set_scannedmailscount>(u"p_msm", 40),
    Number<&ClientParameters::set_infectedmailscount>(u"p_mim", 41),
    Number<&ClientParameters::set_scannedwebsitescount>(u"p_wsm", 42),
    Number<&ClientParameters::set_infectedwebsitescount>(u"p_wim", 43),
    Number<&ClientParameters::set_ismonthlyreportactive>(u"p_mrt", 44),
    Number<&ClientParameters::set_ondemandscannedfilescount>(u"p_sim", 45),
    Number<&ClientParameters::set_ondemandinfectedfilescount>(u"p_ssm", 46),
    Number<&ClientParameters::set_sizeofscannedfiles>(u"p_som", 47),
    Text<&ClientParameters::mutable_usergroupid>(u"p_uid", 48),
    Number<&ClientParameters::set_zemroaccountstatus>(u"p_zas", 52),
    Text<&ClientParameters::mutable_zemroaccountemail>(u"p_zae", 53),
    Text<&ClientParameters::mutable_zemroaccountmachineid>(u"p_zam", 54),
    Text<&ClientParameters::mutable_computername>(u"p_cnm", 55),
    Text<&ClientParameters::mutable_hardwareguid>(u"p_hid", 57),
    Text<&ClientParameters::mutable_registrationguid>(u"p_gid", 58),
    Number<&ClientParameters::set_affinitybrandingid>(u"p_aff", 59),
    Text<&ClientParameters::mutable_otherzemroproducts>(u"p_adp", 60),
    Text<&ClientParameters::mutable_ramsize>(u"p_ram", 62),
    Text<&ClientParameters::mutable_cpurating>(u"p_cpu", 63),
    Text<&ClientParameters::mutable_windowsexperienceindex>(u"p_wei", 64),
    Text<&ClientParameters::mutable_activedirectorypcscount>(u"p_adi", 65),
    Text<&ClientParameters::mutable_francebussinessregistrationtype>(u"p_fib", 66),
    Number<&ClientParameters::set_installationdiscid>(u"p_idu", 68),
    Number<&ClientParameters::set_tunnelixconnectionstatus>(u"p_txcs", 73),
    Text<&ClientParameters::mutable_interstitialid>(u"p_int", 75),
    Text<&ClientParameters::mutable_redirectrefreshcode>(u"refresh", 77),
    Text<&ClientParameters::mutable_geoip>(u"p_geo", 78),
    Text<&ClientParameters::mutable_timezone>(u"p_tzo", 79),
    Number<&ClientParameters::set_ischromeinstalled>(u"p_chr", 80),
    Number<&ClientParameters::set_drbloatwarecount>(u"p_jbw", 81),
    Number<&ClientParameters::set_drservicestodisablecount>(u"p_jsw", 82),
    Number<&ClientParameters::set_drtoolbarstoremovecount>(u"p_jtb", 83),
    Number<&ClientParameters::set_drperformancetweakscount>(u"p_jtw", 84),
    Number<&ClientParameters::set_drspacetobefreed>(u"p_jgb", 85),
    Number<&ClientParameters::set_drperformancekarmagained>(u"p_jka", 86),
    Text<&ClientParameters::mutable_dustrangerid>(u"p_jid", 89),
    Text<&ClientParameters::mutable_drtoken>(u"p_jat", 93),
    Number<&ClientParameters::set_isdrcleansuccessfull>(u"p_jcr", 95),
    Number<&ClientParameters::set_drerrorcode>(u"p_jer", 96),
    Number<&ClientParameters::set_drtutorialpageid>(u"p_jtp", 98),
    Text<&ClientParameters::mutable_bclsearchproviders>(u"p_spid", 99),
    Number<&ClientParameters::set_softonicproductid>(u"p_pid", 100),
    Text<&ClientParameters::mutable_wscstring>(u"p_wsc", 102),
    Text<&ClientParameters::mutable_bcltemplateid>(u"p_templ", 103),
    Text<&ClientParameters::mutable_bclwhitelabelingpartnerid>(u"p_oem", 104),
    Number<&ClientParameters::set_bclexitcode>(u"p_bclret", 109),
    Text<&ClientParameters::mutable_bcltoolbarsdata>(u"p_bcldata", 110),
    Number<&ClientParameters::set_pushpinstatus>(u"p_pup", 111),
    Number<&ClientParameters::set_ieversion>(u"p_iex", 112),
    Text<&ClientParameters::mutable_googleaccount>(u"p_gac", 113),
    Number<&ClientParameters::set_purchaseprobability>(u"p_sco", 114),
    Text<&ClientParameters::mutable_asuproductidstoupdate>(u"p_asup", 115),
    Text<&ClientParameters::mutable_domain>(u"p_txdmn", 116),
    Number<&ClientParameters::set_tunnelixfuplimit>(u"p_txfup", 117),
    Number<&ClientParameters::set_tunnelixfupleft>(u"p_txfl", 118),
    Number<&ClientParameters::set_issalesonlinecontentenabled>(u"p_ads", 120),
    Text<&ClientParameters::mutable_vpsversion>(u"p_vps", 125),
    Number<&ClientParameters::set_productversioninternal>(u"p_cpv", 126),
    Number<&ClientParameters::set_localeuserdefault>(u"p_lci", 127),
    Number<&ClientParameters::set_iszemroincompatiblemode>(u"p_cis", 128),
    Number<&ClientParameters::set_windowsdevicesinnetworkcount>(u"p_wdc", 129),
    Number<&ClientParameters::set_macdevicesinnetworkcount>(u"p_mdc", 130),
    Text<&ClientParameters::mutable_androiddevicesinnetwork>(u"p_adc", 131),
    Number<&ClientParameters::set_timesincelastuseraction>(u"p_idl", 133),
    Text<&ClientParameters::mutable_dropboxstatus>(u"p_dbs", 134),
    Text<&ClientParameters::mutable_traficsource>(u"p_tfs", 135),
    Text<&ClientParameters::mutable_campaign>(u"p_cmp", 136),
    Text<&ClientParameters::mutable_lineofbusiness>(u"p_lob", 137),
    Text<&ClientParameters::mutable_downloadname>(u"p_dwn", 138),
    Text<&ClientParameters::mutable_downloadserver>(u"p_dws", 139),
    Text<&ClientParameters::mutable_programsource>(u"p_prs", 140),
    Text<&ClientParameters::mutable_downloadsource>(u"p_pds", 141),
    Text<&ClientParameters::mutable_turnoffgeofilter>(u"p_gip", 143),
    Text<&ClientParameters::mutable_midex>(u"p_midex", 144),
    Number<&ClientParameters::set_windowsboottime>(u"p_jss", 159),
    Number<&ClientParameters::set_drscoring>(u"p_drs", 161),
    Text<&ClientParameters::mutable_referer>(u"p_scr", 187),
    Text<&ClientParameters::mutable_omnituresitecatalystvar6>(u"osc_v6", 170),
    Text<&ClientParameters::mutable_omnituresitecatalystvar24>(u"osc_v24", 171),
    Text<&ClientParameters::mutable_omnituresitecatalystvar25>(u"osc_v25", 172),
    Text<&ClientParameters::mutable_omnituresitecatalystvar42>(u"osc_v43", 173),
    Text<&ClientParameters::mutable_omnituresitecatalystvar53>(u"osc_v53", 174),
    Text<&ClientParameters::mutable_omnituresitecatalystvar55>(u"osc_v55", 175),
    Text<&ClientParameters::mutable_omnituresitecatalystcampaignid>(u"osc_omcid", 177),
    Number<&ClientParameters::set_businessconsoleadministrator>(u"p_adm", 286),
    Number<&ClientParameters::set_businessconsoleadministratorlastlogin>(u"p_add", 287),
    Number<&ClientParameters::set_screendpi>(u"p_dpi", 298),
    Text<&ClientParameters::mutable_activeav>(u"p_aav", 308),
    Number<&ClientParameters::set_configurationversion>(u"p_cvv", 314),
    Text<&ClientParameters::mutable_configurationname>(u"p_cvn", 313),
});

// Handles the rows that hold one number or one text. A missing key is no error and leaves the
// field unset, which differs from a key with the value 0: `p_sem=0` is sent as an explicit zero.
void FillSingle(ClientParameters& message, const ClientParameterKey& row, const IpmQueryMap& parameters) {
  // The guard spans one row only, so the loop in fillClientParameters carries on with the next
  // key. With `p_fsm=many&p_fim=2` the first conversion throws and is swallowed here, and field 39
  // still gets its 2.
  try {
    const auto found = parameters.find(row.key);
    if (found != parameters.end()) {
      row.fill(message, found->second);
    }
  } catch (...) {
    // A value the service could not use is left out; the other keys still go.
  }
}

// Unguarded but for each piece: only memory running out can fail here, and that ends the whole fill.
void FillList(ClientParameters& message, const ClientParameterKey& row, const IpmQueryMap& parameters) {
  // An exception from this function ends fillClientParameters before it packs anything. Catching
  // it here would instead send a message that silently lacks the list.
  const auto found = parameters.find(row.key);
  if (found != parameters.end()) {
    // Unreadable pieces are already dropped inside FillRepeatedField, one at a time, so they never
    // surface as an exception here.
    row.fill(message, found->second);
  }
}

}  // namespace

// The span points into the constant table, which lives as long as the program, so callers may keep
// it.
std::span<const ClientParameterKey> ClientParameterKeys() { return kKeys; }

// The map arrives by value, so encodeIpmQuery can hand over its temporary without a copy; it is
// only read here. For `p_pro=1&p_osv=6.1&p_elm=15` the rows set field 15 to 15, field 1 to 1 and
// field 12 to 6 and 1, whatever the order of the pairs in the query.
void fillClientParameters(std::u16string& output, IpmQueryMap parameters) {
  ClientParameters message;
  // Row order does not show in the result, because each row feeds a field of its own and protobuf
  // writes known fields by ascending number: `p_cvv` (314) is filled before `p_cvn` (313), yet 313
  // comes first in the bytes.
  for (const ClientParameterKey& row : kKeys) {
    // The kind decides only which failures may escape, not how the value is converted; that is
    // fixed by the row's function. A new list kind has to be added to this condition, or its
    // failures would be swallowed like those of a single value.
    if (row.kind == kTextList || row.kind == kNumberList) {
      FillList(message, row, parameters);
    } else {
      FillSingle(message, row, parameters);
    }
  }
  // Must stay last: `output` keeps its old content if a list throws in the loop above.
  PackageClientParameters(message, output);
}
