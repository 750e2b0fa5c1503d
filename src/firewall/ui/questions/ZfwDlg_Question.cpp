/*
 * Shows one firewall question and writes the answer through the record pointer it was given.
 * OnDocumentComplete finds the program's path from the process id, and the name, file texts and
 * signature all derive from that path. For a program outside the system the signature arrives
 * later: FillSignature starts a lookup, SendNotification receives its end and ShowSignature
 * updates the page. The record is answered by the page's allow or deny command, by cancelling, or
 * by the destructor; answered_ tells the destructor that one of the first two already happened.
 */
#include "firewall/ui/questions/ZfwDlg_Question.h"

#include <memory>
#include <span>
#include <string>
#include <utility>

#include <arpa/inet.h>

#include "app/base/runtime/CheckedFormat.h"
#include "app/base/texts/NetworkTexts.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/ZfwQuestion.h"
#include "firewall/IpAddress.h"
#include "firewall/ui/connections/ProcessNames.h"
#include "firewall/ui/questions/QuestionTexts.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/HtmlEscape.h"
#include "htmlui/resources/UiResourceModules.h"
#include "settings/fileinfo/CFileVersionInfo.h"
#include "settings/fileinfo/CGetFileSignature.h"

namespace {

using htmlayout::dom::element;

constexpr UINT kUnsignedText = 395;
constexpr UINT kSystemSignedText = 437;
constexpr UINT kSystemCompanyText = 438;
constexpr UINT kSystemDescriptionText = 439;
constexpr uint8_t kProtocolTcp = 6;
constexpr INT_PTR kAnswered = 1;

// Gives a text even without a firewall or a known name: process 1234 then becomes "Unknown:1234".
// That has no backslash, so it also appears whole as the program's name.
std::u16string ProcessPath(IZemroFirewall* firewall, DWORD processId) {
  std::u16string path = firewall != nullptr ? zfw_connection_list::ProcessNameOfId(*firewall, processId) : u"";
  return path.empty() ? crt::FormatW(u"Unknown:%d", processId) : path;
}

// Text fields of the firewall's records end at their field's end when no terminator comes first.
template <size_t Length>
std::u16string FieldText(const char16_t (&field)[Length]) {
  const std::u16string_view text(field, Length);
  return std::u16string(text.substr(0, text.find(u'\0')));
}

std::u16string ProtocolName(uint8_t protocol) {
  if (protocol == kProtocolTcp) {
    return u"TCP";
  }
  return protocol == kProtocolUdp ? u"UDP" : u"";
}

}  // namespace

ZfwDlg_Question::ZfwDlg_Question(ZmAppContext& context, ZfwQuestion* questionRecord, const ZfwAppInfo* applicationInfo)
    : question(questionRecord), appInfo(applicationInfo), context_(context) {
  NeverRestoreSavedSize();
}

ZfwDlg_Question::~ZfwDlg_Question() {
  // Reached with answered_ false only when neither Answer nor Deny has written the record. The
  // page is not read here, so the record's level stays as it came.
  if (!answered_ && question != nullptr) {
    question->answer = zfw::kAnswerDeny;
    question->remember = 0;
  }
  ReleaseSignatureLookup();
}

LRESULT ZfwDlg_Question::OnDocumentComplete(UINT uid) {
  if (question != nullptr) {
    const std::u16string path = ProcessPath(context_.Firewall(), question->processId);
    const std::u16string program = ProgramNameOfPath(path);
    SetText(u"program", program);
    FillQuestion(program);
    SetText(u"direction", htmlui::LanguageString(DirectionTextId(question->direction)));
    FillEndpoint(question->local, u"local_address", u"local_port");
    FillEndpoint(question->remote, u"remote_address", u"remote_port");
    // Protocols other than TCP and UDP have an empty name here, and the page's element then keeps
    // the text it came with.
    if (const std::u16string protocol = ProtocolName(question->protocol); !protocol.empty()) {
      SetText(u"protocol", protocol);
    }
    SetText(u"path", path);
    FillFileTexts(path);
    ShowLevel();
    // Must follow FillFileTexts: for a system process it replaces the company and description
    // which that step may have set.
    FillSignature(path);
  }
  return ZmHtm_DlgTopmost::OnDocumentComplete(uid);
}

