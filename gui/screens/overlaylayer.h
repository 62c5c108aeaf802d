#pragma once

#include "gui/widgets/animatedvalue.h"
#include "gui/widgets/cvwidget.h"
#include "gui/widgets/dialogholder.h"

#include <QList>
#include <QPointer>

namespace cvd::gui {

class Dialog;

// The dimmed layer over the whole main window that shows one dialog at a time; a dialog put aside
// for a newer one waits and comes back when that one ends.
class OverlayLayer : public CVWidget
{
    Q_OBJECT

public:
    explicit OverlayLayer(QWidget* parent);
    ~OverlayLayer() override;

    // Takes the dialog; a second copy of an open or waiting dialog (same dialog id) is refused and
    // deleted later.
    void showDialog(Dialog* dialog, bool closeOnOutsideClick, bool closeOthersFirst);

    DialogHolder* openHolder() const { return m_open; }
    int waitingCount() const { return int(m_waiting.size()); }
    float layerOpacity() const { return m_opacity.value(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onDialogFinished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void activate(DialogHolder* holder);
    void closeAll();
    void fadeIn();
    void fadeOut();
    void onOpacityChanged();

    QPointer<DialogHolder> m_open;
    QList<QPointer<DialogHolder>> m_waiting;
    AnimatedValue<float> m_opacity;
    bool m_closeOnOutsideClick = false;
    bool m_fadingOut = false;
};

} // namespace cvd::gui
