#pragma once

#include "gui/widgets/cvwidget.h"

namespace cvd::base {
class History;
}

namespace cvd::gui {

// What the chat view asks of the composer at the bottom of the chat: made by the factory the view
// is given (HistoryView::setMessageInputFactory), placed at the view's bottom edge with the height
// it chooses, given the shown history and told when it changes. The composer keeps its own
// pop-ups (emoji, GIFs, attachments, completions) and hides them in hidePopups.
class AbstractMessageInput : public CVWidget
{
    Q_OBJECT

public:
    explicit AbstractMessageInput(QWidget* parent);
    ~AbstractMessageInput() override;

    // Restores the history's draft; disables and hides itself for a read-only peer.
    virtual void setHistory(base::History* history) = 0;
    // Forgets the history without saving.
    virtual void detach() = 0;
    // Empties the text and drops an attachment.
    virtual void clear() = 0;
    // Stores the text as the history's draft.
    virtual void saveDraft() = 0;
    virtual bool isEmpty() const = 0;
    // The text as typed, emoji as their characters.
    virtual QString plainText() const = 0;
    virtual void setMaxInputHeight(int height) = 0;
    virtual void hidePopups() = 0;
    // The GIF browser is open; the chat then ignores the pointer.
    virtual bool isGiphyBrowserVisible() const = 0;
    // Top of the composer together with the completion list shown above it.
    virtual int occupiedTop() const { return y(); }

signals:
    void heightChanged();
    // Keys the composer does not use: the chat scrolls with them.
    void unhandledNavigationKey(int key);
    void messageAreaFocusIn();
    void attachmentButtonClicked();
};

} // namespace cvd::gui
