/*
 * Recognises and builds inline commands. Both builders emit the layout commandEnd accepts, with
 * the mark at each end, so a change to one side needs the same change to the other.
 */
#include "gui/text/markupcommand.h"

namespace cvd::gui {

const QChar* commandEnd(const QChar* from, const QChar* end, bool linksAllowed)
{
    if (from >= end || from->unicode() != CommandMark || end - from < 2) {
        return from;
    }
    const char16_t code = from[1].unicode();
    // Even a command without arguments takes three units, and the cases below read the third.
    if (end - from < 3) {
        return from;
    }
    qsizetype terminator = 2;
    switch (MarkupCommand(code)) {
    case MarkupCommand::LinkSlot:
        if (from[2].unicode() > MaxLinkSlot) {
            return from;
        }
        terminator = 3;
        break;
    case MarkupCommand::LinkUrl: {
        const int length = from[2].unicode();
        if (length > MaxLinkUrlLength || !linksAllowed) {
            return from;
        }
        // The address follows its length unit: for "abc" the closing mark is at index 6 and the
        // result is from + 7.
        terminator = 3 + length;
        break;
    }
    case MarkupCommand::ColourOn:
        if (end - from < 7) {
            return from;
        }
        // Each of the four colour arguments must fit in a byte.
        for (int i = 2; i < 6; ++i) {
            if (from[i].unicode() >= 256) {
                return from;
            }
        }
        terminator = 6;
        break;
    case MarkupCommand::SkipBox:
        terminator = 4;
        break;
    case MarkupCommand::IgnoredWithArgument:
        terminator = 3;
        break;
    default:
        break;
    }
    // The bounds test goes first, as a stated address length can point past the end.
    if (terminator >= end - from || from[terminator].unicode() != CommandMark) {
        return from;
    }
    return from + terminator + 1;
}

QString linkUrlCommand(const QString& url)
{
    if (url.size() > MaxLinkUrlLength) {
        return QString();
    }
    QString result;
    result.reserve(url.size() + 4);
    result.append(QChar(CommandMark));
    result.append(QChar(char16_t(MarkupCommand::LinkUrl)));
    result.append(QChar(char16_t(url.size())));
    result.append(url);
    result.append(QChar(CommandMark));
    return result;
}

QString linkIndexCommand(quint16 index)
{
    // The template is mark, code, slot, mark; only the slot changes between calls, and a returned
    // string keeps its value because QString copies on write.
    static QString command = [] {
        QString text(4, QChar(CommandMark));
        text[1] = QChar(char16_t(MarkupCommand::LinkSlot));
        return text;
    }();
    command[2] = QChar(index);
    return command;
}

} // namespace cvd::gui
