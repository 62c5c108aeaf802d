/*
 * Builds the menu of a message and carries out its entries. Opening the menu stores the message's
 * serial and the link under the pointer; the action slots run later and look the message up again
 * from that serial, so one that left the chat in between is simply not found. Forwarding, deleting
 * and copying work on the selected messages when there are any and on the menu's message
 * otherwise. Replying and editing hand a draft to the history, and the link entries act on the
 * stored link.
 */
#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/context/forwardmessagescallback.h"
#include "base/files/datacache.h"
#include "base/history/draft.h"
#include "base/history/historiesmanager.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvaudiomedia.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvsender.h"
#include "core/clock.h"
#include "core/datetimeutils.h"
#include "core/globalconfig.h"
#include "gui/dialogs/deletemessagesdialog.h"
#include "gui/dialogs/messagereadstatusdialog.h"
#include "gui/emoji/emojientry.h"
#include "gui/history/abstractmessageinput.h"
#include "gui/history/emojiselector.h"
#include "gui/history/historycontent.h"
#include "gui/history/historyview.h"
#include "gui/history/items/historyitemview.h"
#include "gui/history/receivedfilecheck.h"
#include "gui/screens/uifacade.h"
#include "gui/text/abstracttextlink.h"
#include "gui/text/historyaudiolink.h"
#include "gui/text/historydocumentlink.h"
#include "gui/text/historylongmessagelink.h"
#include "gui/text/historyphotolink.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/scaledpx.h"
#include "platform/platforminit.h"

#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace cvd::gui {

namespace {

// Gives the media behind a link whatever its class, for the state checks the kinds share. A null
// link fails each cast and ends in null, as does a link of another class.
base::CVMediaData* linkMedia(const base::Link* link)
{
    if (const auto* document = dynamic_cast<const base::HistoryDocumentLink*>(link)) {
        return document->document();
    }
    if (const auto* story = dynamic_cast<const base::HistoryLongMessageLink*>(link)) {
        return story->document();
    }
    if (const auto* photo = dynamic_cast<const base::HistoryPhotoLink*>(link)) {
        return photo->photo();
    }
    if (const auto* audio = dynamic_cast<const base::HistoryAudioLink*>(link)) {
        return audio->audio();
    }
    return nullptr;
}

// Narrower than linkMedia(): it keeps the document type, which the callers need for the kind and
// the file path. Photo and audio links give null.
base::CVDocumentMedia* linkDocument(const base::Link* link)
{
    if (const auto* document = dynamic_cast<const base::HistoryDocumentLink*>(link)) {
        return document->document();
    }
    if (const auto* story = dynamic_cast<const base::HistoryLongMessageLink*>(link)) {
        return story->document();
    }
    return nullptr;
}

// Empty for a null document or one without a context, so callers can pass the result of
// linkDocument() unchecked.
QString documentPath(const base::CVDocumentMedia* document)
{
    const base::Context* context = document != nullptr ? document->context() : nullptr;
    return context != nullptr ? context->dataCache()->documentPath(document->id()) : QString();
}

// A forwarded message is credited to its original sender, not to the one who passed it on. The
// name is empty when that sender is not known.
QString senderName(const base::HistoryMessage* message)
{
    const base::CVSender* sender = message->isForwarded() ? message->originalSender() : message->sender();
    return sender != nullptr ? sender->displayName() : QString();
}

} // namespace

// Syncing first makes the lookup run against the chat's current items. Serial 0 stands for no
// message. The cast holds because showPopupMenu() takes the serial from a HistoryMessage.
base::HistoryMessage* HistoryContent::popupMessage()
{
    syncRows();
    const int index = m_layout && m_popupSerial != 0 ? m_layout->indexOfSerial(m_popupSerial) : -1;
    if (index < 0 || HistoryItemView::isItemHidden(m_layout->itemAt(index))) {
        return nullptr;
    }
    return static_cast<base::HistoryMessage*>(m_layout->itemAt(index));
}