// The program's name is outside text: it is escaped before it goes into the question's markup.
void ZfwDlg_Question::FillQuestion(const std::u16string& program) {
  element target = GetElementW(u"question");
  if (!target.is_valid()) {
    return;
  }
  const std::u16string marked = FormatCheckedW(u"<font color=#005AA6>%s</font><br/>", HtmlEscape(program));
  const std::u16string text =
      FormatCheckedW(htmlui::LanguageString(QuestionTextId(question->kind, question->direction)), marked);
  // The markup goes in as UTF-8, while the plain texts of SetText stay UTF-16.
  target.set_html(crt::Utf16ToUtf8(text));
}

void ZfwDlg_Question::FillEndpoint(const ZfwEndpoint& endpoint, std::u16string_view addressId,
                                   std::u16string_view portId) {
  // Reads kSocketAddressSize bytes from the start of the endpoint, so ZfwEndpoint has to keep the
  // layout of a socket address and be at least that long.
  const ip::addr address = CopyIpAddressFromSockaddr(
      std::span<const uint8_t, kSocketAddressSize>(reinterpret_cast<const uint8_t*>(&endpoint), kSocketAddressSize));
  std::u16string host;
  ResolveHostName(context_.Util(), address, host);
  SetText(addressId, host);
  std::u16string port;
  // The record holds the port in network byte order: the bytes 01 BB become 443. An endpoint
  // without a family is given port 0.
  FormatPortName(question->protocol, port, endpoint.family != 0 ? ntohs(endpoint.port) : 0, true);
  SetText(portId, port);
}

// The firewall's own knowledge of the program wins over the file's version texts.
void ZfwDlg_Question::FillFileTexts(const std::u16string& path) {
  if (appInfo != nullptr) {
    SetText(u"desc", FieldText(appInfo->description));
    SetText(u"company", FieldText(appInfo->companyName));
    return;
  }
  // If the file has no readable version data, both elements keep the page's own text.
  CFileVersionInfo version;
  if (version.Create(path.c_str())) {
    SetText(u"desc", std::u16string(version.GetFileDescription().Str()));
    SetText(u"company", std::u16string(version.GetCompanyName().Str()));
  }
}

// A system process gets fixed texts at once and no lookup. For others the lookup is given this
// window, and the request is held until ShowSignature or the destructor releases it.
void ZfwDlg_Question::FillSignature(const std::u16string& path) {
  if (!IsSystemProcess(question->processId, path)) {
    signatureRequest = new CGetFileSignature;
    signatureRequest->Start(path.c_str(), GetSafeHwnd());
    return;
  }
  SetText(u"signed", htmlui::LanguageString(kSystemSignedText));
  RemoveAttribute(u"signed", "IDS");
  SetAttribute(u"file_details", "signed", u"yes");
  SetText(u"company", htmlui::LanguageString(kSystemCompanyText));
  SetText(u"desc", htmlui::LanguageString(kSystemDescriptionText));
  // The answer is already complete here; for a looked-up file ShowSignature removes this mark.
  RemoveAttribute(u"signed", "waiting");
}

// The attribute holds the level whether or not the slider's behaviour is attached yet; the behaviour then draws it.
void ZfwDlg_Question::ShowLevel() {
  element slider = GetElementW(u"slider");
  if (!slider.is_valid()) {
    return;
  }
  slider.set_attribute("level", crt::FormatW(u"%d", question->level).c_str());
  slider.set_value(json::value(question->level));
}

void ZfwDlg_Question::SendNotification(AppEvent event, LPARAM value) {
  // The pointer is null when no lookup was started or its result was already taken, so a repeated
  // notification changes nothing.
  if (event == AppEvent::kFileSignatureReady && signatureRequest != nullptr) {
    ShowSignature();
  }
  ZmHtm_DlgTopmost::SendNotification(event, value);
}

