/*
 * Finds links and styled runs in one pass from left to right. Code spans are taken out first,
 * since that rewrites the text and all later offsets refer to the result. EntityScan then
 * repeatedly picks the earliest match of its pattern cursors, skips it when it lies in a command
 * or link region, and otherwise emits a span or rejects the match. The code spans wait in a
 * pending list and are merged in by offset, which keeps the result ascending. The scan moves only
 * forward, as CommandRegions requires.
 */
#include "gui/text/entityfinder.h"

#include "core/entitypatterns.h"
#include "gui/text/codespans.h"
#include "gui/text/commandregions.h"
#include "gui/text/patterncursor.h"
#include "gui/text/textchars.h"
#include "gui/text/urlsets.h"

#include <QVarLengthArray>

#include <optional>

namespace cvd {

namespace {

constexpr qint32 FindMentions = 0x8;
constexpr qint32 FindHashtags = 0x10;
constexpr qint32 FindBotCommands = 0x20;
constexpr qint32 FindCodeSpans = 0x40;

// Stands for the start of a missing candidate. As the largest qint32 it loses the comparisons in
// run() against a real match.
constexpr qsizetype NoMatch = 2147483647;
constexpr qsizetype MaxLocalPart = 256;

bool isTrailingPunctuation(char16_t c)
{
    return c == u'!' || c == u'"' || c == u'\'' || c == u',' || c == u'.' || c == u':' || c == u'?';
}

char16_t closingBracketOf(char16_t c)
{
    switch (c) {
    case u'(':
        return u')';
    case u'[':
        return u']';
    case u'{':
        return u'}';
    case u'<':
        return u'>';
    default:
        // Zero tells pathEnd that c opens nothing.
        return 0;
    }
}

bool isClosingBracket(char16_t c)
{
    return c == u')' || c == u']' || c == u'}' || c == u'>';
}

// ASCII only: a character outside this set ends the local part on its left.
bool isLocalPartChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'_' || c == u'.';
}

// A half-open range of code units; both ends are NoMatch when nothing was found.
struct Candidate
{
    qsizetype start = NoMatch;
    qsizetype end = NoMatch;
};

// A match whose first and last groups are the characters around the entity, which stay outside it;
// a character outside the Basic Multilingual Plane is two code units.
Candidate trimmed(const QRegularExpressionMatch* match, int before, int after)
{
    if (match == nullptr) {
        return {};
    }
    Candidate result{match->capturedStart(0), match->capturedEnd(0)};
    // An unset or empty group has length 0 and leaves that edge as matched. For " #tag," with the
    // space and the comma as groups, 0 to 6 becomes 1 to 5.
    if (match->capturedLength(before) > 0) {
        result.start = match->capturedEnd(before);
    }
    if (match->capturedLength(after) > 0) {
        result.end = match->capturedStart(after);
    }
    return result;
}

// Holds the progress of one pass over one text, so run() is meant for a single call. The text must
// stay alive and unchanged meanwhile, because m_units points into it.
class EntityScan
{
public:
    EntityScan(const QString& text, qint32 flags, bool commands, TextEntities pending, bool validUtf16)
        : m_units(reinterpret_cast<const char16_t*>(text.utf16()))
        , m_size(text.size())
        , m_flags(flags)
        , m_url(urlRegex(), text, validUtf16)
        , m_schemeUrl(schemeUrlRegex(), text, validUtf16)
        , m_hashtag(hashtagRegex(), text, validUtf16)
        , m_mention(mentionRegex(), text, validUtf16)
        , m_botCommand(botCommandRegex(), text, validUtf16)
        , m_pending(std::move(pending))
    {
        if (commands) {
            m_regions.emplace(text);
        }
    }

    TextEntities run();

private:
    enum class Choice
    {
        Address,
        BotCommand,
        Hashtag,
        Mention,
    };

    Candidate validMention();
    void takeAddress(const QRegularExpressionMatch& match);
    // Where the address that ends its host at hostEnd ends with its path.
    qsizetype pathEnd(qsizetype hostEnd) const;
    // Whether the path rules would take nothing after hostEnd.
    bool takesNoPath(qsizetype hostEnd) const;
    void emitSpan(qint32 kind, qsizetype start, qsizetype end);
    void moveTo(qsizetype position);