// Both popups are deleted later rather than at once, as the call may come from inside one of their
// own handlers. The pointer is cleared right away, so isPopupMenuOpen() is false on return. With
// the serial gone, an entry still queued finds no menu message.
void HistoryContent::closePopups()
{
    if (m_popupMenu) {
        m_popupMenu->hide();
        m_popupMenu->deleteLater();
        m_popupMenu = nullptr;
    }
    closeReactionPicker();
    m_popupSerial = 0;
    m_popupLink.clear();
}

// Repaints the row's full band: a row at 400 with height 60 gives 400 to 460. A null item, or one
// that is not laid out, is ignored.
void HistoryContent::repaintMessage(const base::HistoryItem* item)
{
    const int index = m_layout && item != nullptr ? m_layout->indexOf(item) : -1;
    if (index >= 0) {
        updateBand(m_layout->rowTop(index), m_layout->rowTop(index) + m_layout->rowHeight(index));
    }
}

void HistoryContent::setDraftTarget(qint32 id)
{
    if (id == m_draftTargetId) {
        return;
    }
    // Two rows change their look, the one that loses the mark and the one that gains it.
    // repaintMessage() takes null, so an id without a message needs no check.
    const qint32 old = std::exchange(m_draftTargetId, id);
    repaintMessage(messageById(old));
    repaintMessage(messageById(id));
}