void ZfwDlg_Question::ShowSignature() {
  auto details = std::make_unique<FileSignatureDetails>();
  // The result has to be copied out before the lookup is released, as the request must not be used
  // afterwards.
  signatureRequest->GetResult(*details);
  ReleaseSignatureLookup();
  // Status 0 is the signed case; any other value shows the file as unsigned.
  if (details->status != 0) {
    SetText(u"signed", htmlui::LanguageString(kUnsignedText));
    SetAttribute(u"file_details", "signed", u"no");
  } else {
    SetText(u"signed", details->description);
    SetAttribute(u"file_details", "signed", u"yes");
    // Signature texts replace the company and program only when the firewall supplied no details
    // of its own, and only when they are not empty.
    if (appInfo == nullptr && details->signer[0] != u'\0') {
      SetText(u"company", details->signer);
    }
    if (appInfo == nullptr && details->third[0] != u'\0') {
      SetText(u"program", details->third);
    }
  }
  if (element signedText = GetElementW(u"signed"); signedText.is_valid()) {
    signedText.remove_attribute("waiting");
    signedText.update(true);
  }
}

void ZfwDlg_Question::ReleaseSignatureLookup() {
  if (signatureRequest != nullptr) {
    // The member is cleared before Release runs, so nothing can reach the released request through
    // it and a second call does nothing.
    std::exchange(signatureRequest, nullptr)->Release();
  }
}

bool ZfwDlg_Question::HandleHtmlCommand(ZmHtm_Command& command) {
  const std::u16string* verb = command.GetVerb();
  if (verb != nullptr && (*verb == u"allow" || *verb == u"deny")) {
    // The record is written before EndDialog, because it is read once the dialog has closed. A
    // command without a verb falls through to the base.
    Answer(*verb == u"allow" ? zfw::kAnswerAllow : zfw::kAnswerDeny);
    EndDialog(kAnswered);
    return true;
  }
  return ZmHtm_DlgTopmost::HandleHtmlCommand(command);
}

void ZfwDlg_Question::Answer(int32_t answer) {
  if (question == nullptr) {
    return;
  }
  answered_ = true;
  question->answer = answer;
  const element remember = GetElementW(u"remember");
  question->remember = remember.is_valid() && remember.get_state(STATE_CHECKED) ? 1 : 0;
  // The slider's level is taken only with a remembered answer; an answer for this time leaves the
  // record's level unchanged.
  if (question->remember == 1) {
    question->level = SliderLevel();
  }
}

void ZfwDlg_Question::OnCancel() {
  // The denial is in the record before the base handles the cancel and ends the dialog.
  Deny();
  ZmHtm_DlgTopmost::OnCancel();
}

void ZfwDlg_Question::Deny() {
  if (question == nullptr) {
    return;
  }
  answered_ = true;
  question->answer = zfw::kAnswerDeny;
  question->remember = 0;
  question->level = SliderLevel();
}

// Reads back the "level" attribute that ShowLevel wrote, not the element's value, so the two
// methods must keep using the same attribute. The text "2" gives 2.
int32_t ZfwDlg_Question::SliderLevel() const {
  const element slider = GetElementW(u"slider");
  return _wtoi(slider.is_valid() ? slider.get_attribute("level") : nullptr);
}

// A page without the element is accepted silently. The text is set as plain text, so markup
// characters in a path or company name appear literally.
void ZfwDlg_Question::SetText(std::u16string_view id, const std::u16string& text) const {
  if (element target = GetElementW(id); target.is_valid()) {
    target.set_text(text.c_str());
  }
}

void ZfwDlg_Question::SetAttribute(std::u16string_view id, const char* name, const char16_t* value) const {
  if (element target = GetElementW(id); target.is_valid()) {
    target.set_attribute(name, value);
  }
}

void ZfwDlg_Question::RemoveAttribute(std::u16string_view id, const char* name) const {
  if (element target = GetElementW(id); target.is_valid()) {
    target.remove_attribute(name);
  }
}
