#include "gui/text/richtextparser.h"

#include "gui/emoji/emojimatcher.h"
#include "gui/text/emojiblock.h"
#include "gui/text/markupcommand.h"
#include "gui/text/newlineblock.h"
#include "gui/text/richtext.h"
#include "gui/text/skipblock.h"
#include "gui/text/textblock.h"
#include "gui/text/textchars.h"
#include "gui/text/textlink.h"

#include <algorithm>
#include <limits>

namespace cvd::gui {

RichTextParser::RichTextParser(RichText& richText, const QString& text, const RichTextOptions& options)
    : m_richText(richText)
    , m_text(richText.m_text)
    , m_source(text)
    , m_commands(options.flags & RichTextOptions::InlineCommands)
    , m_multiline(options.flags & RichTextOptions::Multiline)
{
    parse(options);
}

void RichTextParser::parse(const RichTextOptions& options)
{
    const StyleFont& font = m_richText.m_font;
    if (options.maxWidth > 0 && options.maxHeight > 0) {
        // In 64 bits and clamped: the product of two large caps overflows 32 bits.
        const qint64 lines = options.maxHeight / font->height + 1;
        const qint64 pixels = qint64(options.maxWidth) * lines;
        constexpr qint64 Limit = std::numeric_limits<qint64>::max() >> 8;
        m_widthCap = pixels > (Limit >> 6) ? Limit : pixels << 6;
    }
    m_start = m_pos = m_source.constData();
    m_end = m_start + m_source.size();
    const auto trimmed = [this](QChar c) {
        const char16_t u = c.unicode();
        return !(u == CommandMark && m_commands) && (isSpaceChar(u) || isSkippedChar(u));
    };
    while (m_pos < m_end && trimmed(*m_pos)) {
        ++m_pos;
    }
    while (m_end > m_pos && trimmed(m_end[-1])) {
        --m_end;
    }
    m_text.clear();
    m_text.reserve(m_end - m_pos);
    m_tildeBlocks = font->pixelSize == 13 && font->flags == 0;

    for (;;) {
        if (m_commands && m_pos < m_end && m_pos->unicode() == CommandMark) {
            while (m_pos < m_end && m_pos->unicode() == CommandMark && applyCommand()) {
            }
        }
        characterStep();
        emojiStep();
        if (m_stopped || m_text.size() >= MaxDisplayLength || m_pos >= m_end) {
            break;
        }
        ++m_pos;
    }

    closeBlock(0);
    makeLinks();
    m_richText.m_links.squeeze();
    m_richText.m_blocks.squeeze();
    m_text.squeeze();
}

bool RichTextParser::applyCommand()
{
    const QChar* after = commandEnd(m_pos, m_end, m_pendingLinks.size() < MaxPendingLinks);
    if (after == m_pos) {
        return false;
    }
    const QChar* args = m_pos + 2;
    const auto setStyle = [this](quint32 flag, bool on) {
        if (bool(m_styleFlags & flag) != on) {
            closeBlock(0);
            m_styleFlags ^= flag;
        }
    };
    switch (MarkupCommand(m_pos[1].unicode())) {
    case MarkupCommand::BoldOn:
    case MarkupCommand::BoldOff:
        setStyle(Bold, m_pos[1].unicode() == char16_t(MarkupCommand::BoldOn));
        break;
    case MarkupCommand::ItalicOn:
    case MarkupCommand::ItalicOff:
        setStyle(Italic, m_pos[1].unicode() == char16_t(MarkupCommand::ItalicOn));
        break;
    case MarkupCommand::UnderlineOn:
    case MarkupCommand::UnderlineOff:
        setStyle(Underline, m_pos[1].unicode() == char16_t(MarkupCommand::UnderlineOn));
        break;
    case MarkupCommand::LinkSlot:
        if (args[0].unicode() != m_linkIndex) {
            closeBlock(0);
            m_linkIndex = args[0].unicode();
        }
        break;
    case MarkupCommand::LinkUrl:
        closeBlock(0);
        m_pendingLinks.append({QString(args + 1, args[0].unicode()), PendingLinkKind::Url});
        m_linkIndex = quint16(PendingLinkBase + m_pendingLinks.size());
        break;
    case MarkupCommand::ColourOn: {
        const StyleColor colour(args[0].unicode(), args[1].unicode(), args[2].unicode(), args[3].unicode());
        if (m_colour.isNull() || m_colour.color() != colour.color()) {
            closeBlock(0);
            m_colour = colour;
        }
        break;
    }
    case MarkupCommand::ColourOff:
        if (!m_colour.isNull()) {
            closeBlock(0);
            m_colour = StyleColor();
        }
        break;
    case MarkupCommand::SkipBox:
        closeBlock(0);
        m_text.append(QLatin1Char('_'));
        m_richText.m_blocks.append(new SkipBlock(m_richText.m_font, m_text, quint16(m_blockStart),
                                                 args[0].unicode(), args[1].unicode(), m_linkIndex));
        ++m_blockStart;
        addBlockWidth();
        break;
    default:
        break;
    }
    m_pos = after;
    return true;
}

void RichTextParser::characterStep()
{
    m_ch = m_pos < m_end ? m_pos->unicode() : 0;
    m_lookback = 0;
    int skipBack = 0;
    const bool lineBreak = m_multiline && (m_ch == 0x0A || m_ch == 0x9C);
    const bool space = isSpaceChar(m_ch);
    const bool diacritic = isDiacritic(m_ch);
    const bool tilde = m_tildeBlocks && m_ch == u'~';

    bool drop = false;
    if (isSkippedChar(m_ch) || QChar::isLowSurrogate(m_ch)) {
        drop = true;
    } else if (diacritic) {
        drop = m_lastSkipped || m_pendingEmoji || ++m_diacritics > 2;
    } else if (QChar::isHighSurrogate(m_ch)) {
        if (m_pos + 1 < m_end && m_pos[1].isLowSurrogate()) {
            m_text.append(*m_pos);
            ++m_pos;
            m_ch = m_pos->unicode();
            m_lookback = 1;
            skipBack = -1;
        } else {
            drop = true;
        }
    }
    m_lastSkipped = drop;
    if (drop) {
        m_ch = 0;
        return;
    }

    if (tilde != bool(m_styleFlags & TildeGlyph)) {
        closeBlock(skipBack);
        m_styleFlags ^= TildeGlyph;
    }
    if (lineBreak) {
        closeBlock(0);
        m_text.append(QLatin1Char('\n'));
        closeBlock(0);
    } else if (space) {
        m_text.append(QLatin1Char(' '));
    } else {
        if (m_pendingEmoji) {
            closeBlock(skipBack);
        }
        m_text.append(QChar(m_ch));
    }
    if (!diacritic) {
        m_diacritics = 0;
    }
}

void RichTextParser::emojiStep()
{
    int length = 0;
    const EmojiPtr emoji = findEmoji(m_pos - m_lookback, m_end, &length);
    if (!emoji) {
        return;
    }
    for (int i = length - m_lookback - 1; i > 0; --i) {
        ++m_pos;
        m_text.append(*m_pos);
    }
    if (emoji->postfixFE0F && !m_text.endsWith(QChar(0xFE0F))) {
        m_text.append(QChar(0xFE0F));
        ++length;
    }
    closeBlock(-length);
    m_pendingEmoji = emoji;
}

void RichTextParser::closeBlock(int skipBack)
{
    if (m_linkIndex < PendingLinkBase && m_linkIndex > m_maxLinkIndex) {
        m_maxLinkIndex = m_linkIndex;
    }
    const int length = int(m_text.size()) + skipBack - m_blockStart;
    if (length <= 0) {
        return;
    }
    m_lastSkipped = false;
    const StyleFont& font = m_richText.m_font;
    const quint16 from = quint16(m_blockStart);
    const quint8 style = quint8(m_styleFlags & 0xFF);
    ITextBlock* block;
    if (m_pendingEmoji) {
        block = new EmojiBlock(font, m_text, from, quint16(length), style, m_linkIndex, m_pendingEmoji);
        m_pendingEmoji = nullptr;
        m_lastSkipped = true;
    } else if (length == 1 && m_text.at(m_blockStart) == u'\n') {
        block = new NewlineBlock(font, m_text, from, 1);
    } else {
        block = new TextBlock(font, m_text, m_richText.m_minLayoutWidth, from, quint16(length), style,
                              m_linkIndex);
    }
    m_richText.m_blocks.append(block);
    m_blockStart += length;
    addBlockWidth();
}

void RichTextParser::addBlockWidth()
{
    m_runningWidth += m_richText.m_blocks.constLast()->width();
    if ((m_runningWidth & ~qint64(63)) > m_widthCap) {
        m_stopped = true;
    }
}

void RichTextParser::makeLinks()
{
    const quint16 explicitSlots = m_maxLinkIndex;
    QList<RichText::LinkHolder>& links = m_richText.m_links;
    links.resize(explicitSlots);
    for (ITextBlock* block : std::as_const(m_richText.m_blocks)) {
        const quint16 index = block->linkIndex();
        if (index <= PendingLinkBase) {
            continue;
        }
        const quint16 final = quint16(explicitSlots + (index - PendingLinkBase));
        if (links.size() < final) {
            links.resize(final);
            const PendingLink& pending = m_pendingLinks.at(final - explicitSlots - 1);
            links[final - 1] =
                RichText::LinkHolder(new TextLink(pending.target, pending.kind == PendingLinkKind::UrlFull));
        }
        block->setLinkIndex(final);
    }
}

} // namespace cvd::gui
