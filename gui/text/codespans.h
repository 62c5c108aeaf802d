#pragma once

#include "gui/text/textentity.h"

namespace cvd {

// Takes inline code (between single backticks) and preformatted blocks (between runs of three or
// four backticks) out of text: the backticks go, each block is put on lines of its own, and the
// content of each becomes a Code or Pre record at its offset in the rewritten text. The text is
// left as it was when nothing is found. With commands no span starts inside a command or a link
// region.
TextEntities extractCodeSpans(QString& text, bool commands);

} // namespace cvd
