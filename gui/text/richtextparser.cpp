#include "gui/text/richtextparser.h"

#include "core/deploymentsettings.h"
#include "core/entitypatterns.h"
#include "gui/emoji/emojimatcher.h"
#include "gui/text/botcommandlink.h"
#include "gui/text/customtextlink.h"
#include "gui/text/emaillink.h"
#include "gui/text/emojiblock.h"
#include "gui/text/entityfinder.h"
#include "gui/text/hashtaglink.h"
#include "gui/text/markupcommand.h"
#include "gui/text/mentionlink.h"
#include "gui/text/newlineblock.h"
#include "gui/text/richtext.h"
#include "gui/text/skipblock.h"
#include "gui/text/textblock.h"
#include "gui/text/textchars.h"
#include "gui/text/textlink.h"
#include "gui/text/textstyle.h"

#include <QUrl>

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
    if (options.flags & RichTextOptions::FindEntities) {
        m_entities = findTextEntities(m_source, qint32(options.flags), m_commands);
    }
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
    skipEntities();

    for (;;) {
        applyEntities();
        if (m_commands && m_pos < m_end && m_pos->unicode() == CommandMark) {
            bool applied = false;
            // A run of boxes grows the display text too: it stops at the same length as text.
            while (m_pos < m_end && m_pos->unicode() == CommandMark && m_text.size() < MaxDisplayLength &&
                   applyCommand()) {
                applied = true;
            }
            if (applied) {
                applyEntities();
            }
            if (m_text.size() >= MaxDisplayLength) {
                break;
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
    m_styleEnds.clear();
    makeLinks(options.flags);
    m_richText.m_links.squeeze();
    m_richText.m_blocks.squeeze();
    m_text.squeeze();
}

void RichTextParser::applyEntities()
{
    const qsizetype at = m_pos - m_start;
    const qsizetype endAt = m_end - m_start;
    while (!m_styleEnds.isEmpty() && (at >= m_styleEnds.firstKey() || at >= endAt)) {
        const QList<quint32> flags = m_styleEnds.first();
        for (auto flag = flags.crbegin(); flag != flags.crend(); ++flag) {
            if (m_styleFlags & *flag) {
                closeBlock(0);
                m_styleFlags &= ~*flag;
                if (*flag == Pre) {
                    m_lineBreakPending = true;
                }
            }
        }
        m_styleEnds.erase(m_styleEnds.cbegin());
    }
    while (m_nextEntity < m_entities.size()) {
        const TextEntity& entity = m_entities.at(m_nextEntity);
        if (entity.offset + entity.length > at) {
            break;
        }
        ++m_nextEntity;
    }
    if (m_nextEntity >= m_entities.size() || at < m_entities.at(m_nextEntity).offset) {
        return;
    }
    const TextEntity& entity = m_entities.at(m_nextEntity);
    switch (entity.kind) {
    case TextEntity::Semibold:
        openStyleRun(entity, Semibold);
        break;
    case TextEntity::Italic:
        openStyleRun(entity, Italic);
        break;
    case TextEntity::Code:
        openStyleRun(entity, Code);
        break;
    case TextEntity::Pre:
        closeBlock(0);
        if (!m_richText.m_blocks.isEmpty() && m_richText.m_blocks.constLast()->type() != NewlineType) {
            addLineBreak();
        }
        openStyleRun(entity, Pre);
        break;
    default:
        openLink(entity);
        break;
    }
    ++m_nextEntity;
    skipEntities();
}

void RichTextParser::skipEntities()
{
    while (m_nextEntity < m_entities.size()) {
        const TextEntity& entity = m_entities.at(m_nextEntity);
        const bool linkKind = entity.kind >= TextEntity::Url && entity.kind <= TextEntity::BotCommand;
        if (entity.length > 0 && !(linkKind && m_pendingLinks.size() >= MaxPendingLinks)) {
            break;
        }
        ++m_nextEntity;
    }
}

void RichTextParser::openStyleRun(const TextEntity& entity, quint32 flag)
{
    if (m_styleFlags & flag) {
        return;
    }
    closeBlock(0);
    m_styleFlags |= flag;
    m_styleEnds[entity.offset + entity.length].prepend(flag);
}

void RichTextParser::openLink(const TextEntity& entity)
{
    const qsizetype spanEnd = std::min<qsizetype>(entity.offset + entity.length, m_end - m_start);
    const QString span(m_start + entity.offset, spanEnd - entity.offset);
    PendingLink link;
    QString shown;
    if (entity.kind == TextEntity::CustomUrl) {
        link = {entity.text, PendingLinkKind::Custom};
        shown = span;
    } else {
        LinkClass found = classifyLink(span);
        link = {span, found.kind};
        shown = std::move(found.shown);
    }
    closeBlock(0);
    m_pendingLinks.append(std::move(link));
    m_linkIndex = quint16(PendingLinkBase + m_pendingLinks.size());
    // Cut so that every position stays 16 bits, never between the halves of a pair.
    qsizetype room = std::max<qsizetype>(0, MaxShownTextEnd - m_text.size());
    if (shown.size() > room) {
        if (room > 0 && shown.at(room - 1).isHighSurrogate()) {
            --room;
        }
        shown.truncate(room);
    }
    m_text.append(shown);
    m_pos = m_start + spanEnd;
    closeBlock(0);
    m_linkIndex = 0;
}

RichTextParser::LinkClass RichTextParser::classifyLink(const QString& text) const
{
    if (text.startsWith(u'/')) {
        return {PendingLinkKind::BotCommand, text};
    }
    if (text.startsWith(u'@')) {
        return {PendingLinkKind::Mention, text};
    }
    if (text.startsWith(u'#')) {
        return {PendingLinkKind::Hashtag, text};
    }
    if (emailLocalHeadRegex().match(text).hasMatch()) {
        return {PendingLinkKind::Email, text};
    }
    const QUrl url(text, QUrl::TolerantMode);
    const QUrl good = url.isValid()
                          ? QUrl(QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded)), QUrl::TolerantMode)
                          : QUrl();
    const QString readable = good.isValid() ? good.toDisplayString() : text;
    QString shown = m_richText.m_font->metrics.elidedText(readable, Qt::ElideRight, linkElideWidth());
    const PendingLinkKind kind = shown == readable ? PendingLinkKind::UrlFull : PendingLinkKind::Url;
    return {kind, std::move(shown)};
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
    const StyleFont& font = m_richText.m_font;
    const bool lineFeed = !m_pendingEmoji && length == 1 && m_text.at(m_blockStart) == u'\n';
    if (m_lineBreakPending) {
        m_lineBreakPending = false;
        if (!lineFeed) {
            m_text.insert(m_blockStart, QLatin1Char('\n'));
            m_richText.m_blocks.append(new NewlineBlock(font, m_text, quint16(m_blockStart), 1));
            ++m_blockStart;
            addBlockWidth();
        }
    }
    m_lastSkipped = false;
    const quint16 from = quint16(m_blockStart);
    const quint8 style = quint8(m_styleFlags & 0xFF);
    ITextBlock* block;
    if (m_pendingEmoji) {
        block = new EmojiBlock(font, m_text, from, quint16(length), style, m_linkIndex, m_pendingEmoji);
        m_pendingEmoji = nullptr;
        m_lastSkipped = true;
    } else if (lineFeed) {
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

void RichTextParser::addLineBreak()
{
    closeBlock(0);
    m_text.append(QLatin1Char('\n'));
    closeBlock(0);
}

namespace {

// The object a pending link becomes; the social bits turn mentions and hashtags into pages of
// the social sites.
AbstractTextLink* makeLink(const PendingLink& pending, quint32 flags)
{
    const bool siteA = flags & RichTextOptions::SocialLinksA;
    const bool siteB = !siteA && (flags & RichTextOptions::SocialLinksB);
    const QString name = pending.target.mid(1);
    switch (pending.kind) {
    case PendingLinkKind::Custom:
        return new CustomTextLink(pending.target);
    case PendingLinkKind::BotCommand:
        return new BotCommandLink(pending.target);
    case PendingLinkKind::Mention:
        if (siteA) {
            return new TextLink(config::DeploymentSettings::current().socialSiteAUrl + name, true);
        }
        if (siteB) {
            return new TextLink(config::DeploymentSettings::current().socialSiteBUrl + name + u'/', true);
        }
        return new MentionLink(pending.target);
    case PendingLinkKind::Hashtag:
        if (siteA) {
            return new TextLink(config::DeploymentSettings::current().socialSiteAUrl +
                                    QLatin1String("hashtag/") + name + QLatin1String("?src=hash"),
                                true);
        }
        if (siteB) {
            return new TextLink(config::DeploymentSettings::current().socialSiteBUrl +
                                    QLatin1String("explore/tags/") + name + u'/',
                                true);
        }
        return new HashtagLink(pending.target);
    case PendingLinkKind::Email:
        return new EmailLink(pending.target);
    case PendingLinkKind::Url:
    case PendingLinkKind::UrlFull:
        break;
    }
    return new TextLink(pending.target, pending.kind == PendingLinkKind::UrlFull);
}

} // namespace

void RichTextParser::makeLinks(quint32 flags)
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
            links[final - 1] = RichText::LinkHolder(makeLink(pending, flags));
        }
        block->setLinkIndex(final);
    }
}

} // namespace cvd::gui
