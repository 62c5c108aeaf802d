#pragma once

#include "gui/widgets/cvanimatedwidget.h"
#include "gui/widgets/cvwidgetshadowimpl.h"

namespace cvd::gui {

class Dialog;
class FlatButton;
class IconButton;
class Label;

// The card a dialog is shown in: the drop shadow, the centred title, the close button, the accept
// and cancel buttons, the placement in the middle of its parent, the keys and the accept and
// cancel protocol. finished() comes at most once; a finished dialog is asked nothing more.
class DialogHolder : public CVAnimatedWidget, public CVWidgetShadowImpl
{
    Q_OBJECT

public:
    DialogHolder(Dialog* dialog, QWidget* parent);

    Dialog* dialog() const { return m_dialog; }
    bool isFinished() const { return m_finished; }
    Label* titleLabel() const { return m_titleLabel; }
    IconButton* closeButton() const { return m_closeButton; }
    FlatButton* acceptButton() const { return m_acceptButton; }
    FlatButton* cancelButton() const { return m_cancelButton; }

    // Takes the dialog's texts and answers again, then sizes and places everything.
    void refit();
    // Sizes the dialog and centres the card in the parent.
    void updateGeometry();
    void placeButtons();

public slots:
    void accept();
    void cancel();

signals:
    void finished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showChildren() override;
    void onAnimationFinished(int kind) override;

private:
    friend class Dialog;

    void markFinished();
    void applyVisibility();

    bool m_finished = false;
    Dialog* m_dialog;
    Label* m_titleLabel;
    IconButton* m_closeButton;
    FlatButton* m_acceptButton;
    FlatButton* m_cancelButton;
};

} // namespace cvd::gui
