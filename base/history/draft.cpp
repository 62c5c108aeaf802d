/*
 * Holds what a chat's input is about to send and translates it to and from the server's form.
 * Messages are remembered as keys of peer and message id and looked up in a model at each use, so
 * one that has been freed drops out and leaves no dangling pointer. fromTL therefore registers the
 * messages first and only then sets them as targets; toTL, createCommand and equals work from what
 * the keys still find.
 */
#include "base/history/draft.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/inputcontent.h"
#include "base/history/history.h"
#include "base/history/historycommandedit.h"
#include "base/history/historycommandforward.h"
#include "base/history/historycommandreplyto.h"
#include "base/history/historycommandsendmessage.h"
#include "base/history/historymessage.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/peerid.h"
#include "core/clock.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

QString draftText(const tl::Ptr<tl::messages::TLRichText>& text)
{
    // A missing text, or one that is not rich text, reads as empty.
    const auto* rich = text ? text->asRichText() : nullptr;
    return rich != nullptr ? rich->text.toQString() : QString();
}

// The message of a draft, registered without being shown; service messages are no target.
HistoryMessage* registeredItem(ContextModel* model, const tl::Ptr<tl::TLMessage>& message)
{
    HistoryMessage* item = model->addMessage(message, true);
    return item != nullptr && item->isMessage() ? item : nullptr;
}

} // namespace

Draft::Draft(Kind kind, const QString& text, qint32 date)
    : m_kind(kind)
    , m_text(text)
    , m_date(date)
{}

bool Draft::setText(const QString& text)
{
    // Returning early keeps the date of the last real change.
    if (text == m_text) {
        return false;
    }
    m_text = text;
    m_date = Clock::instance().serverNow();
    return true;
}

HistoryMessage* Draft::target() const
{
    return m_targetModel != nullptr ? m_targetModel->message(m_targetKey) : nullptr;
}

void Draft::setTarget(HistoryMessage* message)
{
    // The model is taken along with the key, since the key alone cannot find the message; null
    // clears both.
    m_targetModel = message != nullptr ? message->history()->model() : nullptr;
    m_targetKey = message != nullptr ? MessageKey{message->peerId(), message->id()} : MessageKey{};
}

void Draft::setForward(CVPeerData* source, const QList<HistoryMessage*>& messages)
{
    m_forwardSource = source;
    // A second call replaces the messages and does not add to them.
    m_forwardKeys.clear();
    for (const HistoryMessage* message : messages) {
        m_forwardKeys.append(MessageKey{message->peerId(), message->id()});
    }
}

std::unique_ptr<HistoryInputCommand> Draft::createCommand() const
{
    switch (m_kind) {
    case Edit:
        return std::make_unique<HistoryCommandEdit>(target());
    case Reply:
        return std::make_unique<HistoryCommandReplyTo>(target());
    case Forward:
        return std::make_unique<HistoryCommandForward>(m_forwardSource, forwardMessages());
    case Message:
        break;
    }
    return std::make_unique<HistoryCommandSendMessage>();
}

QList<HistoryMessage*> Draft::forwardMessages() const
{
    QList<HistoryMessage*> messages;
    // Without a source there is no model to look the keys up in.
    if (m_forwardSource == nullptr) {
        return messages;
    }
    const ContextModel* model = m_forwardSource->model();
    for (const MessageKey& key : m_forwardKeys) {
        // Freed messages are skipped and the order is kept: keys 5, 6 and 7 with 6 gone give 5 and
        // 7.
        if (HistoryMessage* message = model->message(key)) {
            messages.append(message);
        }
    }
    return messages;
}

bool Draft::equals(const Draft* other) const
{
    if (other == nullptr || other->m_kind != m_kind || other->m_text != m_text) {
        return false;
    }
    switch (m_kind) {
    case Edit:
    case Reply:
        // Compares the messages found now, so two targets that are both gone count as equal.
        return other->target() == target();
    case Forward:
        // Compares the keys themselves: freed messages still count, and so does the order.
        return other->m_forwardKeys == m_forwardKeys;
    case Message:
        break;
    }
    return true;
}

tl::Ptr<tl::messages::TLInputMessageDraft> Draft::toTL() const
{
    switch (m_kind) {
    case Edit: {
        auto draft = tl::Ptr<tl::messages::TL_inputMessageDraftEdit>::create();
        draft->text = plainRichText(m_text);
        const HistoryMessage* edited = target();
        draft->original = edited != nullptr ? edited->id() : 0;
        return draft;
    }
    case Reply: {
        auto draft = tl::Ptr<tl::messages::TL_inputMessageDraftReply>::create();
        draft->text = plainRichText(m_text);
        const HistoryMessage* replied = target();
        draft->replyTo = replied != nullptr ? replied->id() : 0;
        return draft;
    }
    case Forward: {
        auto draft = tl::Ptr<tl::messages::TL_inputMessageDraftForward>::create();
        draft->text = plainRichText(m_text);
        if (m_forwardSource != nullptr) {
            draft->source = m_forwardSource->inputPeer();
        }
        // Goes through forwardMessages, so only messages still held are sent, by id.
        for (const HistoryMessage* message : forwardMessages()) {
            draft->originals.append(message->id());
        }
        return draft;
    }
    case Message:
        break;
    }
    auto draft = tl::Ptr<tl::messages::TL_inputMessageDraft>::create();
    draft->text = plainRichText(m_text);
    return draft;
}

std::unique_ptr<Draft> Draft::fromTL(const tl::Ptr<tl::messages::TLMessageDraft>& draft, Context* context)
{
    if (draft.isNull() || context == nullptr) {
        return nullptr;
    }
    ContextModel* model = context->model();
    if (const auto* plain = draft->asMessageDraft()) {
        // The server's date is kept here; only setText stamps a new one.
        return std::make_unique<Draft>(Message, draftText(plain->text), plain->date);
    }
    if (const auto* reply = draft->asMessageDraftReply()) {
        // setTarget reads the peer and history of the item, so the message has to be registered
        // before it. A service message gives null, and the whole draft is dropped with it.
        HistoryMessage* target = registeredItem(model, reply->replyTo);
        if (target == nullptr) {
            return nullptr;
        }
        auto result = std::make_unique<Draft>(Reply, draftText(reply->text), reply->date);
        result->setTarget(target);
        return result;
    }
    if (const auto* edit = draft->asMessageDraftEdit()) {
        HistoryMessage* target = registeredItem(model, edit->original);
        if (target == nullptr) {
            return nullptr;
        }
        auto result = std::make_unique<Draft>(Edit, draftText(edit->text), edit->date);
        result->setTarget(target);
        return result;
    }
    if (const auto* forward = draft->asMessageDraftForward()) {
        // Unlike an edit or a reply, a forward survives messages that cannot be registered: of
        // three originals with one a service message, two remain, and even an empty list still
        // makes a draft.
        QList<HistoryMessage*> messages;
        for (const tl::Ptr<tl::TLMessage>& original : forward->originals) {
            if (HistoryMessage* item = registeredItem(model, original)) {
                messages.append(item);
            }
        }
        // An unknown source does drop the draft, because forwardMessages finds its messages
        // through the source's model.
        CVPeerData* source = model->peer(PeerId::fromTLPeer(forward->source));
        if (source == nullptr) {
            return nullptr;
        }
        auto result = std::make_unique<Draft>(Forward, draftText(forward->text), forward->date);
        result->setForward(source, messages);
        return result;
    }
    // The empty draft ends here, as does any other kind not matched above.
    return nullptr;
}

} // namespace cvd::base