void HistoryContent::showPopupMenu(const QPoint& globalPos, base::HistoryMessage* message,
                                   const base::LinkPtr& link)
{
    // The previous menu goes before the checks below, so a call that shows nothing still closes
    // it.
    if (m_popupMenu) {
        m_popupMenu->deleteLater();
        m_popupMenu = nullptr;
    }
    if (m_history == nullptr || !m_history->isInDialogs() || message == nullptr) {
        return;
    }
    auto* menu = new ContextMenu(px(185), StyleColor(Qt::white), StyleColor(Qt::black),
                                 StyleFont(px(13), 0, 0), false);
    m_popupMenu = menu;
    m_popupSerial = message->serial();
    m_popupLink = link;
    // The queued connection runs the slot from the event loop, after the menu has finished with
    // the click. The slots take no arguments and rely on m_popupSerial and m_popupLink, which
    // therefore must outlast the menu's closing.
    const auto add = [this, menu](const QString& text, void (HistoryContent::*slot)()) {
        ContextMenuAction* action = menu->addAction(text);
        connect(action, &QAction::toggled, this, slot, Qt::QueuedConnection);
        return action;
    };
    // An own message that needs resending gets these two entries alone; the return keeps reply,
    // forward and selection away from it.
    if (message->needsResend() && message->isOut()) {
        add(tr("Resend Message"), &HistoryContent::resendAction);
        add(tr("Delete Message"), &HistoryContent::deleteAction);
        ContextMenu::popup(menu, globalPos);
        return;
    }
    const auto linkIs = [&link](base::LinkKind kind) { return link && link->kind() == kind; };
    const base::CVMediaData* media = linkMedia(link.data());
    // At most one state applies, tested in this order. A document that is neither in transfer nor
    // downloaded adds no entry here, as there is no transfer to cancel and no file to open or
    // save.
    if (linkIs(base::LinkKind::HistoryDocument) || linkIs(base::LinkKind::HistoryLongMessage)) {
        const base::CVDocumentMedia* document = linkDocument(link.data());
        if (media != nullptr && media->isDownloading()) {
            add(tr("Cancel Download"), &HistoryContent::activatePopupMenuLink);
        } else if (media != nullptr && media->isUploading()) {
            add(tr("Cancel Upload"), &HistoryContent::activatePopupMenuLink);
        } else if (media != nullptr && media->isDownloaded()) {
            // linkMedia() and linkDocument() read the same object for these links, so the check of
            // media above also covers the use of document. Only audio, video and image documents
            // can be opened from here; other kinds can still be saved or shown in their folder.
            if (linkIs(base::LinkKind::HistoryDocument)) {
                const int documentKind = document->kind();
                if (documentKind == base::CVDocumentMedia::Audio ||
                    documentKind == base::CVDocumentMedia::Video) {
                    add(tr("Play in the Default Player"), &HistoryContent::openWithDefaultAppPopupMenuLink);
                } else if (documentKind == base::CVDocumentMedia::Image) {
                    add(tr("Open in the Default Viewer"), &HistoryContent::openWithDefaultAppPopupMenuLink);
                }
                add(tr("Save Document As.."), &HistoryContent::saveAsPopupMenuLink);
            } else {
                add(tr("Save Story As.."), &HistoryContent::saveAsPopupMenuLink);
            }
            add(tr("Show in Folder.."), &HistoryContent::showInFolderPopupMenuLink);
        }
    } else if (linkIs(base::LinkKind::HistoryPhoto)) {
        // The cast follows from the link's kind and keeps null as null. Both entries wait until
        // the photo has an image to give.
        const auto* photo = static_cast<const base::CVPhotoMedia*>(media);
        if (photo != nullptr && photo->largestPhoto(false)) {
            add(tr("Open in the Default Viewer"), &HistoryContent::openWithDefaultAppPopupMenuLink);
            add(tr("Save Photo As.."), &HistoryContent::saveAsPopupMenuLink);
        }
    } else if (linkIs(base::LinkKind::HistoryAudio) && media != nullptr) {
        if (media->isDownloading()) {
            add(tr("Cancel Download"), &HistoryContent::activatePopupMenuLink);
        } else if (media->isUploading()) {
            add(tr("Cancel Upload"), &HistoryContent::activatePopupMenuLink);
        }
    }
    // Four cases follow: no selection on a server message, no selection on a local one, a click
    // inside the selection, and a click outside it. The last adds nothing in this chain: with
    // three messages selected, a fourth offers "Select Message" further down, besides any entries
    // of its link.
    const bool selection = !m_selection.isEmpty();
    const bool inSelection = isSelected(message);
    if (!selection && !message->isLocal()) {
        // A read-only peer takes away reacting, replying and editing, while copying, forwarding
        // and deleting stay.
        if (m_history->peer() != nullptr && !m_history->peer()->isReadOnly()) {
            if (config::hasFeature(config::Feature::Reactions)) {
                add(tr("React"), &HistoryContent::reactAction);
            }
            add(tr("Reply"), &HistoryContent::replyAction);
            if (message->canEdit()) {
                add(tr("Edit"), &HistoryContent::editAction);
            }
        }
        if (const auto* textLink = dynamic_cast<const AbstractTextLink*>(link.data()); textLink != nullptr) {
            const QString address = textLink->target();
            ContextMenuAction* copy = menu->addAction(tr("Copy Link Address"));
            // The address is captured by value, so this entry depends neither on the link living
            // on nor on m_popupLink.
            connect(copy, &QAction::toggled, this,
                    [address] { QGuiApplication::clipboard()->setText(address, QClipboard::Clipboard); });
        }
        if (!linkIs(base::LinkKind::HistoryLongMessage)) {
            add(tr("Copy Text"), &HistoryContent::copyTextAction);
        }
        add(tr("Forward Message"), &HistoryContent::forwardAction);
        add(tr("Delete Message"), &HistoryContent::deleteAction);
    } else if (!selection) {
        add(tr("Delete Message"), &HistoryContent::deleteAction);
    } else if (inSelection) {
        if (!linkIs(base::LinkKind::HistoryLongMessage)) {
            add(tr("Copy Text"), &HistoryContent::copyTextAction);
        }
        add(tr("Forward Selected"), &HistoryContent::forwardAction);
        add(tr("Delete Selected"), &HistoryContent::deleteAction);
    }
    // Local messages cannot join a selection; selectAction() checks the same again, as it runs
    // later.
    if (!message->isLocal()) {
        if (inSelection) {
            add(tr("Clear Selection"), &HistoryContent::deselectAction);
        } else {
            add(tr("Select Message"), &HistoryContent::selectAction);
        }
    }
    if (!selection && message->isOut() && !message->isLocal() && m_history->peer() != nullptr &&
        m_history->peer()->isChat()) {
        add(tr("Seen By..."), &HistoryContent::readStatusAction);
    }
    ContextMenu::popup(menu, globalPos);
}

EmojiSelector* HistoryContent::reactionPicker() const
{
    return m_reactionPicker.data();
}

