#pragma once

// The one render delegate: it keeps every default, so the render side acts on its own rules alone.

#include "browser/render/ClientApp.h"

namespace client_renderer {

class ClientRenderDelegate final : public ClientApp::RenderDelegate {
 private:
  IMPLEMENT_REFCOUNTING(ClientRenderDelegate);
};

}  // namespace client_renderer
