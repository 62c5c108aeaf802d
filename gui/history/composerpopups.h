#pragma once

#include "gui/history/attachmentsmenu.h"
#include "gui/history/autocompletelist.h"
#include "gui/history/emojiselector.h"
#include "gui/history/giphybrowser.h"

#include <QObject>
#include <QPointer>

namespace cvd::base {
class Context;
class History;
} // namespace cvd::base

namespace cvd::gui {

class MessageInput;
class ScreenshotTimerPopup;

// The composer's pop-ups over its chat: the attachments menu and the emoji selector, open while
// the pointer rests on their buttons (the selector also once its button is pressed); the GIF
// browser of the "@gif " and "@sticker " commands; the completion list right above the composer.
// The three boxes float on the main screen of the chat view, the composer's parent, or else on its
// window; the completion list lies in the view. It also runs what they pick: an emoji is typed, a
// GIF sent, an attachment picked and sent as files, a screenshot taken after its countdown.
class ComposerPopups : public QObject
{
    Q_OBJECT

public:
    static constexpr int HideMs = 50;

    ComposerPopups(MessageInput* input, base::Context* context);
    ~ComposerPopups() override;

    // The chat the completions and the emoji selector's GIF page follow; hides every pop-up.
    void setHistory(base::History* history);
    void hideAll();
    bool isGiphyBrowserVisible() const;
    int occupiedTop() const;

    AttachmentsMenu* attachmentsMenu() const { return m_attachments; }
    EmojiSelector* emojiSelector() const { return m_emoji; }
    GiphyBrowser* giphyBrowser() const { return m_giphy; }
    // Null until the first screenshot.
    ScreenshotTimerPopup* screenshotTimer() const { return m_screenshotTimer; }
    AutocompleteList* autocompleteList() const { return m_autocomplete; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void showAttachments();
    void hideAttachments();
    void showEmojis();
    // The emoji button's press: the selector opens with the focus in it.
    void openEmojis();
    void hideEmojis();
    void showGiphyBrowser(int searchType, const QString& query);
    void hideGiphyBrowser();
    void sendDefaultAttachment();
    void onAttachmentsItemSelected(int id);
    void onGiphyItemSelected(qint64 id);
    void onInputCursorPositionChanged();
    void onAutocompleteSelected(const QString& text, cvd::gui::AutocompleteList::TextType type);

private:
    // The boxes' places: above the composer, mapped from the chat view into the window.
    void placeBoxes();
    void placeAutocomplete();
    QPoint floatingPoint(int x, int y) const;
    // The picked files go to the chat that was shown when the picker opened.
    void pickFiles(const QString& title, const QString& filter, int kind);
    // The countdown of a screenshot of the open chat, made once.
    void showScreenshotTimer();

    MessageInput* m_input;
    base::History* m_history = nullptr;
    QPointer<AttachmentsMenu> m_attachments;
    QPointer<EmojiSelector> m_emoji;
    QPointer<GiphyBrowser> m_giphy;
    AutocompleteList* m_autocomplete;
    ScreenshotTimerPopup* m_screenshotTimer = nullptr;
};

} // namespace cvd::gui
