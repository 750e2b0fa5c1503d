#pragma once

// A warning notice at the end of a page's box container: clones of the page's caption and content templates
// ("template_notif_caption", "template_notif_content") go last into "s_boxes_ctnr", shown, without ids, typed
// "warning", the caption as text and the content as HTML. Nothing without the content template or the
// container; a caption clone is added only when its template exists.

#include <string>

#include "hlengine/EngineTypes.h"

void AppendNoticeBox(HELEMENT page, const std::u16string& caption, const std::u16string& content);
