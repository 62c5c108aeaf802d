#include "gui/text/codespans.h"

#include "core/entitypatterns.h"
#include "gui/text/commandregions.h"
#include "gui/text/markupcommand.h"
#include "gui/text/patterncursor.h"
#include "gui/text/textchars.h"

#include <optional>

namespace cvd {

namespace {

constexpr qsizetype NoMatch = 2147483647;

bool isLineBreakChar(char16_t c)
{
    return c == 0x0A || c == 0x9C;
}

struct Span
{
    const QRegularExpressionMatch* match = nullptr;
    qsizetype start = NoMatch;
    qsizetype end = NoMatch;
};

Span spanOf(const QRegularExpressionMatch* match)
{
    if (match == nullptr) {
        return {};
    }
    Span span{match, match->capturedStart(0), match->capturedEnd(0)};
    if (match->capturedLength(1) > 0) {
        ++span.start;
    }
    if (match->capturedLength(4) > 0) {
        --span.end;
    }
    return span;
}

} // namespace

TextEntities extractCodeSpans(QString& text, bool commands)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    const bool validUtf16 = PatternCursor::isValidUtf16(text);
    PatternCursor preBlocks(preBlockRegex(), text, validUtf16);
    PatternCursor inlineCode(inlineCodeRegex(), text, validUtf16);
    std::optional<CommandRegions> regions;
    if (commands) {
        regions.emplace(text);
    }
    // Around the opening backticks of a block, U+0010 of a command is not taken for a space.
    const auto isBlankBefore = [commands](char16_t c) {
        return gui::isSpaceChar(c) && !isLineBreakChar(c) && !(commands && c == gui::CommandMark);
    };
    const auto isBlank = [](char16_t c) { return gui::isSpaceChar(c) && !isLineBreakChar(c); };

    TextEntities records;
    QString rebuilt;
    qsizetype searchAt = 0;
    qsizetype copiedTo = 0;
    while (searchAt < size) {
        const Span pre = spanOf(preBlocks.matchFrom(searchAt));
        const Span code = spanOf(inlineCode.matchFrom(searchAt));
        if (pre.match == nullptr && code.match == nullptr) {
            break;
        }
        const bool isPre = pre.start <= code.start;
        const Span& span = isPre ? pre : code;

        if (regions) {
            const qsizetype commandEnd = regions->commandEndAround(span.start);
            if (commandEnd >= 0) {
                searchAt = commandEnd;
                continue;
            }
            if (regions->insideLink(span.start)) {
                // Always forward: a span starts at a backtick, so the next mark lies after searchAt.
                searchAt = regions->nextMark(span.start);
                continue;
            }
        }

        qsizetype contentStart = span.start + span.match->capturedLength(2);
        qsizetype contentEnd = span.end - span.match->capturedLength(3);
        qsizetype resume = span.end;
        qsizetype cutAt = span.start;
        bool newlineBefore = false;
        bool newlineAfter = false;
        if (isPre) {
            while (cutAt > 0 && isBlankBefore(units[cutAt - 1])) {
                --cutAt;
            }
            newlineBefore = cutAt > 0 && !isLineBreakChar(units[cutAt - 1]);
            for (qsizetype i = contentStart; i < contentEnd; ++i) {
                if (isLineBreakChar(units[i])) {
                    contentStart = i + 1;
                    break;
                }
                if (!gui::isSpaceChar(units[i])) {
                    break;
                }
            }
            for (qsizetype j = contentEnd - 1; j >= contentStart; --j) {
                if (isLineBreakChar(units[j])) {
                    contentEnd = j;
                    break;
                }
                if (!gui::isSpaceChar(units[j])) {
                    break;
                }
            }
            while (resume < size && isBlank(units[resume])) {
                ++resume;
            }
            newlineAfter = resume < size && !isLineBreakChar(units[resume]);
        }

        if (rebuilt.isEmpty()) {
            rebuilt.reserve(size);
        }
        if (cutAt > copiedTo) {
            rebuilt.append(QStringView(text).sliced(copiedTo, cutAt - copiedTo));
        }
        if (newlineBefore) {
            rebuilt.append(QChar(u'\n'));
        }
        records.append(TextEntity{isPre ? TextEntity::Pre : TextEntity::Code, qint32(rebuilt.size()),
                                  qint32(contentEnd - contentStart), QString()});
        rebuilt.append(QStringView(text).sliced(contentStart, contentEnd - contentStart));
        if (newlineAfter) {
            rebuilt.append(QChar(u'\n'));
        }
        copiedTo = searchAt = resume;
    }
    if (!rebuilt.isEmpty()) {
        rebuilt.append(QStringView(text).sliced(copiedTo));
        text = rebuilt;
    }
    return records;
}

} // namespace cvd
