/*
 * Replaces command marks one for one, so the text keeps its length.
 */
#include "core/inlinecommands.h"

namespace cvd {

QString escapeCommands(const QString& text)
{
    QString safe = text;
    safe.replace(QChar(CommandMark), QChar(QChar::ReplacementCharacter));
    return safe;
}

} // namespace cvd
