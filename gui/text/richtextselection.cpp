#include "gui/text/richtext.h"

namespace cvd::gui {

bool isSelectionSeparator(QChar ch)
{
    const char16_t u = ch.unicode();
    return u == 0x0A || (u >= 0x20 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || u == 0x5B || u == 0x5D ||
           u == 0x5E || u == 0x60 || (u >= 0x7B && u <= 0x7E);
}

TextRange RichText::widenSelection(TextRange selection, SelectionUnit unit) const
{
    const int length = int(m_text.size());
    int from = selection.from;
    int to = selection.to;
    if (from >= length || from > to) {
        return selection;
    }
    if (to > length) {
        to = length - 1;
    }
    const auto widen = [&](auto isBoundary) {
        if (!isBoundary(m_text.at(from))) {
            while (from > 0 && !isBoundary(m_text.at(from - 1))) {
                --from;
            }
        }
        if (to < length) {
            if (isBoundary(m_text.at(to))) {
                ++to;
            } else {
                while (to < length && !isBoundary(m_text.at(to))) {
                    ++to;
                }
            }
        }
    };
    if (unit == SelectionUnit::Paragraph) {
        widen([](QChar ch) { return ch == u'\n'; });
    } else if (unit == SelectionUnit::Word) {
        widen(isSelectionSeparator);
    }
    return {quint16(from), quint16(to)};
}

} // namespace cvd::gui
