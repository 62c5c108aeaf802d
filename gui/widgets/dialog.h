#pragma once

#include "gui/style/dialogstyle.h"
#include "gui/widgets/cvwidget.h"

#include <QString>

namespace cvd::gui {

class DialogHolder;

// The content of a dialog and its answers to the frame around it. This is the part the overlay
// layer needs; the title row, the buttons and the scrolling content area belong to the dialog
// framework, which builds on it.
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

    explicit Dialog(const DialogStyle& style, const QString& dialogId = QString());

    DialogHolder* holder() const { return m_holder; }
    const DialogStyle& dialogStyle() const { return m_style; }
    const QString& dialogId() const { return m_dialogId; }
    void setDialogId(const QString& id) { m_dialogId = id; }
    int options() const { return m_options; }
    void setFlag(int mask, bool on);
    // All bits of a non-zero mask set; with mask 0, no option set at all.
    bool testFlags(int mask) const;

    // Ends a hosted dialog that has not ended yet, asking nothing.
    void finish();

    // Called by the overlay just before the holder is made.
    virtual void onShown() {}
    virtual bool validate() { return true; }
    // True closes the dialog; false leaves it open until it finishes itself.
    virtual bool apply() { return true; }
    virtual bool canClose() { return true; }
    virtual int contentWidth() const { return m_style.width; }
    virtual int contentHeight() const { return m_style.height; }
    virtual int minimumContentHeight(int width, int margin) const;

private:
    friend class DialogHolder;

    DialogHolder* m_holder = nullptr;
    DialogStyle m_style;
    QString m_dialogId;
    int m_options = AcceptOnEnter;
};

} // namespace cvd::gui
