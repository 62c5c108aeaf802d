#pragma once

#include <QChar>

namespace cvd::gui {

// Code units the parser never shows. The bidi embeddings and overrides (U+202A to U+202E) go
// with their closing PDF: an override left open would turn the rest of the paragraph around,
// names and links included.
constexpr bool isSkippedChar(char16_t ch)
{
    return ch == 0 || (ch >= 0x7F && ch <= 0x9F && ch != 0x9C) || (ch >= 0x2028 && ch <= 0x202E) ||
           (ch >= 0xFE00 && ch <= 0xFE0E);
}

// Code units the parser shows as a plain space.
bool isSpaceChar(char16_t ch);

// Code units at which a link found in plain text ends.
bool isLinkBoundary(char16_t ch);

// Marks kept after a character (at most two of them).
bool isDiacritic(char16_t ch);

} // namespace cvd::gui
