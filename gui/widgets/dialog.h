#pragma once

#include "gui/style/dialogstyle.h"
#include "gui/widgets/cvwidget.h"

#include <QString>

class QPainter;

namespace cvd::gui {

class DialogHolder;
class ScrollArea;

// The content of a dialog and its answers to the frame around it (DialogHolder): whether its
// input is valid, its action, whether it may be dismissed and its size. The frame gives it the
// title, the close button, the accept and cancel buttons, the keys and the fade.
class Dialog : public CVWidget
{
    Q_OBJECT

public:
    enum Option
    {
        NotDismissable = 1,
        CloseButtonAlways = 2,
        AcceptOnEnter = 4,
    };

    Dialog(const QString& title, const QString& dialogId, const QString& acceptText,
           const QString& cancelText, const DialogStyle& style);
    Dialog(const QString& title, const QString& acceptText, const QString& cancelText,
           const DialogStyle& style);
    // An empty button text leaves that button out.
    Dialog(const QString& acceptText, const QString& cancelText, const DialogStyle& style);
    explicit Dialog(const DialogStyle& style);

    DialogHolder* holder() const { return m_holder; }
    ScrollArea* contentArea() const { return m_contentArea; }
    const DialogStyle& dialogStyle() const { return m_style; }
    const QString& title() const { return m_title; }
    void setTitle(const QString& title);
    const QString& dialogId() const { return m_dialogId; }
    void setDialogId(const QString& id) { m_dialogId = id; }
    const QString& acceptText() const { return m_acceptText; }
    void setAcceptText(const QString& text);
    const QString& cancelText() const { return m_cancelText; }
    int options() const { return m_options; }
    void setFlag(int mask, bool on);
    // All bits of a non-zero mask set; with mask 0, no option set at all.
    bool testFlags(int mask) const;

    // Puts the widget into a scrolling content area over the whole dialog; null removes the area.
    void setContent(QWidget* content);
    // Ends a hosted dialog that has not ended yet, asking nothing.
    void finish();
    // While busy the content is disabled, the accept button inactive and the cursor waits.
    void setBusy(bool busy);
    void updateAcceptButton();
    void relayout();
    int scrollPosition() const;
    void scrollToBottom();
    // Fades the frame in again, for dialogs that change step.
    void refade();

    // Called by the overlay just before the holder is made.
    virtual void onShown() {}
    virtual bool validate() { return true; }
    // True closes the dialog; false leaves it open until it finishes itself.
    virtual bool apply() { return true; }
    virtual bool canClose() { return true; }
    virtual int contentWidth() const { return m_style.width; }
    virtual int contentHeight() const { return m_style.height; }
    virtual int minimumContentHeight(int width, int margin) const;
    // After every resize and every change of the texts or options.
    virtual void layoutContent() {}
    virtual void paintContent(QPainter&) {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class DialogHolder;

    void refit();

    DialogHolder* m_holder = nullptr;
    ScrollArea* m_contentArea = nullptr;
    DialogStyle m_style;
    QString m_title;
    QString m_dialogId;
    QString m_acceptText;
    QString m_cancelText;
    int m_options = AcceptOnEnter;
};

} // namespace cvd::gui
