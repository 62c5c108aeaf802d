#pragma once

#include <QString>

namespace cvd {

// Follows the inline commands of a text from its start to the positions asked about, which never
// go back: whether a position lies inside a command or inside a link region, the text after a
// LinkSlot with a non-zero index or after a LinkUrl command.
class CommandRegions
{
public:
    explicit CommandRegions(const QString& text);

    // Both answer for a position at or after the one asked about before.
    bool insideLink(qsizetype position);
    // The end of the command that holds position after its first code unit; -1 when none does.
    qsizetype commandEndAround(qsizetype position);
    // The first U+0010 at or after position, or the end of the text.
    qsizetype nextMark(qsizetype position) const;

private:
    void advanceTo(qsizetype position);

    const QChar* m_text;
    qsizetype m_size;
    qsizetype m_cursor = 0;
    qsizetype m_mark = -1;
    qsizetype m_commandStart = -1;
    qsizetype m_commandEnd = -1;
    bool m_inLink = false;
};

} // namespace cvd
