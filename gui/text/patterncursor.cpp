/*
 * Walks a text forward with one pattern, searching again only once the offset has passed the start
 * of the kept match.
 */
#include "gui/text/patterncursor.h"

namespace cvd {

// The pattern and text are held by reference and must outlive the cursor.
PatternCursor::PatternCursor(const QRegularExpression& pattern, const QString& text, bool validUtf16)
    : m_pattern(pattern)
    , m_text(text)
    , m_options(validUtf16 ? QRegularExpression::DontCheckSubjectStringMatchOption
                           : QRegularExpression::NoMatchOption)
{}

bool PatternCursor::isValidUtf16(const QString& text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            return false;
        }
    }
    return true;
}

const QRegularExpressionMatch* PatternCursor::matchFrom(qsizetype offset)
{
    // Offsets never go back, so one failed search settles all later calls.
    if (m_exhausted) {
        return nullptr;
    }
    // A match starting at 10 answers offsets 4 and 10; offset 11 searches again and overwrites the
    // match behind earlier pointers.
    if (!m_searched || offset > m_match.capturedStart(0)) {
        m_match = m_pattern.match(m_text, offset, QRegularExpression::NormalMatch, m_options);
        m_searched = true;
        if (!m_match.hasMatch()) {
            m_exhausted = true;
            return nullptr;
        }
    }
    return &m_match;
}

} // namespace cvd
