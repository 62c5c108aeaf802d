#pragma once

#include "gui/emoji/emojientry.h"
#include "gui/style/stylecolor.h"
#include "gui/text/richtextoptions.h"

#include <QList>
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

    RichTextParser(RichText& richText, const QString& text, const RichTextOptions& options);

private:
    void parse(const RichTextOptions& options);
    bool applyCommand();
    void characterStep();
    void emojiStep();
    void closeBlock(int skipBack);
    void addBlockWidth();
    // Numbers the links, explicit slots first, and makes the object of each pending link.
    void makeLinks();

    RichText& m_richText;
    QString& m_text;
    QString m_source;
    const QChar* m_start = nullptr;
    const QChar* m_end = nullptr;
    const QChar* m_pos = nullptr;
    bool m_commands;
    bool m_multiline;
    QList<PendingLink> m_pendingLinks;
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
    StyleColor m_colour;
    char16_t m_ch = 0;
    int m_lookback = 0;
    bool m_lastSkipped = false;
    bool m_tildeBlocks = false;
};

} // namespace cvd::gui
