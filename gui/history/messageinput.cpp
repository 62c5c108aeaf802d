/*
 * Edits and sends the message of one chat: text with inline emoji images, an attachment, a voice
 * recording and the reply, edit or forward its draft stands for. Text changes end in
 * onMessageInputTextChanged, which drops the cached plain text, looks for links and updates the
 * buttons; Return or the send button runs the draft's command. updateBar rebuilds the bar above
 * the field, whose animated height drives layoutChildren and so the widget's own height. Draft and
 * field mirror each other: saveDraft writes the field to the history, onHistoryUpdated reads the
 * draft back.
 */
#include "gui/history/messageinput.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/draft.h"
#include "base/history/history.h"
#include "base/history/historyinputcommand.h"
#include "base/history/historymessage.h"
#include "base/objects/avatarprovider.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvsender.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvuseraction.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/entitypatterns.h"
#include "core/globalconfig.h"
#include "gui/emoji/emojilist.h"
#include "gui/emoji/emojimatcher.h"
#include "gui/history/composerpopups.h"
#include "gui/history/voicerecorder.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/mediatexts.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textinput.h"
#include "tl/generated/tl.h"

#include <QCursor>
#include <QFocusEvent>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

namespace cvd::gui {

namespace {

constexpr int ButtonSize = 40;
constexpr int Padding = 8;
constexpr int BarShowMs = 100;
constexpr int BarHideMs = 50;
constexpr int RecordRowHeight = 58;
constexpr int MinInputHeight = 16;

const QString EmojiScheme = QStringLiteral("emoji://i");

StyleFont textFont()
{
    return StyleFont(px(13), 0, 0);
}

StyleFont titleFont()
{
    return StyleFont(px(13), 0, 1);
}

// The separators a mention or bot command may follow, as a character class.
const QString& separators()
{
    static const QString set = QStringLiteral(R"([\s.,:;<>|'"\[\]{}`~!%^*()\-+=\x{10}])");
    return set;
}

// Finds a mention anywhere in the text. After other text the match includes the separator before
// the @, which completionToken cuts off again.
const QRegularExpression& mentionStart()
{
    static const QRegularExpression pattern(QStringLiteral("(?:^|%1)@[a-zA-Z0-9_]{0,32}").arg(separators()));
    return pattern;
}

// The same pattern tied to both ends: it accepts "@bob" and refuses "@bob hello".
const QRegularExpression& mentionWhole()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:^|%1)@[a-zA-Z0-9_]{0,32}$").arg(separators()));
    return pattern;
}

int emojiTextSize()
{
    return guiStyle().emoji().textSize;
}

} // namespace

// An empty now falls back to the application clock; the time it gives spaces out the typing
// reports. The closing updateButtons and layoutChildren touch the buttons and the field, so they
// have to come after all of these are made.
MessageInput::MessageInput(QWidget* parent, base::Context* context, ElapsedMs now)
    : AbstractMessageInput(parent)
    , base::ContextMember(context)
    , m_padding(px(Padding))
    , m_previewTimer(new QTimer(this))
    , m_now(now ? std::move(now) : ElapsedMs([] { return Clock::instance().elapsedMs(); }))
    , m_activityTimer(new QTimer(this))
    , m_recordDot(easeLinear, [this] { update(); })
    , m_barHeight(0, easeLinear)
{
    m_previewTimer->setObjectName(QStringLiteral("previewTimer"));
    m_activityTimer->setObjectName(QStringLiteral("activityTimer"));
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(500);
    connect(m_previewTimer, &QTimer::timeout, this, &MessageInput::onPreviewTimeout);
    m_activityTimer->setSingleShot(true);
    // Runs when a reported typing action was not renewed within the expiry interval, which ends it
    // for the chat.
    connect(m_activityTimer, &QTimer::timeout, this, [this] { sendUserAction(base::CVUserAction::Cancel); });
    // The children sit below the bar, so they move with each step of its height. The buttons are
    // updated once the bar is fully open, because the cancel button waits for the end of the
    // animation; a bar that has closed to 0 needs no such step.
    m_barHeight.setUpdateCallback([this] {
        layoutChildren();
        if (m_barHeight.isFinished() && m_barHeight.value() != 0) {
            updateButtons();
        }
        update();
    });

    m_attachButton = makeButton(IconSlot::Attach, IconSlot::AttachHover);
    m_syncButton = makeTintedButton(IconSlot::SyncDrafts);
    m_emojiButton = makeButton(IconSlot::Emoji, IconSlot::EmojiHover);
    m_sendButton = makeTintedButton(IconSlot::Send);
    m_voiceButton = makeButton(IconSlot::VoiceMessage, IconSlot::VoiceMessageActive);
    m_clearButton = makeTintedButton(IconSlot::CloseDialog);
    m_attachButton->setAccessibleName(tr("Attach"));
    m_syncButton->setAccessibleName(tr("Sync drafts"));
    m_emojiButton->setAccessibleName(tr("Emoji"));
    m_sendButton->setAccessibleName(tr("Send"));
    m_voiceButton->setAccessibleName(tr("Record voice message"));
    m_clearButton->setAccessibleName(tr("Cancel"));

    connect(m_attachButton, &AbstractButton::clicked, this, &MessageInput::attachmentButtonClicked);
    connect(m_attachButton, &AbstractButton::mouseEnter, this, &MessageInput::attachmentButtonEnter);
    connect(m_attachButton, &AbstractButton::mouseLeave, this, &MessageInput::attachmentButtonLeave);
    connect(m_syncButton, &AbstractButton::clicked, this, &MessageInput::askToReplaceDraft);
    connect(m_emojiButton, &AbstractButton::mouseEnter, this, &MessageInput::emojiButtonEnter);
    connect(m_emojiButton, &AbstractButton::mouseLeave, this, &MessageInput::emojiButtonLeave);
    connect(m_emojiButton, &AbstractButton::clicked, this, &MessageInput::emojiButtonClicked);
    connect(m_sendButton, &AbstractButton::clicked, this, &MessageInput::onMessageInputDone);
    connect(m_voiceButton, &AbstractButton::pressed, this, &MessageInput::onButtonRecordingPressed);
    connect(m_voiceButton, &AbstractButton::released, this, &MessageInput::onButtonRecordingReleased);
    connect(m_clearButton, &AbstractButton::clicked, this, &MessageInput::onButtonClearClicked);

    m_input = new TextInput(this, StyleColor(Qt::black), StyleColor(Qt::white), QString(),
                            StyleFont(px(14), 0, 0), StyleFont(px(11), 0, 0), TextInput::NoUnderline);
    m_input->setFont(textFont()->font);
    m_input->setPlaceholderText(tr("Write a message..."));
    m_input->setAccessibleName(tr("Message"));
    m_input->installEventFilter(this);
    // setFocus() on the composer lands in the text field; insertEmoji counts on this.
    setFocusProxy(m_input);
    connect(m_input, &TextInput::returnPressed, this, &MessageInput::onMessageInputDone);
    connect(m_input, &TextInput::escapePressed, this, &MessageInput::onEscapePressed);
    connect(m_input, &TextInput::unhandledNavigationKey, this, &MessageInput::unhandledNavigationKey);
    connect(m_input, &TextInput::heightChanged, this, &MessageInput::adjustLayout);
    connect(m_input, &QTextEdit::textChanged, this, qOverload<>(&MessageInput::onMessageInputTextChanged));
    connect(m_input, &QTextEdit::cursorPositionChanged, this, &MessageInput::cursorPositionChanged);
    connect(m_input, &TextInput::mediaPasted, this, &MessageInput::onMediaPasted);

    // There may be no recorder at all; then the voice button stays hidden, too.
    if (VoiceRecorder* recorder = VoiceRecorder::instance()) {
        connect(recorder, &VoiceRecorder::recording, this, &MessageInput::onRecordingStarted);
        connect(recorder, &VoiceRecorder::stopped, this, &MessageInput::onRecordingStopped);
        connect(recorder, &VoiceRecorder::progress, this, qOverload<>(&QWidget::update));
        connect(recorder, &VoiceRecorder::dataReady, this, &MessageInput::onAudioRecordDataReady);
    }
    if (base::WebpagesManager* manager = webpages()) {
        manager->addSubscriber(this);
    }
    // Without a parent there is no chat to float the pop-ups over.
    if (parent != nullptr) {
        m_popups = new ComposerPopups(this, context);
    }
    updateButtons();
    layoutChildren();
}

MessageInput::~MessageInput()
{
    // The manager must not keep a pointer to a destroyed composer.
    if (base::WebpagesManager* manager = webpages()) {
        manager->removeSubscriber(this);
    }
}

void MessageInput::hidePopups()
{
    if (m_popups != nullptr) {
        m_popups->hideAll();
    }
}

bool MessageInput::isGiphyBrowserVisible() const
{
    return m_popups != nullptr && m_popups->isGiphyBrowserVisible();
}

int MessageInput::occupiedTop() const
{
    return m_popups != nullptr ? m_popups->occupiedTop() : y();
}

IconButton* MessageInput::makeButton(IconSlot iconSlot, IconSlot hoverSlot)
{
    auto* button = new IconButton(this, StylePixmap(), px(ButtonSize), StyleColor(Qt::transparent), 0,
                                  StyleColor(Qt::transparent));
    button->setIcons(guiStyle().iconOrEmpty(iconSlot), guiStyle().iconOrEmpty(hoverSlot));
    button->resize(px(ButtonSize), px(ButtonSize));
    return button;
}

IconButton* MessageInput::makeTintedButton(IconSlot iconSlot)
{
    auto* button =
        new IconButton(this, guiStyle().iconOrEmpty(iconSlot), px(ButtonSize),
                       guiStyle().color(ColorSlot::BlueGrey), 0, guiStyle().color(ColorSlot::Accent));
    button->setTint(true, StyleColor(Qt::white), 0.85f);
    button->resize(px(ButtonSize), px(ButtonSize));
    return button;
}

// Null without a context, so callers check the result before use.
base::WebpagesManager* MessageInput::webpages() const
{
    return context() != nullptr ? context()->webpagesManager() : nullptr;
}

// Switches the composer to another chat, or to none with null. The text typed for the old chat is
// not saved here: saveDraft has to run before if it is to be kept.
void MessageInput::setHistory(base::History* history)
{
    // Setting the same chat again must not replace the text being typed with the stored draft.
    if (history == m_history) {
        return;
    }
    cancelLinkPreview();
    m_sendRecording = false;
    // Replaced before setText, whose follow-up work, such as link detection and the buttons, looks
    // at the current chat.
    m_history = history;
    if (m_popups != nullptr) {
        m_popups->setHistory(history);
    }
    if (history != nullptr) {
        m_draftInSync = history->isDraftSynced();
        setText(history->draft() != nullptr ? history->draft()->text() : QString());
        // A read-only chat hides the composer altogether.
        const bool readOnly = history->peer() != nullptr && history->peer()->isReadOnly();
        setEnabled(!readOnly);
        setVisible(!readOnly);
    } else {
        m_draftInSync = true;
        setText(QString());
        setEnabled(false);
        hide();
    }
    updateBar();
    updateButtons();
}

// Leaves the chat without saving. The field and the attachment are cleared even if no chat is set;
// the rest brings the composer to the same state as setHistory with null.
void MessageInput::detach()
{
    clear();
    if (m_history == nullptr) {
        return;
    }
    cancelLinkPreview();
    m_sendRecording = false;
    m_history = nullptr;
    if (m_popups != nullptr) {
        m_popups->setHistory(nullptr);
    }
    m_draftInSync = true;
    setText(QString());
    setEnabled(false);
    hide();
    updateBar();
    updateButtons();
}

void MessageInput::saveDraft()
{
    if (m_history == nullptr) {
        return;
    }
    // Read before the draft changes, as an onHistoryUpdated in between could turn the flag true. A
    // draft known to differ from the remote one is kept locally and not synced over it; the sync
    // button lets the user decide.
    const bool wasInSync = m_draftInSync;
    m_history->setDraftText(plainText());
    if (wasInSync) {
        m_history->syncDraft();
    }
}

void MessageInput::clear()
{
    // An empty field is left alone, so it reports no needless change.
    if (!m_input->document()->isEmpty()) {
        m_input->clear();
    }
    // Dropped here as well, so the cache does not depend on the field's signal having arrived.
    m_cachedText.clear();
    m_attachment = ComposerAttachment();
    cancelLinkPreview();
    updateBar();
}

bool MessageInput::isEmpty() const
{
    // A pending forward can be sent without any text, so it counts as content and shows the send
    // button.
    if (m_bar.isVisible() && m_bar.forward) {
        return false;
    }
    return m_input->document()->isEmpty();
}

// Rebuilds the text from the document: blocks are joined by line feeds and emoji images become the
// emoji's text again. The result is cached until the text changes; an empty one does not count as
// cached and is built anew.
QString MessageInput::plainText() const
{
    if (!m_cachedText.isEmpty()) {
        return m_cachedText;
    }
    const QTextDocument* document = m_input->document();
    QString text;
    // The document counts an emoji image as one character while its text can be longer, hence the
    // spare room.
    text.reserve(document->characterCount() + 32);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin()) {
            text.append(QChar::LineFeed);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) {
                continue;
            }
            const QString part = fragment.text();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat()) {
                text.append(part);
                continue;
            }
            const QString name = format.toImageFormat().name();
            // Only the emoji list's own indexes name an emoji; anything else stands for nothing.
            const EmojiPtr emoji = name.startsWith(EmojiScheme)
                                       ? emojiByIndex(QStringView(name).mid(EmojiScheme.size()).toInt())
                                       : nullptr;
            // Neighbouring images of the same format share one fragment: three equal emoji in a
            // row arrive as one part with three object replacement characters, and each of them
            // has to give one emoji.
            for (const QChar c : part) {
                if (c == QChar::ObjectReplacementCharacter) {
                    if (emoji != nullptr) {
                        text.append(emoji->text);
                    }
                } else if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
                    text.append(QChar::LineFeed);
                } else {
                    text.append(c);
                }
            }
        }
    }
    m_cachedText = text;
    return m_cachedText;
}

// Inserts at the field's own cursor, not at one the caller holds; setText therefore hands its
// cursor over and takes it back. Null is ignored.
void MessageInput::insertEmoji(const EmojiEntry* emoji)
{
    if (emoji == nullptr) {
        return;
    }
    QTextImageFormat format;
    format.setName(EmojiScheme + QString::number(emoji->index));
    format.setWidth(emojiTextSize());
    format.setHeight(emojiTextSize());
    format.setVerticalAlignment(QTextCharFormat::AlignBottom);
    m_input->textCursor().insertImage(format);
    setFocus();
}

// Replaces the whole content and turns emoji found in the text into images. The field's signals
// are blocked meanwhile, so the single steps do not pass for typing; the reaction to the new text
// runs once at the end, with byUser false.
void MessageInput::setText(const QString& text)
{
    m_cachedText.clear();
    const bool blocked = m_input->blockSignals(true);
    m_input->clear();
    QTextCursor cursor = m_input->textCursor();
    const QChar* begin = text.constData();
    const QChar* end = begin + text.size();
    const QChar* plainStart = begin;
    // plainStart marks the text not inserted yet. For "hi", an emoji and "you", the scan passes
    // "hi", inserts it in one piece, adds the image and sets plainStart behind the emoji; "you"
    // follows after the loop. Where no emoji is found, or one of length 0, the scan moves on by
    // one character, so it ends in any case.
    for (const QChar* p = begin; p < end;) {
        int length = 0;
        const EmojiPtr emoji = findEmoji(p, end, &length);
        if (emoji == nullptr || length <= 0) {
            ++p;
            continue;
        }
        if (p > plainStart) {
            cursor.insertText(QString(plainStart, p - plainStart));
        }
        // textCursor() returns a copy, so the position goes to the field before insertEmoji and is
        // read back after it; otherwise later text would land in the wrong place.
        m_input->setTextCursor(cursor);
        insertEmoji(emoji);
        cursor = m_input->textCursor();
        p += length;
        plainStart = p;
    }
    if (end > plainStart) {
        cursor.insertText(QString(plainStart, end - plainStart));
    }
    cursor.movePosition(QTextCursor::End);
    m_input->setTextCursor(cursor);
    onMessageInputTextChanged(false);
    m_input->blockSignals(blocked);
    // Comes after the signals are restored, so that a heightChanged reaches adjustLayout.
    m_input->updateHeight();
}

void MessageInput::setMaxInputHeight(int maximum)
{
    m_input->setMinHeight(MinInputHeight);
    m_input->setMaxHeight(maximum);
    m_input->updateHeight();
}

void MessageInput::setPadding(int padding)
{
    m_padding = padding;
    layoutChildren();
}

// Gives the mention or bot command that ends at the cursor, or an empty string. With "hi @bo" and
// the cursor at 6, the backward search matches " @bo" from 2; the token passes the whole-token
// test, loses its leading blank and becomes "@bo".
QString MessageInput::completionToken() const
{
    const QTextCursor cursor = m_input->textCursor();
    const int position = cursor.position();
    QTextDocument* document = m_input->document();
    const QString text = document->toPlainText().left(position);

    const QTextCursor mention = document->find(mentionStart(), position, QTextDocument::FindBackward);
    // A match that starts further back than an alias can be long is not the word being typed; the
    // bot command is tried then.
    if (!mention.isNull() && position - mention.selectionStart() < config::serverConfig().maxAliasLength) {
        const QString token = text.mid(mention.selectionStart());
        // The nearest mention may have other text behind it: for "@bob hello" the search still
        // finds "@bob", but the text up to the cursor is no mention as a whole, so nothing is
        // completed.
        if (!mentionWhole().match(token).hasMatch()) {
            return QString();
        }
        return token.startsWith(QLatin1Char('@')) ? token : token.mid(1);
    }
    const QTextCursor command = document->find(botCommandRegex(), position, QTextDocument::FindBackward);
    if (!command.isNull() && position - command.selectionStart() < 32) {
        const QString token = text.mid(command.selectionStart());
        return botCommandRegex().match(token).hasMatch() ? token : QString();
    }
    return QString();
}

// Inserts at the cursor and leaves the token typed so far in place, unless it is selected.
void MessageInput::insertCompletion(const QString& text, bool addBlank)
{
    m_input->textCursor().insertText(addBlank ? text + QLatin1Char(' ') : text);
}

bool MessageInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_input && event->type() == QEvent::FocusIn) {
        emit messageAreaFocusIn();
    }
    return CVWidget::eventFilter(watched, event);
}

// Moves the web page subscription along with the context. The destructor unsubscribes from the
// current manager alone, so the old one has to be left here.
void MessageInput::onContextChanged(base::Context* old)
{
    if (old != nullptr) {
        old->webpagesManager()->removeSubscriber(this);
    }
    if (base::WebpagesManager* manager = webpages()) {
        manager->addSubscriber(this);
    }
}

void MessageInput::onPeerUpdated(base::CVPeerData* peer, quint32)
{
    if (m_history != nullptr && peer == m_history->peer()) {
        setEnabled(!peer->isReadOnly());
    }
}

// Takes over a draft that changed in the history, be it through saveDraft, a reply or a restored
// remote draft. Changes of other chats and those without the Draft flag are ignored.
void MessageInput::onHistoryUpdated(base::History* history, quint32 flags)
{
    if (history != m_history || (flags & base::HistoryChange::Draft) == 0) {
        return;
    }
    // This method can bring the flag back to true but does not clear it.
    if (!m_draftInSync) {
        m_draftInSync = history->isDraftSynced();
    }
    const QString draftText = history->draft() != nullptr ? history->draft()->text() : QString();
    // setText rebuilds the document and moves the cursor to the end, which would disturb typing
    // whenever the draft merely repeats what the field holds.
    if (draftText != plainText()) {
        setText(draftText);
    }
    updateBar();
    updateButtons();
}

// Runs what the draft stands for. Without a draft, a temporary one of kind Message supplies the
// command for an ordinary message.
void MessageInput::onMessageInputDone()
{
    if (m_history == nullptr) {
        return;
    }
    const bool forwardPending = m_bar.isVisible() && m_bar.forward;
    // The first check lets a pending forward through with an empty field; the command then has its
    // own say on whether it can do without text.
    if (!forwardPending && m_input->document()->isEmpty()) {
        return;
    }
    const base::Draft* draft = m_history->draft();
    std::unique_ptr<base::HistoryInputCommand> command =
        draft != nullptr ? draft->createCommand() : base::Draft(base::Draft::Message, {}, 0).createCommand();
    if (!command->allowsEmptyText() && m_input->document()->isEmpty()) {
        return;
    }
    const QString text = plainText().trimmed();
    const tl::Ptr<tl::TLMessageMedia> media = attachmentMessageMedia();
    const tl::Ptr<tl::TLInputMedia> inputMedia = attachmentInputMedia();
    // Worked out before the command runs and the draft is replaced, as draft points to an object
    // the history holds.
    const bool newMessage = draft == nullptr || draft->kind() == base::Draft::Message;
    // While a link's preview is still awaited, the command gets the link's URL instead of finished
    // media.
    const int result = isPreviewAwaited() ? command->runAwaitingPreview(m_history, text, m_pendingUrl)
                                          : command->run(m_history, text, media, inputMedia);
    // A new message too long for one goes as a document or in parts, as the user answers.
    const bool asked = result == base::HistoryInputCommand::TextTooLong && newMessage;
    if (asked) {
        askToSendAsDocument(text, media, inputMedia);
    }
    if (result == base::HistoryInputCommand::Done || asked) {
        // The draft has to go before clear(), which calls updateBar: with the old draft in place
        // the bar would be filled from it again. After the errors below both draft and text stay,
        // so the user can change them and try again.
        m_history->setDraft(nullptr);
        clear();
    } else if (result == base::HistoryInputCommand::TextTooLong) {
        UiFacade::instance()->showMessage(tr("Message text too long"), QString());
    } else {
        UiFacade::instance()->showErrorMessage(tr("Unknown error"), QString());
    }
}

// Follows a change of the text. setText passes byUser false, so a loaded draft is not reported to
// the chat as typing.
void MessageInput::onMessageInputTextChanged(bool byUser)
{
    const bool empty = m_input->document()->isEmpty();
    if (byUser) {
        sendUserAction(empty ? base::CVUserAction::Cancel : base::CVUserAction::Typing);
    }
    // Dropped before the detection below, so that plainText cannot return the text from before the
    // change.
    m_cachedText.clear();
    // A link goes before a position: coordinates are looked for when there is no link, and a
    // position already attached is removed once a link turns up.
    if (!detectLink()) {
        detectGeoPoint();
    } else if (m_attachment.kind == ComposerAttachment::Geo) {
        removeAttachment();
    }
    const QString text = m_input->toPlainText();
    // 0 is ordinary text, 1 a GIF search and 2 a sticker search. The blank belongs to the prefix:
    // "@gif" alone opens nothing, while "@gif cat" gives mode 1 and the query "cat".
    int mode = 0;
    if (!empty && text.startsWith(QLatin1String("@gif "))) {
        mode = 1;
    } else if (!empty && text.startsWith(QLatin1String("@sticker "))) {
        mode = 2;
    }
    if (mode != 0) {
        const QString query = text.mid(text.indexOf(QLatin1Char(' ')) + 1).trimmed();
        // Emitted on a real change only: a further blank behind the query is trimmed away and asks
        // for nothing new.
        if (mode != m_giphyMode || query != m_giphyQuery || !m_giphyOpen) {
            m_giphyMode = mode;
            m_giphyQuery = query;
            m_giphyOpen = true;
            emit giphyBrowserCalled(mode, query);
        }
    } else if (m_giphyOpen) {
        // The open flag makes the release go out once, not with each later change of ordinary
        // text.
        m_giphyOpen = false;
        m_giphyMode = 0;
        m_giphyQuery.clear();
        emit giphyBrowserReleased();
    }
    updateButtons();
}

// Reports an action of the user to the chat. Nothing is reported for chats outside the dialog
// list, read-only chats, channels and external users.
void MessageInput::sendUserAction(int type)
{
    if (m_history == nullptr || !m_history->isInDialogs()) {
        return;
    }
    base::CVPeerData* peer = m_history->peer();
    if (peer == nullptr || peer->isReadOnly() || peer->isChannel() || peer->isExternalUser()) {
        return;
    }
    if (type != base::CVUserAction::Cancel) {
        const qint64 intervalMs = qint64(config::serverConfig().typingExpireTimeout) * 1000;
        const qint64 now = m_now();
        // Renews a report after half its lifetime at the earliest: with a timeout of 6 seconds,
        // typing is reported at most every 3 seconds and still before the last report expires. A
        // stored time of -1 means no action is running, so the first one goes out at once.
        if (m_lastActivityMs >= 0 && now - m_lastActivityMs < intervalMs / 2) {
            return;
        }
        // Started with reported actions alone, not with those held back above.
        m_activityTimer->start(int(intervalMs));
        m_lastActivityMs = now;
    } else {
        // Cancel is not held back by the interval, and resetting the time lets the next key press
        // be reported immediately.
        m_activityTimer->stop();
        m_lastActivityMs = -1;
    }
    m_history->setUserAction(m_history->model()->selfUser(), base::CVUserAction(type, 0));
}

void MessageInput::askToReplaceDraft()
{
    if (m_history == nullptr) {
        return;
    }
    auto* box = new MessageBox(tr("Replace current draft with the remote one?"), MessageBox::YesNo, false);
    QPointer<MessageInput> self(this);
    connect(box, &MessageBox::confirmed, this, [self] {
        // The answer comes later, when the composer may be gone or may have no chat any more.
        if (self != nullptr && self->m_history != nullptr) {
            self->m_history->restoreCloudDraft();
        }
    });
    UiFacade::instance()->showDialog(box, OutsideClick::Ignored, OtherDialogs::Kept);
}

// Undoes one thing per key press: first the attachment, then a reply, forward or edit, and with
// neither left it closes the chat by making the empty peer current.
void MessageInput::onEscapePressed()
{
    if (m_attachment.kind != ComposerAttachment::None) {
        removeAttachment();
        return;
    }
    // A plain draft is text the user typed: it stays, and the chat closes as without one.
    if (dropCommandDraft()) {
        return;
    }
    if (context() != nullptr) {
        context()->setCurrentPeer(base::PeerId());
    }
}

// Takes the same steps as Escape but does not close the chat.
void MessageInput::onButtonClearClicked()
{
    if (m_attachment.kind != ComposerAttachment::None) {
        removeAttachment();
        return;
    }
    dropCommandDraft();
}

// False means there was nothing to drop, which lets Escape go on to close the chat.
bool MessageInput::dropCommandDraft()
{
    const base::Draft* draft = m_history != nullptr ? m_history->draft() : nullptr;
    if (draft == nullptr || draft->kind() == base::Draft::Message) {
        return false;
    }
    // A reply or forward is dropped and what the user wrote stays as a plain draft; an edit's
    // text is the message's, which goes with it.
    if (draft->kind() == base::Draft::Edit) {
        // Empties the field, so plainText below is empty and the history ends up with no draft
        // instead of the edited message's text.
        clear();
    }
    const QString text = plainText();
    m_history->setDraft(text.isEmpty() ? nullptr
                                       : std::make_unique<base::Draft>(base::Draft::Message, text,
                                                                       Clock::instance().serverNow()));
    return true;
}

// Two lines and one padding: with lines of 16 and a padding of 8 the bar takes 40. The gap below
// it comes from layoutChildren, which starts the buttons one padding further down, at 48.
int MessageInput::fullBarHeight() const
{
    return titleFont()->height + textFont()->height + m_padding;
}

bool MessageInput::isRecording() const
{
    VoiceRecorder* recorder = VoiceRecorder::instance();
    return recorder != nullptr && recorder->isRecording();
}

// Rebuilds the bar from nothing and starts the animation to its new height. An attachment takes
// the bar before the draft does.
void MessageInput::updateBar()
{
    m_bar = ComposerBar();
    // Cleared up front, because a draft whose target is gone sets no description of its own and
    // the old one would stay.
    tellBar(QString(), QString());
    if (m_attachment.kind != ComposerAttachment::None) {
        attachmentBarContent();
    } else if (m_history != nullptr && m_history->draft() != nullptr) {
        fillDraftBar(m_history->draft());
    }
    // Starts from the height on screen, so a bar that changes halfway through opening or closing
    // goes on without a jump.
    const int from = m_barHeight.value();
    if (m_bar.isVisible()) {
        m_barHeight.animate(from, fullBarHeight(), BarShowMs);
    } else {
        m_barHeight.animate(from, 0, BarHideMs);
    }
    update();
}

// Fills the bar from the draft. A reply or edit without a target and a forward without messages
// fill in nothing and leave the bar as updateBar reset it.
void MessageInput::fillDraftBar(const base::Draft* draft)
{
    const RichTextOptions options;
    // The title takes the colour of the sender's placeholder avatar, or the accent colour if the
    // sender is not known.
    auto senderColour = [](base::CVSender* sender) {
        return sender != nullptr ? guiStyle().avatarColor(sender->avatarProvider()->placeholderColor(0))
                                 : guiStyle().color(ColorSlot::Accent);
    };
    switch (draft->kind()) {
    case base::Draft::Edit:
        if (base::HistoryMessage* target = draft->target()) {
            m_bar.titleColour = guiStyle().color(ColorSlot::Accent);
            m_bar.title.setText(titleFont(), tr("Edit message"), options);
            m_bar.text.setText(textFont(), target->previewText(), options);
            tellBar(tr("Edit message"), target->previewText().simplified());
        }
        break;
    case base::Draft::Reply:
        if (base::HistoryMessage* target = draft->target()) {
            m_bar.titleColour = senderColour(target->sender());
            m_bar.title.setText(titleFont(),
                                target->sender() != nullptr ? target->sender()->displayName() : QString(),
                                options);
            m_bar.text.setText(textFont(), target->previewText().simplified(), options);
            tellBar(target->sender() != nullptr ? tr("Reply to %1").arg(target->sender()->displayName())
                                                : tr("Reply"),
                    target->previewText().simplified());
        }
        break;
    case base::Draft::Forward: {
        const QList<base::HistoryMessage*> messages = draft->forwardMessages();
        if (messages.isEmpty()) {
            break;
        }
        base::HistoryMessage* first = messages.first();
        // A message that was itself forwarded is coloured by its original author.
        base::CVSender* author = first->isForwarded() ? first->originalSender() : first->sender();
        // One message shows its author's colour and its preview; several, which may have different
        // authors, show the accent colour and their number.
        m_bar.titleColour = messages.size() == 1 ? senderColour(author) : guiStyle().color(ColorSlot::Accent);
        m_bar.title.setText(titleFont(), tr("Forward"), options);
        m_bar.text.setText(textFont(),
                           messages.size() == 1 ? first->previewText().simplified()
                                                : tr("%0 forwarded messages").arg(qint64(messages.size())),
                           options);
        // This flag lets isEmpty and onMessageInputDone accept an empty field and keeps the voice
        // button hidden.
        m_bar.forward = true;
        tellBar(tr("Forward"), messages.size() == 1
                                   ? first->previewText().simplified()
                                   : tr("%0 forwarded messages").arg(qint64(messages.size())));
        break;
    }
    case base::Draft::Message:
        tellBar(QString(), QString());
        break;
    }
}

// Passes the bar's content to assistive tools; an empty title clears it. Both values go into one
// arg() call, so a "%1" within a previewed text is not replaced.
void MessageInput::tellBar(const QString& title, const QString& text)
{
    // The bar is painted: a reader learns of it from its cancel button and the message field.
    const QString told = title.isEmpty() ? QString() : tr("%1: %2").arg(title, text);
    m_clearButton->setAccessibleDescription(told);
    m_input->setAccessibleDescription(told);
}

void MessageInput::updateButtons()
{
    // While recording, the voice button alone stays, since letting go of it ends the recording.
    if (isRecording()) {
        m_attachButton->hide();
        m_emojiButton->hide();
        m_syncButton->hide();
        m_clearButton->hide();
        m_sendButton->hide();
        m_voiceButton->show();
    } else {
        m_attachButton->show();
        m_emojiButton->show();
        m_syncButton->setVisible(!m_draftInSync);
        // Waits for the bar to stand still, so the button does not show over one that is half
        // open.
        m_clearButton->setVisible(m_bar.isVisible() && m_barHeight.isFinished());
        // Send and voice share one place in layoutChildren and must not show together: voice asks
        // for an empty field without a pending forward, which is just when isEmpty() hides send.
        m_sendButton->setVisible(!isEmpty());
        VoiceRecorder* recorder = VoiceRecorder::instance();
        const bool forwardPending = m_bar.isVisible() && m_bar.forward;
        m_voiceButton->setVisible(recorder != nullptr && recorder->canCapture() && !forwardPending &&
                                  m_input->document()->isEmpty());
    }
    // Showing or hiding the sync button changes the room left for the field.
    updateInputWidth();
}

// Gives the field what the buttons leave: three in a row, or four with the sync button. A width of
// 400, a padding of 8 and buttons of 40 leave 400 - 24 - 120 = 256, or 216 with the fourth. The
// lower bound of 0 covers a widget narrower than its buttons.
void MessageInput::updateInputWidth()
{
    const int buttons = m_draftInSync ? 3 : 4;
    m_input->setFixedWidth(qMax(0, width() - 3 * m_padding - buttons * px(ButtonSize)));
}

// Places the children below the current bar height and fits the widget's height to them. The
// positions from the right edge are counted in whole buttons, so they hold whether or not a button
// is visible.
void MessageInput::layoutChildren()
{
    const int b = px(ButtonSize);
    const int p = m_padding;
    const int rowHeight = qMax(m_attachButton->height(), m_input->height()) + 2 * p;
    const int w = width();
    const int y = m_barHeight.value() + p;
    m_attachButton->move(p, y);
    m_sendButton->move(w - p - b, y);
    m_voiceButton->move(w - p - b, y);
    m_emojiButton->move(w - p - 2 * b, y);
    m_syncButton->move(w - p - 3 * b, y);
    // Centred in the fully open bar and not in its current height, so it needs no moving while the
    // bar slides.
    m_clearButton->move(w - p - b,
                        (titleFont()->height + textFont()->height + p - m_clearButton->height()) / 2);
    // A field lower than a button is centred beside it; a taller one starts level with the buttons
    // and makes the row grow.
    const int inputY = m_input->height() < b ? y + (b - m_input->height()) / 2 : y;
    m_input->move(m_attachButton->geometry().right() + p, inputY);
    updateInputWidth();
    const int wanted = rowHeight + m_barHeight.value();
    // resize() leads back here through resizeEvent. The comparison ends that round, as the height
    // then fits, and keeps heightChanged to real changes.
    if (wanted != height()) {
        resize(w, wanted);
        emit heightChanged();
    }
}

void MessageInput::resizeEvent(QResizeEvent* event)
{
    CVWidget::resizeEvent(event);
    // The width goes first: it can rewrap the text and change the field's height, from which the
    // layout is worked out.
    updateInputWidth();
    layoutChildren();
}

void MessageInput::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const int p = m_padding;
    if (m_bar.isVisible()) {
        if (!m_bar.thumbnail.isNull()) {
            painter.drawPixmap(p, p, m_bar.thumbnail);
        }
        // Line and texts align with the text field; the thumbnail, if there is one, sits left of
        // them above the attach button.
        const int left = m_input->x();
        painter.setPen(QPen(guiStyle().color(ColorSlot::Accent).color(), 2));
        painter.drawLine(left - 4, p, left - 4, titleFont()->height + textFont()->height + 2 * p);
        const int textLeft = left + 4;
        const int textWidth = width() - 3 * p - textLeft - m_clearButton->width();
        painter.setPen(m_bar.titleColour.color());
        m_bar.title.paintElided(painter, textLeft, p, textWidth, 1);
        painter.setPen(Qt::black);
        m_bar.text.paintElided(painter, textLeft, p + textFont()->height, textWidth, 1);
    }
    // Painted over the bar on purpose: the texts are drawn at their final place, and the white
    // from the current bar height downwards hides what has not slid into view yet.
    painter.fillRect(QRect(0, m_barHeight.value(), width(), height() - m_barHeight.value()), Qt::white);
    if (isRecording()) {
        paintRecording(painter);
    }
}

// Draws the recording hint, the time and the dot. Needs an existing recorder, which the
// isRecording() check in paintEvent ensures.
void MessageInput::paintRecording(QPainter& painter)
{
    const StyleColor& grey = guiStyle().color(ColorSlot::SecondaryText);
    painter.setPen(grey.pen());
    painter.setFont(StyleFont(px(14), 0, 0)->font);
    painter.drawText(rect(), Qt::AlignCenter, tr("Release outside this field to cancel"));
    painter.setFont(textFont()->font);
    // The time starts at 30, to the right of the dot centred at 16; the recorder counts
    // milliseconds, the text shows seconds.
    painter.drawText(rect().adjusted(px(30), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     formatDuration(VoiceRecorder::instance()->durationMs() / 1000));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 95, 95));
    // The animated value is the radius itself, and the animation calls update(), so the dot pulses
    // without a timer of its own here.
    const int radius = m_recordDot.value();
    painter.drawEllipse(QPoint(px(16), height() / 2), radius, radius);
}

} // namespace cvd::gui
