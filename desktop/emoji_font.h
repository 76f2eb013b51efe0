#pragma once

#include <QString>

namespace zelkora::desktop {

// The family of the system's own colour emoji font, which the glyph widgets
// ask for first so that glyphs such as the gear draw in colour: "Segoe UI
// Emoji" on Windows, "Noto Color Emoji" elsewhere. On Windows never a colour
// font the user added: the system's text engine may not measure one made of
// bitmaps (Noto Color Emoji), and the window measures its glyphs at every start.
QString emoji_font_family();

}  // namespace zelkora::desktop
