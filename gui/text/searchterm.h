#pragma once

#include <QString>

namespace cvd::gui {

// Where a search query stands in a text: the whole query, else the earliest of its words the text
// holds, case-insensitive; at is -1 when none is there.
struct SearchTerm
{
    qsizetype at = -1;
    qsizetype length = 0;

    static SearchTerm find(const QString& text, const QString& query);
};

} // namespace cvd::gui
