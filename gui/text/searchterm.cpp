/*
 * Looks for the trimmed query as a whole first, and only then for its words.
 */
#include "gui/text/searchterm.h"

#include <QStringList>

namespace cvd::gui {

namespace {

qsizetype findWord(const QString& text, const QString& word)
{
    // indexOf finds an empty string at 0, so a blank query would otherwise match every text.
    return word.isEmpty() ? -1 : text.indexOf(word, 0, Qt::CaseInsensitive);
}

} // namespace

SearchTerm SearchTerm::find(const QString& text, const QString& query)
{
    const QString whole = query.trimmed();
    if (const qsizetype at = findWord(text, whole); at >= 0) {
        return {at, whole.size()};
    }
    SearchTerm earliest;
    const QStringList words = whole.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        const qsizetype at = findWord(text, word);
        // Of two words found at the same place, the one earlier in the query stays.
        if (at >= 0 && (earliest.at < 0 || at < earliest.at)) {
            earliest = {at, word.size()};
        }
    }
    return earliest;
}

} // namespace cvd::gui
