#pragma once

#include <QString>

namespace cvd {

// Opens and closes an inline command of the rich text (U+0010, the code, its arguments, U+0010).
inline constexpr char16_t CommandMark = 0x10;

// A text from outside (a name, a title) as it stands inside a text read for inline commands: the
// command mark, which would start a command of its own, becomes U+FFFD.
QString escapeCommands(const QString& text);

} // namespace cvd