void HistoryContent::closeReactionPicker()
{
    if (m_reactionPicker) {
        m_reactionPicker->hide();
        m_reactionPicker->deleteLater();
        m_reactionPicker = nullptr;
    }
}

void HistoryContent::reactAction()
{
    closeReactionPicker();
    auto* picker = new EmojiSelector(nullptr, context(), true);
    m_reactionPicker = picker;
    picker->setEmojiOnly(true);
    // The size has to be settled before the move, which centres the picker on the pointer: at 300
    // by 200 and a pointer at (500, 400) its corner goes to (350, 300).
    picker->adjustToContent();
    picker->move(QCursor::pos() - QPoint(picker->width() / 2, picker->height() / 2));
    connect(picker, &EmojiSelector::emojiSelected, this, [this](const EmojiEntry* emoji) {
        closeReactionPicker();
        // The message is looked up when an emoji is chosen, not when the picker opens, because it
        // may leave the chat while the picker stands open. Clearing the serial after sending makes
        // the menu's message good for one reaction.
        base::HistoryMessage* message = popupMessage();
        if (m_history == nullptr || message == nullptr || emoji == nullptr || context() == nullptr ||
            context()->controller() == nullptr) {
            return;
        }
        context()->controller()->sendReaction(m_history->peerId(), message->id(), emoji->text);
        m_popupSerial = 0;
    });
    picker->showFor(0);
}

void HistoryContent::readStatusAction()
{
    if (base::HistoryMessage* message = popupMessage()) {
        UiFacade::instance()->showDialog(new MessageReadStatusDialog(message), OutsideClick::Closes,
                                         OtherDialogs::Kept);
    }
}

void HistoryContent::replyAction()
{
    base::HistoryMessage* message = popupMessage();
    if (m_history == nullptr || message == nullptr) {
        return;
    }
    const AbstractMessageInput* input = m_view->messageInput();
    // What is already typed goes into the reply draft, so choosing "Reply" does not lose it. The
    // target is set before the history takes ownership of the draft.
    auto draft = std::make_unique<base::Draft>(
        base::Draft::Reply, input != nullptr ? input->plainText() : QString(), Clock::instance().serverNow());
    draft->setTarget(message);
    m_history->setDraft(std::move(draft));
    // The answer is written next: a keyboard user goes on in the composer.
    if (AbstractMessageInput* composer = m_view->messageInput()) {
        composer->setFocus(Qt::OtherFocusReason);
    }
}

void HistoryContent::editAction()
{
    base::HistoryMessage* message = popupMessage();
    if (m_history == nullptr || message == nullptr) {
        return;
    }
    // Unlike a reply, an edit starts from the message's own text and not from what the composer
    // holds.
    auto draft =
        std::make_unique<base::Draft>(base::Draft::Edit, message->text(), Clock::instance().serverNow());
    draft->setTarget(message);
    m_history->setDraft(std::move(draft));
    if (AbstractMessageInput* composer = m_view->messageInput()) {
        composer->setFocus(Qt::OtherFocusReason);
    }
}

void HistoryContent::forwardAction()
{
    QList<base::HistoryMessage*> messages;
    if (!m_selection.isEmpty()) {
        // The messages are collected before the selection is cleared, since selectedMessages()
        // reads it. The list can still come back empty when the selected rows have left the chat,
        // which the check below catches.
        messages = selectedMessages();
        m_selection.clear();
        emit selectionChanged();
        update();
    } else if (base::HistoryMessage* message = popupMessage()) {
        messages.append(message);
        m_popupSerial = 0;
    }
    if (m_history == nullptr || messages.isEmpty() || context() == nullptr) {
        return;
    }
    context()->setPeerClickCallback(std::make_unique<base::ForwardMessagesCallback>(messages, context()));
}

// The peer decides first: an external or read-only one refuses, and a conversation that grants the
// right allows it whoever wrote the messages. Otherwise each message must be the user's own, so
// two own messages and one of somebody else's give false.
bool HistoryContent::allowsDeleteForAll(const QList<base::HistoryMessage*>& messages) const
{
    const base::CVPeerData* peer = m_history != nullptr ? m_history->peer() : nullptr;
    if (peer == nullptr || peer->isExternalUser() || peer->isReadOnly()) {
        return false;
    }
    if (const auto* conversation = dynamic_cast<const base::CVConversationPeer*>(peer);
        conversation != nullptr && peer->isConversation() && conversation->canDeleteForEveryone()) {
        return true;
    }
    return std::all_of(messages.cbegin(), messages.cend(),
                       [](const base::HistoryMessage* message) { return message->isOut(); });
}

