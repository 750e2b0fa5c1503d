/*
 * Loads a one-element page for each table row and checks whether the element with the id t counts
 * as one that takes typed text. Type, attributes and class names decide, and for some elements an
 * ancestor does.
 */
#include "htmlui/elements/IsEditableElement.h"

#include <string>

#include <gtest/gtest.h>

#include "hlengine/testing/EngineWindow.h"

namespace {

struct EditableRow {
  const char* name;
  // The element asked about has the id "t".
  const char* body;
  bool editable;
};

// Found by GoogleTest through the argument's namespace, so a failure shows the row's name instead
// of its bytes.
void PrintTo(const EditableRow& row, std::ostream* out) { *out << row.name; }

// Paired rows differ in one thing: the drop-down in its editable attribute, the txt span in the
// zm_combobox around it.
const EditableRow kEditableRows[] = {
    {"Edit", "<input id='t'/>", true},
    {"Password", "<input type='password' id='t'/>", true},
    {"Number", "<input type='number' id='t'/>", true},
    {"TextArea", "<textarea id='t'></textarea>", true},
    {"EditableDropDown", "<widget type='select-dropdown' editable id='t'><option>a</option></widget>", true},
    {"DropDown", "<widget type='select-dropdown' id='t'><option>a</option></widget>", false},
    {"CurrentItemEdit", "<div class='edit_cur_item' id='t'>x</div>", true},
    {"ComboBoxText", "<div class='zm_combobox'><span class='txt' id='t'>x</span></div>", true},
    {"TextOutsideAComboBox", "<div><span class='txt' id='t'>x</span></div>", false},
    {"Button", "<button id='t'>x</button>", false},
    {"CheckBox", "<widget type='checkbox' id='t'/>", false},
};

class IsEditableElementTest : public ::testing::TestWithParam<EditableRow> {};

TEST_P(IsEditableElementTest, ElementsThatTakeTypedText) {
  hlengine::testing::EngineWindow window;
  window.Load(std::string("<html><body>") + GetParam().body + "</body></html>");
  EXPECT_EQ(IsEditableElement(window.Find(u"#t")), GetParam().editable);
}

INSTANTIATE_TEST_SUITE_P(Rows, IsEditableElementTest, ::testing::ValuesIn(kEditableRows),
                         [](const ::testing::TestParamInfo<EditableRow>& info) {
                           // Becomes part of the test name, so the names must be unique and free
                           // of spaces.
                           return std::string(info.param.name);
                         });

// The empty braces pass a null element, which must be answered with false.
TEST(IsEditableElementNoElementTest, NoElementTakesNoText) { EXPECT_FALSE(IsEditableElement({})); }

}  // namespace
