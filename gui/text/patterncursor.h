#pragma once

#include <QRegularExpression>
#include <QRegularExpressionMatch>

namespace cvd {

// The first match of a pattern at or after an offset that never goes back. The last match is kept
// while it still starts at or after the offset asked for: it is then also the first match from
// there, so a scan that moves forward searches each stretch of the text about once.
class PatternCursor
{
public:
    // A text known to be valid UTF-16 is not checked again on every search, which would cost a
    // pass over the whole text each time.
    PatternCursor(const QRegularExpression& pattern, const QString& text, bool validUtf16);

    // No surrogate without its partner.
    static bool isValidUtf16(const QString& text);

    // Null when nothing matches from offset on.
    const QRegularExpressionMatch* matchFrom(qsizetype offset);

private:
    const QRegularExpression& m_pattern;
    const QString& m_text;
    QRegularExpression::MatchOptions m_options;
    QRegularExpressionMatch m_match;
    bool m_searched = false;
    bool m_exhausted = false;
};

} // namespace cvd
