#pragma once

struct _PangoContext;

namespace hlrender {

// Brings a context's font options in line with those a drawing on a picture (an image surface, untransformed) gives
// the context that draws it. Pango keeps a font set, and has fontconfig substitute its pattern, per font and per
// context's font options, and a picture's surface adds options of its own; a context that measures for such
// drawings with the same options shares their font sets and faces instead of loading every font a second time.
void FollowPictures(_PangoContext* context);

}  // namespace hlrender
