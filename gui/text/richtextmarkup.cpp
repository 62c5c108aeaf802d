#include "gui/text/markupcommand.h"
#include "gui/text/richtext.h"

namespace cvd::gui {

namespace {

QString styleCommand(MarkupCommand code)
{
    const QChar units[3] = {QChar(CommandMark), QChar(char16_t(code)), QChar(CommandMark)};
    return QString(units, 3);
}

// The commands of a tag that takes no argument, or an empty string for an unknown tag.
bool appendSimpleTag(QString& out, QChar tag, bool closing, const RichText::CustomTags& customTags)
{
    switch (tag.unicode()) {
    case u'b':
        out += styleCommand(closing ? MarkupCommand::BoldOff : MarkupCommand::BoldOn);
        return true;
    case u'i':
        out += styleCommand(closing ? MarkupCommand::ItalicOff : MarkupCommand::ItalicOn);
        return true;
    case u'u':
        out += styleCommand(closing ? MarkupCommand::UnderlineOff : MarkupCommand::UnderlineOn);
        return true;
    case u'a':
        if (closing) {
            out += linkIndexCommand(0);
            return true;
        }
        return false;
    default:
        break;
    }
    const auto found = customTags.constFind(tag);
    if (found == customTags.constEnd()) {
        return false;
    }
    out += closing ? found->second : found->first;
    return true;
}

// Reads the opening link tag whose "a" is at pos; on success appends the command and returns the
// position after ">", else -1.
qsizetype readLinkTag(const QString& text, qsizetype pos, QString& out)
{
    const qsizetype length = text.size();
    qsizetype p = pos + 1;
    if (p >= length || text.at(p) != u' ') {
        return -1;
    }
    while (p < length && text.at(p) == u' ') {
        ++p;
    }
    if (length - p < 6 || QStringView(text).mid(p, 6) != u"href=\"") {
        return -1;
    }
    p += 6;
    const qsizetype quote = text.indexOf(u'"', p);
    if (quote < 0 || quote + 1 >= length || text.at(quote + 1) != u'>') {
        return -1;
    }
    out += linkUrlCommand(text.mid(p, quote - p));
    return quote + 2;
}

} // namespace

void RichText::setMarkedText(const StyleFont& font, const QString& text, RichTextOptions options,
                             const CustomTags& customTags)
{
    QString built;
    built.reserve(text.size());
    const qsizetype length = text.size();
    qsizetype runStart = 0;
    qsizetype pos = 0;
    while (pos < length) {
        const QChar ch = text.at(pos);
        if (ch == u'\\') {
            built.append(QStringView(text).mid(runStart, pos - runStart));
            runStart = pos + 1;
            pos += 2;
            continue;
        }
        if (ch != u'<') {
            ++pos;
            continue;
        }
        built.append(QStringView(text).mid(runStart, pos - runStart));
        runStart = pos;
        qsizetype p = pos + 1;
        const bool closing = p < length && text.at(p) == u'/';
        if (closing) {
            ++p;
        }
        qsizetype after = -1;
        if (p < length) {
            const QChar tag = text.at(p);
            if (!closing && tag == u'a') {
                after = readLinkTag(text, p, built);
            } else if (p + 1 < length && text.at(p + 1) == u'>' &&
                       appendSimpleTag(built, tag, closing, customTags)) {
                after = p + 2;
            }
        }
        if (after < 0) {
            // Not a tag: the "<" starts the next run as an ordinary character.
            ++pos;
            continue;
        }
        pos = runStart = after;
    }
    if (runStart < length) {
        built.append(QStringView(text).mid(runStart));
    }
    options.flags |= RichTextOptions::InlineCommands;
    setText(font, built, options);
}

} // namespace cvd::gui
