#pragma once

#include "gui/style/richtextstyle.h"
#include "gui/style/stylefont.h"

namespace cvd::gui {

// The record rich text is measured and painted with; the default record until one is set.
const RichTextStyle& currentRichTextStyle();
// Makes the record current; null selects the default record. The caller keeps the record alive.
void setRichTextStyle(const RichTextStyle* style);

// What the text engine reads of the style, in pixels.
int emojiSize();
int largeEmojiSize();
int emojiPadding();
// The widest a shown web address may be.
int linkElideWidth();
StyleFont semiboldFont();
StyleFont monospaceFont();

} // namespace cvd::gui