void HistoryContent::deleteAction()
{
    // Called even when a selection exists: it syncs the rows, so the checks of m_selection below
    // no longer count messages that left.
    base::HistoryMessage* popup = popupMessage();
    // A local message is removed without a dialog or a request to the histories manager. Its entry
    // among the sent messages is dropped too, if it has one.
    if (m_selection.isEmpty() && popup != nullptr && popup->isLocal()) {
        popup->setDeleted(true);
        popup->requestUpdate(true);
        if (context() != nullptr) {
            const base::SentMessage sent = model()->sentMessageOf(popup);
            if (!sent.isEmpty()) {
                model()->unregisterSentMessage(sent.randomId);
            }
        }
        return;
    }
    if (m_history == nullptr || (m_selection.isEmpty() && popup == nullptr)) {
        return;
    }
    const QList<base::HistoryMessage*> messages =
        m_selection.isEmpty() ? QList<base::HistoryMessage*>{popup} : selectedMessages();
    auto* dialog =
        new DeleteMessagesDialog(m_history->peer(), allowsDeleteForAll(messages), int(messages.size()));
    // The dialog's count and its choice for everyone are fixed now, but deleteMessages() collects
    // the messages anew on confirmation. Messages that left meanwhile are skipped, and a selection
    // changed while the dialog is open is the one deleted.
    connect(dialog, &DeleteMessagesDialog::deleteSelected, this, [this] { deleteMessages(true); });
    connect(dialog, &DeleteMessagesDialog::hideSelected, this, [this] { deleteMessages(false); });
    UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
    // A dialog that was not given a parent has no owner, so it is released here.
    if (dialog->parent() == nullptr) {
        dialog->deleteLater();
    }
}

void HistoryContent::deleteMessages(bool forOthers)
{
    if (m_history == nullptr || manager() == nullptr) {
        return;
    }
    if (!m_selection.isEmpty()) {
        const QList<base::HistoryMessage*> messages = selectedMessages();
        manager()->deleteMessages(m_history, QSet<base::HistoryMessage*>(messages.cbegin(), messages.cend()),
                                  forOthers);
        // Cleared only after the manager has been given the messages, as the list is read from the
        // selection. The branch below drops the serial for the same reason: a second call finds
        // nothing to delete.
        m_selection.clear();
        emit selectionChanged();
        update();
    } else if (base::HistoryMessage* message = popupMessage()) {
        manager()->deleteMessages(m_history, {message}, forOthers);
        m_popupSerial = 0;
    }
}

void HistoryContent::selectAction()
{
    base::HistoryMessage* message = popupMessage();
    if (message == nullptr || isSelected(message) || message->isLocal()) {
        return;
    }
    m_selection.insert(message->serial());
    // A message is either selected as a whole or has part of its text selected. A text selection
    // in another message is left alone.
    if (m_textSerial == message->serial()) {
        resetTextSelection();
        m_textSerial = 0;
    }
    repaintMessage(message);
    emit selectionChanged();
}

// Clears the whole selection, not just the menu's message. The rows concerned may lie anywhere, so
// the widget is repainted in full.
void HistoryContent::deselectAction()
{
    m_selection.clear();
    emit selectionChanged();
    update();
}

