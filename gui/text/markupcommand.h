#pragma once

#include "core/inlinecommands.h"

#include <QChar>
#include <QString>

namespace cvd::gui {

// Codes of the inline commands: U+0010, the code, its arguments, U+0010.
enum class MarkupCommand : char16_t
{
    BoldOn = 1,
    BoldOff = 2,
    ItalicOn = 3,
    ItalicOff = 4,
    UnderlineOn = 5,
    UnderlineOff = 6,
    LinkSlot = 7,
    LinkUrl = 8,
    ColourOn = 9,
    ColourOff = 10,
    SkipBox = 11,
    IgnoredWithArgument = 32,
};

using cvd::CommandMark;
// The longest address a link command carries.
inline constexpr int MaxLinkUrlLength = 4095;
// The largest explicit link slot.
inline constexpr int MaxLinkSlot = 0x7FFF;

// The position after the well-formed command that starts at from, or from itself when none does.
// With linksAllowed false no link command is well-formed.
const QChar* commandEnd(const QChar* from, const QChar* end, bool linksAllowed);

// A command that makes the text after it a link to url, up to the next link slot command; empty
// for an address of more than MaxLinkUrlLength units.
QString linkUrlCommand(const QString& url);
// A command that puts the text after it into an explicit link slot; 0 ends a link.
QString linkIndexCommand(quint16 index);

} // namespace cvd::gui
