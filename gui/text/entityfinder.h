#pragma once

#include "gui/text/textentity.h"

namespace cvd {

// The spans of a text that become links or styled runs, in ascending order of offset: web and
// e-mail addresses always; mentions, hashtags, bot commands and code spans by the option bits
// 0x8, 0x10, 0x20 and 0x40 of flags. The code-span pass may rewrite text; the offsets refer to the
// rewritten text. With commands the text carries inline commands, and no span starts inside one
// or inside a link region.
TextEntities findTextEntities(QString& text, qint32 flags, bool commands);

} // namespace cvd
