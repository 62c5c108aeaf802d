/*
 * Walks the text's inline commands forward up to the position asked about and answers from the
 * state the last mark passed has left. Both queries share one cursor that does not go back, so an
 * earlier position would be answered with later state.
 */
#include "gui/text/commandregions.h"

#include "gui/text/markupcommand.h"

namespace cvd {

// A bare pointer into text is kept: the string must outlive this object and stay unchanged.
CommandRegions::CommandRegions(const QString& text)
    : m_text(text.constData())
    , m_size(text.size())
{}

bool CommandRegions::insideLink(qsizetype position)
{
    advanceTo(position);
    return m_inLink;
}

qsizetype CommandRegions::commandEndAround(qsizetype position)
{
    advanceTo(position);
    // For a command from 5 to 9, positions 6 to 8 give 9, while 5 and 9 give -1.
    return m_commandStart < position && position < m_commandEnd ? m_commandEnd : -1;
}

qsizetype CommandRegions::nextMark(qsizetype position) const
{
    for (qsizetype i = position; i < m_size; ++i) {
        if (m_text[i].unicode() == gui::CommandMark) {
            return i;
        }
    }
    return m_size;
}

void CommandRegions::advanceTo(qsizetype position)
{
    while (m_cursor < position) {
        // The next mark is remembered, so that a text without commands is walked once.
        if (m_mark < m_cursor) {
            m_mark = nextMark(m_cursor);
        }
        const qsizetype mark = m_mark;
        if (mark >= position) {
            m_cursor = position;
            return;
        }
        // The link state follows the code after any mark, a malformed command's included.
        if (m_size - mark >= 3) {
            const auto code = gui::MarkupCommand(m_text[mark + 1].unicode());
            m_inLink = (code == gui::MarkupCommand::LinkSlot && m_text[mark + 2].unicode() != 0) ||
                       code == gui::MarkupCommand::LinkUrl;
        } else {
            m_inLink = false;
        }
        const QChar* end = gui::commandEnd(m_text + mark, m_text + m_size, true);
        if (end != m_text + mark) {
            m_commandStart = mark;
            m_commandEnd = end - m_text;
            m_cursor = m_commandEnd;
        } else {
            // Stepping over the lone mark keeps the loop moving when no command could be read
            // there.
            m_cursor = mark + 1;
        }
    }
}

} // namespace cvd
