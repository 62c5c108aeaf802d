/*
 * Connects the composer with its pop-ups: the attachments menu, the emoji selector, the GIF
 * browser and the completion list. Signals of the composer open, close and filter them, and a pick
 * comes back as inserted text, a sent GIF or a file upload. The boxes live on the main screen or
 * window while the completion list lives in the chat view, so positions are converted between the
 * two. Most actions need the history given by setHistory, and changing it closes whatever is open.
 */
#include "gui/history/composerpopups.h"

#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/filedialogs.h"
#include "base/files/documentsuploadtask.h"
#include "base/files/filesuploadtask.h"
#include "base/files/filetasksmanager.h"
#include "base/history/history.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/cvpeerdata.h"
#include "gui/dialogs/photogalleryuploaddialog.h"
#include "gui/dialogs/takephotodialog.h"
#include "gui/history/attachmentsmenu.h"
#include "gui/history/emojiselector.h"
#include "gui/history/giphybrowser.h"
#include "gui/history/giphybrowsercontent.h"
#include "gui/history/messageinput.h"
#include "gui/media/screenshottimerpopup.h"
#include "gui/screens/abstractview.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textinput.h"
#include "tl/core/tlptr.h"

#include <QEvent>
#include <QKeyEvent>

namespace cvd::gui {

namespace {

void hideNow(ToolBox* box)
{
    if (box != nullptr && box->isVisible()) {
        box->hideAfter(0);
    }
}

// The document kind of an entry of the attachments menu, -1 for the others.
int documentType(int item)
{
    // The menu ids cannot be passed on as kinds: File is entry 3 but kind 4, and KPI is entry 7
    // but kind 3.
    switch (item) {
    case AttachmentsMenu::File:
        return 4;
    case AttachmentsMenu::MeetingMinutes:
        return 0;
    case AttachmentsMenu::MeetingPresentation:
        return 1;
    case AttachmentsMenu::Report:
        return 2;
    case AttachmentsMenu::Kpi:
        return 3;
    default:
        return -1;
    }
}

// Both are negative to stay apart from the document kinds 0 to 4, which pickFiles recognises by
// kind >= 0.
constexpr int AnyFiles = -1;
constexpr int Photos = -2;

} // namespace

ComposerPopups::ComposerPopups(MessageInput* input, base::Context* context)
    : QObject(input)
    , m_input(input)
{
    QWidget* view = input->parentWidget();
    // On the main screen the boxes go with the screen; elsewhere they float on the window.
    const auto* chat = qobject_cast<const AbstractView*>(view);
    QWidget* host = chat != nullptr && chat->mainScreen() != nullptr
                        ? static_cast<QWidget*>(chat->mainScreen())
                        : view->window();
    m_attachments = new AttachmentsMenu(host);
    m_emoji = new EmojiSelector(host, context, false);
    m_giphy = new GiphyBrowser(host, context);
    // Its parent is the chat view rather than the host, so it is placed in the same coordinates as
    // the composer.
    m_autocomplete = new AutocompleteList(input->textInput(), view);
    m_attachments->setContentMargins(QMargins(0, 0, 0, px(12)));
    m_emoji->setContentMargins(QMargins(0, 0, px(5), px(12)));
    m_giphy->setHideOnLeave(false);
    for (ToolBox* box : std::initializer_list<ToolBox*>{m_attachments, m_emoji, m_giphy}) {
        // Gives the boxes their size before the first placement, since placeBoxes() subtracts
        // their widths and heights.
        box->adjustToContent();
        box->hide();
    }
    m_autocomplete->hide();

    connect(input, &MessageInput::attachmentButtonEnter, this, &ComposerPopups::showAttachments);
    connect(input, &MessageInput::attachmentButtonLeave, this, &ComposerPopups::hideAttachments);
    connect(input, &MessageInput::attachmentButtonClicked, this, &ComposerPopups::sendDefaultAttachment);
    connect(input, &MessageInput::emojiButtonEnter, this, &ComposerPopups::showEmojis);
    connect(input, &MessageInput::emojiButtonLeave, this, &ComposerPopups::hideEmojis);
    connect(input, &MessageInput::emojiButtonClicked, this, &ComposerPopups::openEmojis);
    connect(input, &MessageInput::giphyBrowserCalled, this, &ComposerPopups::showGiphyBrowser);
    connect(input, &MessageInput::giphyBrowserReleased, this, &ComposerPopups::hideGiphyBrowser);
    connect(input, &MessageInput::cursorPositionChanged, this, &ComposerPopups::onInputCursorPositionChanged);
    connect(m_emoji, &EmojiSelector::emojiSelected, input, &MessageInput::insertEmoji);
    connect(m_emoji, &EmojiSelector::giphySelected, this, &ComposerPopups::onGiphyItemSelected);
    connect(m_giphy, &GiphyBrowser::itemSelected, this, &ComposerPopups::onGiphyItemSelected);
    connect(m_attachments, &AttachmentsMenu::itemSelected, this, &ComposerPopups::onAttachmentsItemSelected);
    connect(m_autocomplete, &AutocompleteList::heightChanged, this, &ComposerPopups::placeAutocomplete);
    connect(m_autocomplete, &AutocompleteList::selected, this, &ComposerPopups::onAutocompleteSelected);
    // The composer is watched for moves, the completion list for changes at the view's edge, and
    // the emoji selector for Escape.
    input->installEventFilter(this);
    m_autocomplete->installEventFilter(this);
    m_emoji->installEventFilter(this);
}

ComposerPopups::~ComposerPopups()
{
    // The boxes were created with the host as parent, and the host can outlive the composer, so
    // they are deleted here. The completion list belongs to the chat view.
    delete m_attachments;
    delete m_emoji;
    delete m_giphy;
    delete m_screenshotTimer;
}

// Apart from Escape in the emoji selector, events are observed and passed on by returning false.
bool ComposerPopups::eventFilter(QObject* watched, QEvent* event)
{
    // Escape closes the selector that a press opened and gives the composer its focus back. The
    // type goes first: the selector's own destruction (its children's removal) passes through here,
    // where reading m_emoji would cast an object that is no longer an EmojiSelector.
    if (event->type() == QEvent::KeyPress && watched == m_emoji &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_emoji->hideAfter(0);
        m_input->textInput()->setFocus();
        return true;
    }
    if (watched == m_input && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // The positions derive from the composer's top edge, so they go stale as soon as it moves
        // or grows with its text.
        placeBoxes();
        placeAutocomplete();
    }
    // The chat view draws its edge beside the list.
    if (watched == m_autocomplete && (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
                                      event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // placeAutocomplete() starts the list at x = 1, so repainting the one-pixel column at the
        // left is enough.
        QWidget* view = m_input->parentWidget();
        view->update(0, 0, 1, view->height());
    }
    return false;
}

void ComposerPopups::setHistory(base::History* history)
{
    m_history = history;
    // Comes before the peer changes: clearing the filter takes the completion model out of the
    // proxy, so the new chat's commands or members do not appear for the old token.
    hideAll();
    base::CVPeerData* peer = history != nullptr ? history->peer() : nullptr;
    if (peer != nullptr) {
        m_autocomplete->setPeer(peer);
    } else {
        m_autocomplete->clearPeer();
    }
    m_emoji->setHistory(history);
}

void ComposerPopups::hideAll()
{
    hideNow(m_emoji);
    hideNow(m_attachments);
    hideNow(m_giphy);
    m_autocomplete->setFilter(QString(), AutocompleteList::Nothing);
    // setFilter leaves hiding to its timer; the direct call hides the list at once.
    m_autocomplete->updateVisibility();
}

bool ComposerPopups::isGiphyBrowserVisible() const
{
    return m_giphy != nullptr && m_giphy->isVisible();
}

int ComposerPopups::occupiedTop() const
{
    // The visible list ends just above the composer, so its top is the higher of the two.
    return m_autocomplete->isVisible() ? m_autocomplete->y() : m_input->y();
}

QPoint ComposerPopups::floatingPoint(int x, int y) const
{
    const QWidget* view = m_input->parentWidget();
    // Goes from the chat view through global coordinates to the boxes' parent. The emoji selector
    // stands for the three boxes, as they share one host.
    return m_emoji->parentWidget()->mapFromGlobal(view->mapToGlobal(QPoint(x, y)));
}

void ComposerPopups::placeBoxes()
{
    if (m_emoji == nullptr || m_attachments == nullptr || m_giphy == nullptr) {
        return;
    }
    const int width = m_input->parentWidget()->width();
    const int top = m_input->y();
    // Right-aligned, with its lower edge px(16) below the composer's top. With px() at 1:1, a view
    // 800 wide, the composer at 600 and a box of 300 × 400, it goes to (500, 216) and ends at 616.
    m_emoji->move(floatingPoint(width - m_emoji->width(), top + px(16) - m_emoji->height()));
    m_giphy->move(floatingPoint(px(10), top + px(8) - m_giphy->height()));
    m_attachments->move(floatingPoint(px(5), top + px(8) - m_attachments->height()));
}

void ComposerPopups::placeAutocomplete()
{
    const int width = m_input->parentWidget()->width();
    // One pixel stays free between list and composer: a list 121 high above a composer at 600
    // starts at 478 and ends at 599. The height is kept, as AutocompleteList chooses it itself.
    m_autocomplete->setGeometry(1, m_input->y() - m_autocomplete->height() - 1, width - 1,
                                m_autocomplete->height());
    m_autocomplete->raise();
}

void ComposerPopups::showAttachments()
{
    if (m_history == nullptr || m_attachments == nullptr) {
        return;
    }
    // Placed again before showing, because the view's width or the host's position relative to it
    // may have changed since the last move.
    placeBoxes();
    m_attachments->showFor(0);
}

void ComposerPopups::hideAttachments()
{
    if (m_attachments != nullptr) {
        m_attachments->hideAfter(HideMs);
    }
}

void ComposerPopups::showEmojis()
{
    if (m_history == nullptr || m_emoji == nullptr) {
        return;
    }
    placeBoxes();
    m_emoji->showFor(0);
}

void ComposerPopups::openEmojis()
{
    showEmojis();
    // showEmojis() shows nothing without a history, so the focus moves only to a visible box. With
    // the focus there, Escape reaches eventFilter; hovering leaves the focus in the text.
    if (m_emoji != nullptr && m_emoji->isVisible()) {
        m_emoji->setFocus();
    }
}

void ComposerPopups::hideEmojis()
{
    if (m_emoji != nullptr) {
        m_emoji->hideAfter(HideMs);
    }
}

void ComposerPopups::showGiphyBrowser(int searchType, const QString& query)
{
    if (m_history == nullptr || m_giphy == nullptr) {
        return;
    }
    // An open browser stays where it is when the query changes, and just the search is run again.
    if (!m_giphy->isVisible()) {
        placeBoxes();
        m_giphy->showFor(0);
    }
    m_giphy->search(searchType, query);
}

void ComposerPopups::hideGiphyBrowser()
{
    if (m_giphy != nullptr) {
        m_giphy->hideAfter(HideMs);
    }
}

void ComposerPopups::onGiphyItemSelected(qint64 id)
{
    base::Context* context = m_input->context();
    if (m_history == nullptr || context == nullptr) {
        return;
    }
    base::CVGiphyMedia* media = nullptr;
    // Both sources report here with a bare id, so the visible box decides where it is looked up.
    // The emoji selector goes first if both are visible.
    const bool fromSelector = m_emoji != nullptr && m_emoji->isVisible();
    if (fromSelector) {
        media = m_emoji->giphyItem(id);
    } else if (isGiphyBrowserVisible()) {
        media = m_giphy->item(id);
    }
    // The id may no longer be found in the box, or both boxes may be hidden; nothing is sent then.
    if (media == nullptr) {
        return;
    }
    // Both forms are made before the boxes are reset below, so the item itself is not touched
    // afterwards.
    const tl::Ptr<tl::TLInputMedia> inputMedia = media->toTLInputMedia();
    const tl::Ptr<tl::TLMessageMedia> messageMedia = media->toTLMessageMedia();
    if (fromSelector) {
        // The selector was not opened by a command in the text, so what has been typed stays in
        // the composer.
        m_emoji->resetGiphy();
        m_emoji->hideAfter(HideMs);
    } else {
        // Emptying the composer also ends its GIF command.
        m_input->clear();
        m_giphy->content()->reset();
        m_giphy->hideAfter(HideMs);
    }
    // The text is empty: the GIF goes as a message of its own.
    context->controller()->sendMessage(m_history->peerId(), QString(), messageMedia, inputMedia);
}

void ComposerPopups::onInputCursorPositionChanged()
{
    const base::CVPeerData* peer = m_history != nullptr ? m_history->peer() : nullptr;
    // Other chats have neither commands nor members to offer, and the list already lost its filter
    // in setHistory.
    if (peer == nullptr || (!peer->isBot() && !peer->isChat())) {
        return;
    }
    // In a chat with a bot "/he" filters the commands, and in a group "@an" filters the members.
    // "/he" in a group matches neither case and empties the list.
    const QString token = m_input->completionToken();
    if (peer->isBot() && token.startsWith(QLatin1Char('/'))) {
        m_autocomplete->setFilter(token, AutocompleteList::Commands);
    } else if (peer->isChat() && token.startsWith(QLatin1Char('@'))) {
        m_autocomplete->setFilter(token, AutocompleteList::Members);
    } else {
        m_autocomplete->setFilter(QString(), AutocompleteList::Nothing);
    }
}

void ComposerPopups::onAutocompleteSelected(const QString& text, AutocompleteList::TextType)
{
    // The filter goes before the text changes, so the list does not stay open on the token that is
    // being completed.
    m_autocomplete->setFilter(QString(), AutocompleteList::Nothing);
    m_input->insertCompletion(text, true);
}

void ComposerPopups::sendDefaultAttachment()
{
    // A click on the button skips the menu and takes files of any type, without a document kind.
    pickFiles(QString(), tr("All files (*.*);;Photos (*.jpg *.jpeg *.png *.bmp)"), AnyFiles);
}

void ComposerPopups::onAttachmentsItemSelected(int id)
{
    if (id == AttachmentsMenu::Screenshot) {
        showScreenshotTimer();
    } else if (id == AttachmentsMenu::Photo) {
        pickFiles(tr("Select photos"), tr("Photos (*.jpg *.jpeg *.png *.bmp)"), Photos);
    } else if (id == AttachmentsMenu::TakePhoto) {
        // The dialog is given the peer to send to, so it needs a current chat.
        if (m_history != nullptr) {
            UiFacade::instance()->showDialog(new TakePhotoDialog(m_history->peerId(), 0),
                                             OutsideClick::Closes, OtherDialogs::Kept);
        }
    } else if (const int type = documentType(id); type >= 0) {
        pickFiles(QString(), tr("All files (*.*)"), type);
    }
}

void ComposerPopups::showScreenshotTimer()
{
    if (m_history == nullptr) {
        return;
    }
    // Created at the first use and then shown again; it has no parent, so the destructor deletes
    // it.
    if (m_screenshotTimer == nullptr) {
        m_screenshotTimer = new ScreenshotTimerPopup();
    }
    m_screenshotTimer->show();
    m_screenshotTimer->raise();
    m_screenshotTimer->activateWindow();
}

// Asks for files and uploads them to the chat that was current when the dialog opened. A kind from
// 0 up is a document kind; AnyFiles and Photos choose the other ways below.
void ComposerPopups::pickFiles(const QString& title, const QString& filter, int kind)
{
    base::FileDialogs* dialogs = base::FileDialogs::instance();
    if (m_history == nullptr || dialogs == nullptr) {
        return;
    }
    // The answer can come after the composer is gone or shows another chat. The callback therefore
    // holds a guarded pointer and the history to compare with, and does not capture this.
    QPointer<MessageInput> input(m_input);
    base::History* history = m_history;
    dialogs->selectFiles(
        filter,
        [input, history, kind](const QStringList& paths) {
            // The order matters: the composer is tested before it is asked, and the captured
            // history is used only once it proves to be the current one. A cancelled choice
            // arrives here as an empty list.
            if (!input || input->history() != history || history == nullptr || paths.isEmpty() ||
                input->context() == nullptr) {
                return;
            }
            base::Context* context = input->context();
            const base::PeerId peer = history->peerId();
            FileTask* task = nullptr;
            // Three paths picked as photos open the gallery dialog, one goes to FilesUploadTask as
            // a photo, and three picked as any files go to one FilesUploadTask.
            if (kind >= 0) {
                task = new DocumentsUploadTask(context, peer, paths, kind);
            } else if (kind == Photos && paths.size() > 1) {
                // Several photos are looked at together and go as a gallery or one by one.
                UiFacade::instance()->showDialog(new PhotoGalleryUploadDialog(paths, peer),
                                                 OutsideClick::Closes, OtherDialogs::Kept);
                return;
            } else {
                // One photo goes through the photo dialog.
                task = new FilesUploadTask(context, peer, paths,
                                           kind == Photos ? FilesUploadTask::PickedAsPhotos
                                                          : FilesUploadTask::AnyFiles);
            }
            // Reached by the two upload tasks; the gallery branch has returned by now, so task is
            // not null here.
            FileTasksManager::instance()->addTask(FileTaskPtr(task));
        },
        title);
}

} // namespace cvd::gui
