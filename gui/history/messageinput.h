#pragma once

#include "base/context/contextmember.h"
#include "base/context/webpagesmanager.h"
#include "gui/emoji/emojientry.h"
#include "gui/history/abstractmessageinput.h"
#include "gui/history/composerattachment.h"
#include "gui/history/composerbar.h"
#include "gui/style/iconslot.h"
#include "gui/widgets/animatedvalue.h"
#include "tl/core/tlptr.h"

#include <QSharedPointer>
#include <QTimer>

#include <functional>

#include <QMimeData>

namespace tl {
class TLInputMedia;
class TLMessageMedia;
} // namespace tl

namespace cvd::base {
class Draft;
}

namespace cvd::gui {

class ComposerPopups;
class IconButton;
class TextInput;
class VoiceRecorder;

// The composer under a chat: the text input with its attach, emoji, send, voice and sync-drafts
// buttons, and the bar above it that shows the edit, reply or forward draft, a link preview or a
// geo point. A send runs the chat's draft command; the text is the chat's draft meanwhile.
class MessageInput : public AbstractMessageInput, public base::ContextMember, public base::WebpagesSubscriber
{
    Q_OBJECT

public:
    using ElapsedMs = std::function<qint64()>;

    // The monotonic clock of the process unless another is given.
    MessageInput(QWidget* parent, base::Context* context, ElapsedMs now = {});
    ~MessageInput() override;

    void setHistory(base::History* history) override;
    base::History* history() const { return m_history; }
    void detach() override;
    void saveDraft() override;
    void clear() override;
    QString plainText() const override;
    bool isEmpty() const override;
    void setText(const QString& text);
    TextInput* textInput() const { return m_input; }
    void setMaxInputHeight(int maximum) override;
    void hidePopups() override;
    bool isGiphyBrowserVisible() const override;
    int occupiedTop() const override;
    // Null for a composer made without a parent.
    ComposerPopups* popups() const { return m_popups; }
    void setPadding(int padding);
    // The mention or bot command that ends at the text cursor, empty when none.
    QString completionToken() const;
    void insertCompletion(const QString& text, bool addBlank);

    const ComposerAttachment& attachment() const { return m_attachment; }
    const ComposerBar& bar() const { return m_bar; }
    int barHeight() const { return m_barHeight.value(); }
    bool isDraftInSync() const { return m_draftInSync; }
    const QString& pendingUrl() const { return m_pendingUrl; }

    bool eventFilter(QObject* watched, QEvent* event) override;

    void onContextChanged(base::Context* old) override;
    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;
    void onPeerInfoUpdated(quint64 value) override;
    bool isHistoriesListener() const override { return true; }
    void onHistoryUpdated(base::History* history, quint32 flags) override;

    void onWebpageLoaded(const QString& url, base::CVWebpageMedia* page) override;
    void onWebpageLoadFailed(const QString& url) override;
    void onWebpageUpdated(base::CVWebpageMedia* page) override;

signals:
    void attachmentButtonEnter();
    void attachmentButtonLeave();
    void emojiButtonEnter();
    void emojiButtonLeave();
    // Pressed by a click, the keyboard or a screen reader.
    void emojiButtonClicked();
    void cursorPositionChanged();
    // 1 GIFs, 2 stickers.
    void giphyBrowserCalled(int giphySearchType, const QString& searchQuery);
    void giphyBrowserReleased();

public slots:
    void insertEmoji(const cvd::gui::EmojiEntry* emoji);
    void adjustLayout() { layoutChildren(); }
    void onMessageInputDone();
    void onMessageInputTextChanged(bool byUser);
    void onMessageInputTextChanged() { onMessageInputTextChanged(true); }
    void onButtonRecordingPressed();
    void onButtonRecordingReleased();
    void onRecordingStarted();
    void onRecordingStopped();
    void onButtonClearClicked();
    void onEscapePressed();
    void onMediaPasted(const QMimeData* mimeData);
    void onAudioRecordDataReady(const QByteArray& data, qint64 durationMs);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    IconButton* makeButton(IconSlot iconSlot, IconSlot hoverSlot);
    IconButton* makeTintedButton(IconSlot iconSlot);
    void layoutChildren();
    void updateInputWidth();
    void updateBar();
    void fillDraftBar(const base::Draft* draft);
    // Tells a reader what the draft bar shows: its title and the quoted text, nothing when empty.
    void tellBar(const QString& title, const QString& text);
    void updateButtons();
    int fullBarHeight() const;
    bool isRecording() const;
    void sendUserAction(int type);
    void askToReplaceDraft();
    void askToSendAsDocument(const QString& text, const tl::Ptr<tl::TLMessageMedia>& media,
                             const tl::Ptr<tl::TLInputMedia>& inputMedia);
    void paintRecording(QPainter& painter);

    // Link previews, geo points, pasted media and voice messages.
    bool detectLink();
    void detectGeoPoint();
    void cancelLinkPreview();
    // A link's preview is still to be asked for or on its way.
    bool isPreviewAwaited() const;
    void removeAttachment();
    // Drops a reply, edit or forward draft, keeping the typed text; false without one.
    bool dropCommandDraft();
    void onPreviewTimeout();
    void takeWebpage(base::CVWebpageMedia* page);
    void attachmentBarContent();
    tl::Ptr<tl::TLInputMedia> attachmentInputMedia() const;
    tl::Ptr<tl::TLMessageMedia> attachmentMessageMedia() const;
    base::WebpagesManager* webpages() const;

    base::History* m_history = nullptr;
    int m_padding;
    bool m_draftInSync = true;
    mutable QString m_cachedText;
    QTimer* m_previewTimer;
    QString m_pendingUrl;
    ElapsedMs m_now;
    qint64 m_lastActivityMs = -1;
    QTimer* m_activityTimer;
    ComposerAttachment m_attachment;
    ComposerBar m_bar;
    AnimatedValue<int> m_recordDot;
    AnimatedValue<int> m_barHeight;
    bool m_giphyOpen = false;
    int m_giphyMode = 0;
    QString m_giphyQuery;
    bool m_sendRecording = false;

    TextInput* m_input;
    IconButton* m_attachButton;
    IconButton* m_syncButton;
    IconButton* m_emojiButton;
    IconButton* m_sendButton;
    IconButton* m_voiceButton;
    IconButton* m_clearButton;
    ComposerPopups* m_popups = nullptr;
};

} // namespace cvd::gui
