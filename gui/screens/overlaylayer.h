#pragma once

#include "gui/screens/dialogshowoptions.h"
#include "gui/widgets/animatedvalue.h"
#include "gui/widgets/cvwidget.h"
#include "gui/widgets/dialogholder.h"

#include <QList>
#include <QPointer>

namespace cvd::gui {

class Dialog;

// The dimmed layer over the screens that shows one dialog at a time; a dialog put aside for a
// newer one waits and comes back when that one ends. It can also show a short centred text.
class OverlayLayer : public CVWidget
{
    Q_OBJECT

public:
    enum FadeState
    {
        Idle = 0,
        FadingIn = 1,
        FadingOut = 2,
    };

    // With trackFocus the open dialog takes the focus back whenever it goes outside the layer.
    OverlayLayer(QWidget* parent, bool trackFocus);
    ~OverlayLayer() override;

    // Takes the dialog. With the other dialogs closed, every open and waiting dialog goes first;
    // otherwise a dialog whose non-empty id is open or waiting is refused and deleted later.
    void showDialog(Dialog* dialog, OutsideClick outsideClick, OtherDialogs otherDialogs);
    // An open or waiting dialog that has not finished has this id; never for an empty id.
    bool hasDialog(const QString& dialogId) const;
    void closeAll();
    void setText(const QString& text);
    const QString& text() const { return m_text; }
    void fadeIn();
    void fadeOut();

    DialogHolder* openHolder() const { return m_open; }
    int waitingCount() const { return int(m_waiting.size()); }
    float layerOpacity() const { return m_opacity.value(); }
    int fadeState() const { return m_fadeState; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void closed();

private slots:
    void onDialogFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void activate(DialogHolder* holder);
    void onOpacityChanged();
    void onFocusChanged(QWidget* now);

    OutsideClick m_outsideClick = OutsideClick::Closes;
    int m_fadeState = Idle;
    AnimatedValue<float> m_opacity;
    QString m_text;
    QPointer<DialogHolder> m_open;
    QList<QPointer<DialogHolder>> m_waiting;
};

} // namespace cvd::gui
