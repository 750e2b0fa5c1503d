/*
 * Turns page controls made of several elements into one text value and back. ReadPropertyForm and
 * WritePropertyForm look for the first entry of kForms whose selector fits the control and call
 * its function. If none fits, they answer nullopt or false, which tells the caller that the
 * control has no form here. No state is kept in this code: a value lives in the checks, texts and
 * attributes of the elements.
 */
#include "settings/behaviors/properties/PropertyControlForms.h"

#include <array>

#include "hlengine/Selector.h"
#include "htmlui/elements/ElementHelpers.h"
#include "settings/behaviors/properties/PropertyElements.h"

namespace settings {
namespace {

using htmlayout::dom::element;

element ById(const element& control, std::u16string_view id) { return GetElementByIdInSameWindowOf(control, id); }

std::u16string ReadRadioGroup(const element& control) {
  return AttributeOr(control.find_first(u"[type='radio']:checked"), "val", u"");
}

void WriteRadioGroup(const element& control, std::u16string_view text) {
  // The text comes from outside and may contain characters with a meaning in selectors, so it is
  // quoted before it becomes part of one.
  const std::u16string selector = u"widget[val=" + hlengine::QuoteSelectorValue(text) + u"]";
  CheckRadio(control.find_first(selector.c_str()));
}

void WriteLabel(const element& control, std::u16string_view text) { SetControlText(control, text); }

// The box may name its own two values; without them a checked box reads as 1 and a cleared one as
// 0.
std::u16string ReadCustomCheckbox(const element& control) {
  const element box = control.child(0);
  return IsChecked(box) ? AttributeOr(box, "val_checked", u"1") : AttributeOr(box, "val_unchecked", u"0");
}

void WriteCustomCheckbox(const element& control, std::u16string_view text) {
  element box = control.child(0);
  if (!box.is_valid()) {
    return;
  }
  const char16_t* unchecked = box.get_attribute("val_unchecked");
  // With val_unchecked set to off, the texts off, 0 and the empty one all clear the box, and
  // anything else checks it.
  const bool checked = !text.empty() && text != u"0" && (unchecked == nullptr || text != unchecked);
  SetChecked(box, checked);
  if (checked) {
    // Remembers the text that checked the box, so that writing 5 and reading again gives 5 and not
    // the default 1.
    box.set_attribute("val_checked", std::u16string(text).c_str());
  }
}

std::u16string ReadReportSwitch(const element& control) {
  return IsChecked(ById(control, u"generate")) ? ControlText(ById(control, u"file_type")) : u"None";
}

void WriteReportSwitch(const element& control, std::u16string_view text) {
  // Keeps the text as it was given, even if it is none of the three formats that check the box
  // below. Reading does not use this attribute; it goes by the box and file_type.
  element(control).set_attribute("val", std::u16string(text).c_str());
  SetChecked(ById(control, u"generate"), text == u"XML" || text == u"TXT" || text == u"UTXT");
  SetControlText(ById(control, u"file_type"), text);
}

// The all_files check wins over any extensions still entered. Without it, an empty field means
// Default.
std::u16string ReadScanTypes(const element& control) {
  if (IsChecked(ById(control, u"all_files"))) {
    return u"AllFiles";
  }
  const std::u16string extensions = ControlText(ById(control, u"extensions"));
  return extensions.empty() ? u"Default" : extensions;
}

void WriteScanTypes(const element& control, std::u16string_view text) {
  const bool allFiles = text == u"AllFiles";
  SetChecked(ById(control, u"all_files"), allFiles);
  // AllFiles and Default are names for a choice, not extensions, so both leave the field empty.
  // Other text goes in unchanged and reads back the same while all_files is clear.
  SetControlText(ById(control, u"extensions"), allFiles || text == u"Default" ? std::u16string_view() : text);
}

std::u16string ReadMailAttachment(const element& control) {
  if (!IsChecked(ById(control, u"attachment_check"))) {
    return u"0";
  }
  return IsChecked(ById(control, u"attach_radio1")) ? u"1" : u"2";
}

void WriteMailAttachment(const element& control, std::u16string_view text) {
  if (text == u"0") {
    SetChecked(ById(control, u"attachment_check"), false);
    // Sets the first option in advance: if the user later turns attachments on without choosing,
    // the value reads as 1.
    SetChecked(ById(control, u"attach_radio1"), true);
    return;
  }
  SetChecked(ById(control, u"attachment_check"), true);
  // Text other than 0, 1 or 2 turns attachments on but leaves the two options as they were.
  if (text == u"1" || text == u"2") {
    SetChecked(ById(control, u"attach_radio1"), text == u"1");
    SetChecked(ById(control, u"attach_radio2"), text == u"2");
  }
}

struct Form {
  const char16_t* selector;
  std::u16string (*read)(const element&);  // null: the form is never read
  void (*write)(const element&, std::u16string_view);
};

constexpr std::array kForms = {
    Form{u"div.radio_group", &ReadRadioGroup, &WriteRadioGroup},
    Form{u".lable", nullptr, &WriteLabel},
    Form{u".custom_checkbox", &ReadCustomCheckbox, &WriteCustomCheckbox},
    Form{u"#report_shared_value", &ReadReportSwitch, &WriteReportSwitch},
    Form{u"#scan_types", &ReadScanTypes, &WriteScanTypes},
    Form{u"#mail_sh_attachment", &ReadMailAttachment, &WriteMailAttachment},
};

// The first match wins, so the order of kForms matters for a control that fits several selectors.
// When reading, a form without a read function is passed over and the search goes on: a control
// with both class lable and id scan_types is written as a label but read as scan types.
const Form* MatchingForm(const element& control, bool reading) {
  for (const Form& form : kForms) {
    if ((!reading || form.read != nullptr) && control.test(form.selector)) {
      return &form;
    }
  }
  return nullptr;
}

}  // namespace

// An empty text is a value, such as a radio group with nothing chosen; nullopt means that no
// readable form fits.
std::optional<std::u16string> ReadPropertyForm(const element& control) {
  const Form* form = MatchingForm(control, true);
  if (form == nullptr) {
    return std::nullopt;
  }
  return form->read(control);
}

// True means that a form fits, not that the control changed: a custom checkbox without a child
// element ignores the text and still gives true.
bool WritePropertyForm(const element& control, std::u16string_view text) {
  const Form* form = MatchingForm(control, false);
  if (form == nullptr) {
    return false;
  }
  form->write(control, text);
  return true;
}

}  // namespace settings
