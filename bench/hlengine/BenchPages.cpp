/*
 * Builds the inputs of the engine benchmarks: two generated HTML pages, a list of selectors to run
 * on them and a default style sheet for the reference parser. The page text depends on the
 * requested count alone, so both parsers can be given the same bytes on every run. The selectors
 * are written against the classes, ids and attributes of the mixed page, so a change to its markup
 * changes what the queries find.
 */
#include "BenchPages.h"

namespace hlengine::bench {

std::string TablePage(int rows) {
  std::string page =
      "<html><head><style>.row:checked { behavior: grid_row }</style></head><body>"
      "<table class=\"list\" fixedrows=\"1\"><tr><th>Name</th><th>Size</th><th>State</th></tr>\n";
  // Row 3 gets id r3, p 3, file_3.exe and 111 KB (3 * 37). The remainder keeps sizes below 100000:
  // row 3000 shows 11000 KB, not 111000.
  for (int row = 0; row < rows; ++row) {
    const std::string number = std::to_string(row);
    page += "<tr id=\"r" + number + "\" class=\"row\" p=\"" + number + "\"><td>file_" + number + ".exe</td><td>" +
            std::to_string(row * 37 % 100000) + " KB</td><td class=\"state\">ok</td></tr>\n";
  }
  page += "</table></body></html>";
  return page;
}

std::string MixedPage(int elements) {
  std::string page =
      "<html><head><style>.item[cur] { behavior: current } .btn { behavior: button }</style></head>"
      "<body><div id=\"taskbar\" class=\"task_bar\">";
  int made = 0;
  // Blocks are added whole and each moves the count on by 19, so 3000 gives 158 blocks (158 * 19 =
  // 3002). Zero gives a page with an empty task bar.
  for (int block = 0; made < elements; ++block) {
    const std::string n = std::to_string(block);
    // Blocks 0, 7, 14 and so on are expanded, and blocks 0, 3, 6 and so on hide their button, so
    // that the selectors testing these attributes meet elements of both kinds.
    page += "<div class=\"parent item\" id=\"b" + n + "\"" + (block % 7 == 0 ? " expanded" : "") +
            "><caption class=\"sbox\">Block " + n + "</caption><ul><li zm_command=\"open_" + n +
            "\">Open</li><li zm_command=\"x\" accesskey=\"S\">Scan</li></ul>"
            "<div class=\"zm_combobox\"><span class=\"btn\">v</span><widget type=\"select-dropdown\">"
            "<option>a</option><option>b</option></widget></div>"
            "<input RW=\"setting_" +
            n + "\" enable_when=\"on\"/><button" + (block % 3 == 0 ? " hidden" : "") +
            ">Go</button><table><tr p=\"1\"><td>1</td><td>2</td></tr></table></div>";
    made += 19;
  }
  page += "</div></body></html>";
  return page;
}

const std::vector<std::u16string>& QuerySelectors() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Some entries find nothing in the mixed page's markup, such as td > *, whose cells hold
  // only text; they cost a search without a match.
  static const std::vector<std::u16string> selectors{u"*[RW]",
                                                     u"*[enable_when],*[show_when]",
                                                     u"[accesskey='S']",
                                                     u"li[zm_command]",
                                                     u".task_bar *[zm_command=\"x\"]",
                                                     u"div.item[cur]",
                                                     u".parent.item[expanded]",
                                                     u"#taskbar *",
                                                     u".zm_combobox > .btn",
                                                     u"caption.sbox",
                                                     u"td > *",
                                                     u"widget[type=\"select-dropdown\"] option",
                                                     u"button:not(button[hidden])",
                                                     u"tr[p]",
                                                     u"td:nth-child(2), th:nth-child(2)",
                                                     u"*:focusable"};
  return selectors;
}

const char* ReferenceMasterSheet() {
  // The pieces join into one string with no separator, so each must end with a closed rule.
  return "html, body, div, p, ul, ol, caption, menu, popup { display: block }"
         "head, script, style, title { display: none } li { display: list-item } table { display: table }"
         "tr { display: table-row } td, th { display: table-cell } button, input, widget { display: inline-block }";
}

}  // namespace hlengine::bench
