/*
 * Supplies the default CSS for pages and for the controls drawn inside them, as one constant text
 * with no state behind it. The rules run from general to particular: first the display, margins
 * and fonts of ordinary HTML elements, then form controls and widgets, then the hlmirror- elements
 * that make up parts of those controls, such as ticks, arrows, thumbs and carets, and last popups.
 * A control's condition is selected through hlstate- attributes, which match by being present,
 * whatever their value. Many sizes depend on each other across rules, so a change to one box
 * usually needs its neighbours checked.
 */
#include "MasterSheet.h"

namespace hlrender {

// The text is a literal with static storage, so the pointer stays valid and must not be freed; the
// css delimiter lets quotes and brackets stand unescaped. Specificity decides before order:
// input[type="checkbox"] keeps min-width 0 although the plain input rule further down sets 120px,
// and popup[hlstate-8000000] overrides the display: none of popup. At equal specificity the later
// rule wins, so moving rules can change results. Sizes exclude borders: a slider thumb takes 7 + 2
// = 9px, the lane's right margin, and a scroll bar's 42px minimum leaves 14px of track between two
// 14px end buttons.
const char* MasterSheet() {
  return R"css(
html { display: block; }
:root { color: black; font-family: "DejaVu Sans"; font-size: 13px; }
head, script, style, title, meta, link, base, template, option, [hidden], popup, menu.popup { display: none }
body { display: block; margin: 8px; }
div, p, ul, ol, dl, dt, dd, form, fieldset, blockquote, pre, address, center, hr, menu, frame, frameset,
header, footer, section, article, nav, aside, caption, h1, h2, h3, h4, h5, h6 { display: block }
p, ul, ol, dl, blockquote, pre { margin-top: 1em; margin-bottom: 1em; }
ul, ol { padding-left: 40px; }
li { display: list-item; }
ul > li { list-style-type: disc; }
ol > li { list-style-type: decimal; }
dd { margin-left: 40px; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; font-weight: bold; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; font-weight: bold; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; font-weight: bold; }
h4, h5, h6 { margin-top: 1.33em; margin-bottom: 1.33em; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
pre, code, tt, kbd, samp { font-family: "DejaVu Sans Mono"; }
pre { white-space: pre; }
center { text-align: center; }
hr { border: 1px inset gray; margin-top: 0.5em; margin-bottom: 0.5em; }
a[href] { color: #0645ad; text-decoration: underline; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; vertical-align: middle; }
th { text-align: center; }
table > caption { display: table-caption; text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }

button, input, select, textarea, widget, progress { display: inline-block; font-family: "DejaVu Sans"; font-size: 13px; }
button, input[type="button"], input[type="submit"], widget[type="button"] {
  border: 1px solid #707070; background-color: #e8e8e8; padding: 3px 10px; text-align: center; color: black;
}
button[hlstate-4], button[hlstate-4000000], widget[type="button"][hlstate-4] { background-color: #c8c8c8; }
button[hlstate-8], input[hlstate-8], select[hlstate-8], widget[hlstate-8] { border-color: #2060c0; }
button[hlstate-80], input[hlstate-80], select[hlstate-80], widget[hlstate-80] { color: #909090; border-color: #b0b0b0; }
input[type="checkbox"], input[type="radio"], hlmirror-check {
  display: inline-block; width: 11px; height: 11px; min-width: 0; min-height: 0; padding: 0;
  border: 1px solid #505050; background-color: white; margin: 2px 4px 0 2px; vertical-align: middle;
}
input[type="radio"], widget[type="radio"] > hlmirror-check { border-radius: 7px; }
input[type="hidden"] { display: none; }
input[type="checkbox"][hlstate-40], input[type="radio"][hlstate-40], widget[hlstate-40] > hlmirror-check {
  background-color: #2a5db0; border-color: #17407f;
}
/* The tick is drawn white: on the white face of an unchecked box it does not show. */
input[type="checkbox"], widget[type="checkbox"] > hlmirror-check {
  color: white; font-size: 10px; line-height: 11px; text-align: center; overflow: hidden; white-space: nowrap;
}
widget[type="checkbox"], widget[type="radio"] { white-space: nowrap; vertical-align: middle; }
input, input[type="text"], input[type="password"], textarea, widget[type="edit"] {
  border: 1px solid #7a7a7a; background-color: white; padding: 2px 3px; min-width: 120px; min-height: 1.2em;
  white-space: nowrap; overflow: hidden;
}
/* A field clips its text, so its baseline would be its bottom edge and the field would stand above the label
   beside it; a browser sets it on its text's line. */
input[type="text"], input[type="password"], input[type="number"], widget[type="edit"], widget[type="number"] {
  vertical-align: middle;
}
select, widget[type="select-dropdown"], widget[type="select"] {
  border: 1px solid #7a7a7a; background-color: white; padding: 2px 4px; min-width: 80px; white-space: nowrap;
}
/* A select without the drop-down type is a list box to the engine: its options stand in it, the current one
   marked (the chosen ones of a multiple list), and a press on one chooses it. */
select > option, widget[type="select"] > option { display: block; padding: 1px 4px; }
select[type="select-dropdown"] > option, widget[type="select-dropdown"] > option { display: none; }
select > option[hlstate-20], widget[type="select"] > option[hlstate-20], select > option[hlstate-40],
widget[type="select"] > option[hlstate-40] { background-color: #2a5db0; color: white; }
/* At the drop-down's right edge, as a combo box's button stands, however wide the page sets it. */
hlmirror-arrow { display: inline-block; float: right; margin-left: 6px; color: #404040; }
progress, widget[type="progress"] {
  width: 120px; height: 12px; border: 1px solid #7a7a7a; background-color: #f0f0f0;
}
hlmirror-bar { display: block; height: 100%; background-color: #3c8d3c; }
input[type="number"], widget[type="number"] {
  border: 1px solid #7a7a7a; background-color: white; padding: 2px 3px; min-width: 60px; white-space: nowrap;
  overflow: hidden;
}
hlmirror-selection { background-color: #3875d7; color: white; }
hlmirror-novalue { color: #8a8a8a; }
hlmirror-caret { display: inline-block; width: 1px; height: 14px; margin-right: -1px; background-color: black;
  position: relative; top: 3px; }
/* The arrows stand one above the other, as the two halves of a spin control do; the field's nowrap would set them
   side by side, the down arrow clipped. */
hlmirror-spin {
  display: inline-block; float: right; width: 9px; margin-left: 4px; font-size: 6px; line-height: 7px; color: #404040;
  white-space: normal; text-align: center;
}
input[type="range"], widget[type="slider"] {
  width: 120px; height: 16px; min-width: 0; min-height: 0; padding: 0; border: none; background-color: transparent;
}
hlmirror-track { display: block; height: 2px; margin-top: 6px; background-color: #b0b0b0; border: 1px solid #808080; }
hlmirror-lane { display: block; margin-right: 9px; }
hlmirror-lane > hlmirror-thumb {
  display: block; width: 7px; height: 14px; margin-top: -9px; background-color: #e8e8e8; border: 1px solid #606060;
}
widget[type="vscrollbar"] {
  display: block; position: relative; width: 14px; min-height: 42px; background-color: #e8e8e8;
  border-left: 1px solid #c0c0c0;
}
widget[type="hscrollbar"] {
  display: block; position: relative; width: 100%; height: 14px; min-width: 42px; background-color: #e8e8e8;
  border-top: 1px solid #c0c0c0;
}
hlmirror-back, hlmirror-forward {
  display: block; position: absolute; width: 14px; height: 14px; font-size: 8px; line-height: 14px; text-align: center;
  color: #404040; background-color: #d8d8d8;
}
hlmirror-back { left: 0; top: 0; }
widget[type="vscrollbar"] > hlmirror-forward { left: 0; bottom: 0; }
widget[type="hscrollbar"] > hlmirror-forward { right: 0; top: 0; }
hlmirror-scrolltrack { display: block; position: absolute; }
widget[type="vscrollbar"] > hlmirror-scrolltrack { left: 0; right: 0; top: 14px; bottom: 14px; }
widget[type="hscrollbar"] > hlmirror-scrolltrack { top: 0; bottom: 0; left: 14px; right: 14px; }
hlmirror-scrolltrack > hlmirror-thumb { display: block; position: absolute; background-color: #a8a8a8; }
widget[type="vscrollbar"] hlmirror-thumb { left: 2px; width: 10px; }
widget[type="hscrollbar"] hlmirror-thumb { top: 2px; height: 10px; }
popup[hlstate-8000000], menu[hlstate-8000000], [hlstate-8000000] {
  display: block; position: absolute; z-index: 100; background-color: white; border: 1px solid #808080;
}
[hlstate-8000000] option { display: block; padding: 1px 4px; }
[hlstate-8000000] option[hlstate-20] { background-color: #2a5db0; color: white; }
)css";
}

}  // namespace hlrender
