/*
 * Widens a selection to whole words or paragraphs and turns a selected range into the string to
 * copy. Copying walks the blocks in order: plain text is added at once, while neighbouring blocks
 * with the same link index are gathered into one run, so that a link is copied as a unit. The run
 * is written when the index changes or the text ends, as shown text, address or both.
 */
#include "gui/text/abstracttextlink.h"
#include "gui/text/itextblock.h"
#include "gui/text/richtext.h"

#include <QUrl>

#include <algorithm>

namespace cvd::gui {

bool isSelectionSeparator(QChar ch)
{
    const char16_t u = ch.unicode();
    // Only ASCII signs and the line feed separate words; letters, digits, the underscore and
    // everything above 0x7E stay inside a word.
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
        // Keeps m_text.at(to) within the text; a value equal to the length passes unchanged, as
        // widen skips it.
        to = length - 1;
    }
    // The character at to counts as selected, and the result ends one past it. In "ab cd", 3 to 3
    // becomes 3 to 5, the word "cd"; 2 to 2 becomes 2 to 3, the space alone.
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

QString RichText::textForSelection(TextRange selection, LinkCopyMode mode) const
{
    QString result;
    result.reserve(m_text.size());
    const int length = int(m_text.size());
    const int from = selection.from;
    const int to = selection.to;
    const auto appendPart = [&](QString& out, int start, int end) {
        const int a = std::max(from, start);
        const int b = std::min(to, end);
        if (a < b) {
            out.append(QStringView(m_text).mid(a, b - a));
        }
    };
    const auto linkRun = [&](quint16 index, int start, int end) {
        const int a = std::max(from, start);
        const int b = std::min(to, end);
        if (a >= b) {
            return;
        }
        const QStringView shown = QStringView(m_text).mid(a, b - a);
        // Link indexes start at 1, with 0 for no link; a link of another type gives an empty
        // address and is copied as shown.
        const auto* link = index <= m_links.size()
                               ? dynamic_cast<const AbstractTextLink*>(m_links.at(index - 1).data())
                               : nullptr;
        const QString address = link ? link->text() : QString();
        // The address comes into play only when the selection covers the whole run; part of a link
        // is copied as the part shown.
        if (mode != LinkCopyMode::ShownText && !address.isEmpty() && from <= start && to >= end) {
            const QUrl url(address, QUrl::TolerantMode);
            const QString display = url.isValid() ? url.toDisplayString() : address;
            // An elided address still matches once its last three characters are dropped:
            // "exam..." is compared as "exam". The size test keeps an empty prefix from matching
            // everything.
            if (display.startsWith(shown) || address.startsWith(shown) ||
                (shown.size() > 3 && display.startsWith(shown.chopped(3)))) {
                result.append(address);
                return;
            }
            if (mode == LinkCopyMode::RestoreOrAppendAddress) {
                result.append(shown);
                result.append(QLatin1String(" ( "));
                result.append(address);
                result.append(QLatin1String(" )"));
                return;
            }
        }
        result.append(shown);
    };

    quint16 runIndex = 0;
    int runStart = 0;
    const qsizetype count = m_blocks.size();
    for (qsizetype i = 0; i < count; ++i) {
        const ITextBlock* block = m_blocks.at(i);
        const int start = block->from();
        // A block's end is the start of the next one, or the end of the text for the last.
        const int end = i + 1 < count ? m_blocks.at(i + 1)->from() : length;
        const quint16 index = block->linkIndex();
        if (runIndex && index != runIndex) {
            linkRun(runIndex, runStart, start);
            runIndex = 0;
        }
        if (index) {
            if (!runIndex) {
                runIndex = index;
                runStart = start;
            }
        } else if (block->type() != SkipType) {
            appendPart(result, start, end);
        }
    }
    // A link that reaches the end of the text has no later block to close its run.
    if (runIndex) {
        linkRun(runIndex, runStart, length);
    }
    return result;
}

} // namespace cvd::gui