void HistoryContent::copyTextAction()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return;
    }
    const QList<base::HistoryMessage*> messages = selectedMessages();
    // Only several messages get a heading, the sender's name with the date in brackets on a line
    // above the text, and a blank line between entries. A single selected message is copied as
    // bare text.
    if (messages.size() > 1) {
        QStringList entries;
        for (const base::HistoryMessage* message : messages) {
            const QString date = formatDateTime(QDateTime::fromSecsSinceEpoch(message->date()),
                                                QStringLiteral("dd.MM.yy hh:mm:ss"));
            entries.append(QStringLiteral("%1 (%2)\n%3").arg(senderName(message), date, message->text()));
        }
        clipboard->setText(entries.join(QStringLiteral("\n\n")));
        return;
    }
    if (messages.size() == 1) {
        clipboard->setText(messages.first()->text());
        return;
    }
    base::HistoryMessage* message = popupMessage();
    if (message == nullptr) {
        return;
    }
    const int index = m_layout->indexOf(message);
    // Part of the text is copied only when the range belongs to this message and is not empty: 3
    // to 8 copies that piece, 5 to 5 the whole text. m_layout is set here, as popupMessage() finds
    // a message only through it.
    if (message->serial() == m_textSerial && m_textRange.from != m_textRange.to && index >= 0) {
        clipboard->setText(m_layout->viewAt(index)->selectedText(m_textRange));
    } else {
        clipboard->setText(message->text());
    }
}

void HistoryContent::resendAction()
{
    base::HistoryMessage* message = popupMessage();
    if (m_history != nullptr && message != nullptr && context() != nullptr &&
        context()->controller() != nullptr) {
        context()->controller()->resendMessage(message);
    }
}

void HistoryContent::activatePopupMenuLink()
{
    if (!m_popupLink) {
        return;
    }
    // A voice message's own click leaves its upload alone: the menu's entry gives it up here.
    if (m_popupLink->kind() == base::LinkKind::HistoryAudio) {
        // The upload is checked again because it may have ended since the menu was filled; then
        // the entry falls through to the link's ordinary click.
        if (base::CVMediaData* audio = linkMedia(m_popupLink.data());
            audio != nullptr && audio->isUploading()) {
            audio->cancelUpload();
            return;
        }
    }
    m_popupLink->onClick();
}

// The link's class picks the save routine. Without a link each cast gives null and nothing
// happens; audio links have no branch here, in line with the menu, which offers them no saving.
void HistoryContent::saveAsPopupMenuLink()
{
    if (const auto* document = dynamic_cast<const base::HistoryDocumentLink*>(m_popupLink.data())) {
        document->saveAs();
    } else if (const auto* story = dynamic_cast<const base::HistoryLongMessageLink*>(m_popupLink.data())) {
        story->saveAs();
    } else if (const auto* photo = dynamic_cast<const base::HistoryPhotoLink*>(m_popupLink.data())) {
        photo->saveAs();
    }
}

void HistoryContent::openWithDefaultAppPopupMenuLink()
{
    if (const auto* link = dynamic_cast<const base::HistoryDocumentLink*>(m_popupLink.data())) {
        const base::CVDocumentMedia* document = link->document();
        if (document == nullptr) {
            return;
        }
        const QString path = documentPath(document);
        // The check runs at the moment of opening, on the file as it is on disk and the kind it
        // was sent as. Only the Open verdict hands the path to the desktop; a missing file ends
        // without a message.
        switch (checkReceivedFile(path, document->kind())) {
        case ReceivedFileVerdict::Open:
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
            break;
        case ReceivedFileVerdict::Runnable:
            UiFacade::instance()->showErrorMessage(
                tr("This file is a program or a script and is not opened from the chat."), QString());
            break;
        case ReceivedFileVerdict::KindMismatch:
            UiFacade::instance()->showErrorMessage(
                tr("This file is not the kind of file it was sent as and is not opened."), QString());
            break;
        case ReceivedFileVerdict::Missing:
            break;
        }
    } else if (const auto* photo = dynamic_cast<const base::HistoryPhotoLink*>(m_popupLink.data())) {
        base::CVPhotoMedia* media = photo->photo();
        // A photo takes another way than a document: it is opened through the context and not by a
        // file path, so no file check applies.
        if (media != nullptr && media->largestPhoto(false) && context() != nullptr) {
            context()->openPhoto(media->largestPhoto(false));
        }
    }
}

void HistoryContent::showInFolderPopupMenuLink()
{
    // Links without a document and documents without a context both end in an empty path, which is
    // the one case to test.
    const QString path = documentPath(linkDocument(m_popupLink.data()));
    if (!path.isEmpty()) {
        platform::showInFolder(path);
    }
}

} // namespace cvd::gui
