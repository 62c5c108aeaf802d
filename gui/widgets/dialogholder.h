#pragma once

#include "gui/widgets/cvanimatedwidget.h"
#include "gui/widgets/cvwidgetshadowimpl.h"

namespace cvd::gui {

class Dialog;

// The card a dialog is shown in: the drop shadow, the placement in the middle of its parent, the
// keys and the accept and cancel protocol. finished() comes at most once.
class DialogHolder : public CVAnimatedWidget, public CVWidgetShadowImpl
{
    Q_OBJECT

public:
    DialogHolder(Dialog* dialog, QWidget* parent);

    Dialog* dialog() const { return m_dialog; }
    bool isFinished() const { return m_finished; }
    // Sizes the dialog and centres the card in the parent.
    void updateGeometry();

public slots:
    void accept();
    void cancel();

signals:
    void finished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void onAnimationFinished(int kind) override;

private:
    friend class Dialog;

    void markFinished();

    Dialog* m_dialog;
    bool m_finished = false;
};

} // namespace cvd::gui