    const char16_t* m_units;
    qsizetype m_size;
    qint32 m_flags;
    PatternCursor m_url;
    PatternCursor m_schemeUrl;
    PatternCursor m_hashtag;
    PatternCursor m_mention;
    PatternCursor m_botCommand;
    std::optional<CommandRegions> m_regions;
    // Code spans not yet merged, in ascending order of offset; m_nextPending is the first of them.
    TextEntities m_pending;
    qsizetype m_nextPending = 0;
    TextEntities m_result;
    // The end of the text already consumed; the local part of an e-mail address does not reach
    // back before it.
    qsizetype m_pos = 0;
    // Where the patterns search next. It is never behind m_pos, and runs ahead of it after a
    // rejected address.
    qsizetype m_from = 0;
    // The end of the last mention that validMention refused, so that later rounds do not test it
    // again.
    qsizetype m_mentionFrom = 0;
    // The furthest end of the code spans merged so far; a span that starts before it is dropped.
    qsizetype m_codeEnd = 0;
};

TextEntities EntityScan::run()
{
    while (m_pos < m_size) {
        const QRegularExpressionMatch* url = m_url.matchFrom(m_from);
        const QRegularExpressionMatch* schemeUrl = m_schemeUrl.matchFrom(m_from);
        const Candidate hashtag =
            (m_flags & FindHashtags) ? trimmed(m_hashtag.matchFrom(m_from), 1, 2) : Candidate();
        const Candidate mention = (m_flags & FindMentions) ? validMention() : Candidate();
        const QRegularExpressionMatch* command =
            (m_flags & FindBotCommands) ? m_botCommand.matchFrom(m_from) : nullptr;
        const Candidate botCommand = trimmed(command, 1, 3);

        const QRegularExpressionMatch* address = url;
        // The scheme pattern must start strictly earlier to win; on a tie the match of m_url is
        // kept.
        if (schemeUrl != nullptr && (url == nullptr || schemeUrl->capturedStart(0) < url->capturedStart(0))) {
            address = schemeUrl;
        }
        const Candidate addressSpan =
            address != nullptr ? Candidate{address->capturedStart(0), address->capturedEnd(0)} : Candidate();
        if (addressSpan.start == NoMatch && hashtag.start == NoMatch && mention.start == NoMatch &&
            botCommand.start == NoMatch) {
            break;
        }

        // The earliest start wins. On a tie the address goes first, then the bot command, the
        // hashtag and the mention: an address and a hashtag both at 4 give the address.
        Choice choice = Choice::Address;
        Candidate chosen = addressSpan;
        if (mention.start < hashtag.start && mention.start < addressSpan.start &&
            mention.start < botCommand.start) {
            choice = Choice::Mention;
            chosen = mention;
        } else if (hashtag.start < addressSpan.start && hashtag.start < botCommand.start) {
            choice = Choice::Hashtag;
            chosen = hashtag;
        } else if (botCommand.start < addressSpan.start) {
            choice = Choice::BotCommand;
            chosen = botCommand;
        }

        if (m_regions) {
            const qsizetype commandEnd = m_regions->commandEndAround(chosen.start);
            if (commandEnd >= 0) {
                // m_pos moves as well, so that an e-mail address found later cannot take its local
                // part from inside the command.
                moveTo(commandEnd);
                continue;
            }
            if (m_regions->insideLink(chosen.start)) {
                // The link state changes only at a mark, so the rest of the region up to the next
                // one is skipped at once.
                moveTo(m_regions->nextMark(chosen.start));
                continue;
            }
        }

        switch (choice) {
        case Choice::Mention:
            emitSpan(TextEntity::Mention, chosen.start, chosen.end);
            break;
        case Choice::Hashtag:
            emitSpan(TextEntity::Hashtag, chosen.start, chosen.end);
            break;
        case Choice::BotCommand:
            emitSpan(TextEntity::BotCommand, chosen.start, chosen.end);
            break;
        case Choice::Address:
            takeAddress(*address);
            break;
        }
    }
    // Code spans after the last emitted entity have not been merged yet.
    while (m_nextPending < m_pending.size()) {
        m_result.append(m_pending.at(m_nextPending++));
    }
    return m_result;
}

Candidate EntityScan::validMention()
{
    for (;;) {
        // m_from may have passed the last refused mention, or still lie before it; the later of
        // the two counts.
        const Candidate found = trimmed(m_mention.matchFrom(qMax(m_from, m_mentionFrom)), 1, 2);
        if (found.start == NoMatch) {
            return found;
        }
        // The second unit must be a letter and the last one a letter or digit: "@ann7" passes,
        // "@7ann" and "@ann_" do not. A refused match is dropped whole, not shortened.
        if (QChar::isLetter(m_units[found.start + 1]) && QChar::isLetterOrNumber(m_units[found.end - 1])) {
            return found;
        }
        m_mentionFrom = found.end;
    }
}

void EntityScan::takeAddress(const QRegularExpressionMatch& match)
{
    const qsizetype start = match.capturedStart(0);
    const qsizetype hostEnd = match.capturedEnd(0);
    const QString scheme = match.captured(1);

    // The bound leaves room for at least one local-part unit between m_pos and the "@": with m_pos
    // 0, a host at 2 qualifies and one at 1 does not.
    if (scheme.isEmpty() && start > m_pos + 1 && m_units[start - 1] == u'@') {
        // The local part: the run of allowed characters right before the "@", at most 256 of them
        // and none before the text already consumed.
        const qsizetype at = start - 1;
        qsizetype local = at;
        while (local > m_pos && at - local < MaxLocalPart && isLocalPartChar(m_units[local - 1])) {
            --local;
        }
        if (local < at) {
            // Taken before the domain check below, so the host's ending is not looked up for an
            // e-mail address, and no path is added.
            emitSpan(TextEntity::Email, local, hostEnd);
            return;
        }
    }
    const bool accepted =
        scheme.isEmpty() ? isKnownTopLevelDomain(match.captured(3)) : isKnownUrlScheme(scheme);
    if (!accepted) {
        m_from = hostEnd;
        return;
    }
    if (hostEnd < m_size && (m_units[hostEnd] == u'/' || m_units[hostEnd] == u'?')) {
        emitSpan(TextEntity::Url, start, pathEnd(hostEnd));
    } else if (takesNoPath(hostEnd)) {
        emitSpan(TextEntity::Url, start, hostEnd);
    } else {
        // The host runs straight into a character that neither starts a path nor may end an
        // address, so nothing is emitted.
        m_from = hostEnd;
    }
}

qsizetype EntityScan::pathEnd(qsizetype hostEnd) const
{
    // Offsets of the opening brackets not yet closed, innermost last. Those still open at a
    // boundary or at the end of the text stay in the path.
    QVarLengthArray<qsizetype, 8> opened;
    qsizetype i = hostEnd;
    while (i < m_size) {
        char16_t c = m_units[i];
        if (gui::isLinkBoundary(c)) {
            return i;
        }
        if (isTrailingPunctuation(c)) {
            qsizetype runEnd = i + 1;
            while (runEnd < m_size && isTrailingPunctuation(m_units[runEnd])) {
                ++runEnd;
            }
            // Punctuation right before a boundary or the end stays outside: "/a?!" ends after
            // "/a", while "/a.b" goes on. For "site.com?" at the end of the text this returns
            // hostEnd itself.
            if (runEnd == m_size || gui::isLinkBoundary(m_units[runEnd])) {
                return i;
            }
            i = runEnd;
            // The unit after the run exists and is no boundary, both just checked; it may still be
            // a bracket and is handled as one below.
            c = m_units[i];
        }
        if (closingBracketOf(c) != 0) {
            opened.append(i);
        } else if (isClosingBracket(c)) {
            if (opened.isEmpty()) {
                // A closing bracket that the path did not open belongs to the text around it:
                // "/a_(b))" ends before the last ")".
                return i;
            }
            const qsizetype opening = opened.last();
            opened.removeLast();
            if (closingBracketOf(m_units[opening]) != c) {
                // A bracket closed by the wrong kind cuts the path before its opening: "/x(a]"
                // ends after "/x".
                return opening;
            }
        }
        ++i;
    }
    return m_size;
}

// Applies pathEnd's stopping rules to the first unit after the host: "site.com)" and a final
// "site.com." qualify, "site.com,x" does not.
bool EntityScan::takesNoPath(qsizetype hostEnd) const
{
    if (hostEnd == m_size) {
        return true;
    }
    const char16_t c = m_units[hostEnd];
    if (gui::isLinkBoundary(c) || isClosingBracket(c)) {
        return true;
    }
    if (!isTrailingPunctuation(c)) {
        return false;
    }
    qsizetype runEnd = hostEnd + 1;
    while (runEnd < m_size && isTrailingPunctuation(m_units[runEnd])) {
        ++runEnd;
    }
    return runEnd == m_size || gui::isLinkBoundary(m_units[runEnd]);
}

void EntityScan::emitSpan(qint32 kind, qsizetype start, qsizetype end)
{
    // Code spans that start at or before this span go in first, which keeps the order and brings
    // m_codeEnd up to date for the test below.
    while (m_nextPending < m_pending.size() && m_pending.at(m_nextPending).offset <= start) {
        const TextEntity& code = m_pending.at(m_nextPending++);
        m_result.append(code);
        m_codeEnd = qMax(m_codeEnd, qsizetype(code.offset) + code.length);
    }
    // With code from 5 to 15, a link found at 8 is dropped.
    if (start >= m_codeEnd) {
        m_result.append(TextEntity{kind, qint32(start), qint32(end - start), QString()});
    }
    // Set for a dropped span too; otherwise the next round would find the same match again.
    m_pos = m_from = end;
}

void EntityScan::moveTo(qsizetype position)
{
    // Always forward: no candidate starts at a U+0010, so position lies after from.
    m_pos = m_from = position;
}

} // namespace

TextEntities findTextEntities(QString& text, qint32 flags, bool commands)
{
    TextEntities pending;
    if (flags & FindCodeSpans) {
        pending = extractCodeSpans(text, commands);
    }
    initUrlSets();
    // Checked once, after the rewrite, for all five pattern cursors.
    const bool validUtf16 = PatternCursor::isValidUtf16(text);
    return EntityScan(text, flags, commands, std::move(pending), validUtf16).run();
}

} // namespace cvd
