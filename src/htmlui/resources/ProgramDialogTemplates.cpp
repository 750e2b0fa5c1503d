#include "htmlui/resources/ProgramDialogTemplates.h"

#include "comctl/DialogTemplates.h"
#include "win32/WindowStyles.h"

namespace htmlui {

void RegisterProgramDialogTemplates(HINSTANCE program) {
  comctl::DialogTemplate htmlDialog;
  // DS_SETFONT: the template names its font, as a resource's style says at home.
  htmlDialog.style =
      WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | DS_CENTER | DS_SETFONT;
  htmlDialog.rect = RECT{0, 0, 253, 287};
  htmlDialog.fontFace = u"MS Sans Serif";
  htmlDialog.pointSize = 8;
  comctl::RegisterDialogTemplate(program, kHtmlDialogTemplate, htmlDialog);
}

}  // namespace htmlui
