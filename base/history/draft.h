#pragma once

#include "base/context/messagekey.h"
#include "tl/core/tlptr.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

#include <memory>

namespace tl::messages {
class TLInputMessageDraft;
class TLMessageDraft;
} // namespace tl::messages

namespace cvd::base {

class Context;
class ContextModel;
class CVPeerData;
class HistoryInputCommand;
class HistoryMessage;

// What the user is about to send in a chat: a text, a new text for an own message, a reply, or
// messages to forward. The target messages belong to the registry; nothing here is owned. The
// targets are kept by key, so one that the registry frees meanwhile is left out.
class Draft
{
public:
    enum Kind
    {
        Message = 0,
        Edit = 1,
        Reply = 2,
        Forward = 3,
    };

    Draft(Kind kind, const QString& text, qint32 date);

    // The draft of a schema draft: an edit or reply needs its message item, a forward a known
    // source chat; null otherwise and for the empty draft.
    static std::unique_ptr<Draft> fromTL(const tl::Ptr<tl::messages::TLMessageDraft>& draft,
                                         Context* context);

    Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }
    // A new text is stamped with the server time now; false for the text held.
    bool setText(const QString& text);
    // The same kind, text, date and targets.
    std::unique_ptr<Draft> clone() const { return std::make_unique<Draft>(*this); }
    qint32 date() const { return m_date; }
    // The edited or replied-to message while the registry holds it.
    HistoryMessage* target() const;
    void setTarget(HistoryMessage* message);
    CVPeerData* forwardSource() const { return m_forwardSource; }
    // The messages to forward that the registry still holds, in the order given.
    QList<HistoryMessage*> forwardMessages() const;
    void setForward(CVPeerData* source, const QList<HistoryMessage*>& messages);

    // The command a send runs for this draft: a plain send, an edit, a reply or a forward.
    std::unique_ptr<HistoryInputCommand> createCommand() const;

    // Same kind, text and target messages; the date and a forward's source do not count.
    bool equals(const Draft* other) const;
    // The form the server saves: the text without styles and the targets by id.
    tl::Ptr<tl::messages::TLInputMessageDraft> toTL() const;

private:
    Kind m_kind;
    QString m_text;
    qint32 m_date;
    const ContextModel* m_targetModel = nullptr;
    MessageKey m_targetKey;
    CVPeerData* m_forwardSource = nullptr;
    QList<MessageKey> m_forwardKeys;
};

} // namespace cvd::base
