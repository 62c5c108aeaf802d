#pragma once

#include "gui/emoji/emojientry.h"
#include "gui/style/stylecolor.h"
#include "gui/text/richtextoptions.h"
#include "gui/text/textentity.h"

#include <QList>
#include <QMap>
#include <QString>

namespace cvd::gui {

class RichText;

// What a link met during the walk becomes once the links are numbered.
enum class PendingLinkKind : qint32
{
    Custom = -5,
    BotCommand = -4,
    Mention = -3,
    Hashtag = -2,
    Email = -1,
    Url = 0,
    UrlFull = 1,
};

struct PendingLink
{
    QString target;
    PendingLinkKind kind = PendingLinkKind::Url;
};

// Turns a source text into the display text, blocks and links of a rich text in one walk; made
// on the stack for one text and done when its constructor returns.
class RichTextParser
{
public:
    // The display text never grows past this many units.
    static constexpr int MaxDisplayLength = 0x8000;
    // Link indexes of this and above name pending links during the walk.
    static constexpr quint16 PendingLinkBase = 0x8000;
    static constexpr int MaxPendingLinks = 0x7FFF;
    // Positions are 16 bits: a link's shown text is cut so that the display text ends below this,
    // which leaves room for what the rest of one visit may add.
    static constexpr int MaxShownTextEnd = 0xFFFF - 64;

    struct LinkClass
    {
        PendingLinkKind kind = PendingLinkKind::Url;
        QString shown;
    };

    RichTextParser(RichText& richText, const QString& text, const RichTextOptions& options);

    // The kind and shown text of a link found in plain text; web addresses are shown in their
    // readable form, elided to the widest a shown address may be in the text's font.
    LinkClass classifyLink(const QString& text) const;

private:
    void parse(const RichTextOptions& options);
    // Ends the style runs that end here, then opens the next entity that starts here.
    void applyEntities();
    void openStyleRun(const TextEntity& entity, quint32 flag);
    void openLink(const TextEntity& entity);
    void skipEntities();
    bool applyCommand();
    void characterStep();
    void emojiStep();
    void closeBlock(int skipBack);
    void addBlockWidth();
    void addLineBreak();
    // Numbers the links, explicit slots first, and makes the object of each pending link.
    void makeLinks(quint32 flags);

    RichText& m_richText;
    QString& m_text;
    QString m_source;
    const QChar* m_start = nullptr;
    const QChar* m_end = nullptr;
    const QChar* m_pos = nullptr;
    bool m_commands;
    bool m_multiline;
    TextEntities m_entities;
    qsizetype m_nextEntity = 0;
    QList<PendingLink> m_pendingLinks;
    // Source offset at which each open style run ends, with the flags to clear there.
    QMap<qsizetype, QList<quint32>> m_styleEnds;
    quint16 m_maxLinkIndex = 0;
    quint32 m_styleFlags = 0;
    quint16 m_linkIndex = 0;
    EmojiPtr m_pendingEmoji = nullptr;
    int m_blockStart = 0;
    int m_diacritics = 0;
    // 26.6; 64 bits so that boxes of any size cannot wrap it.
    qint64 m_runningWidth = 0;
    qint64 m_widthCap = 0x1FFFFFC0;
    bool m_stopped = false;
    bool m_lineBreakPending = false;
    StyleColor m_colour;
    char16_t m_ch = 0;
    int m_lookback = 0;
    bool m_lastSkipped = false;
    bool m_tildeBlocks = false;
};

} // namespace cvd::gui
