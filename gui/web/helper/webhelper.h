#pragma once

#include "gui/web/webhelperframes.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtGui/qwindowdefs.h>

class QSocketNotifier;
class QWindow;

namespace cvd::gui {

class EngineWebView;
class RelayObject;

// The web helper's side of the frames: reads the program's requests from one descriptor, drives
// the page, and writes what the page reports to the other; it ends at the end of its input.
class WebHelper : public QObject
{
    Q_OBJECT

public:
    WebHelper(int input, int output);
    ~WebHelper() override;

public slots:
    // Where QDesktopServices hands the page's web links: on to the program.
    void openLink(const QUrl& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void read();
    void handle(const QCborMap& request);
    void newPage(const QCborMap& request);
    void registerObject(const QCborMap& request);
    // On X11, the view's window goes into the program's window given.
    void embed(WId window);
    void intoHost();
    void send(const QCborMap& message);
    void end();

    int m_input;
    int m_output;
    QSocketNotifier* m_notifier;
    WebHelperFrames m_frames;
    EngineWebView* m_view;
    // A page may delete its object (QObject's deleteLater is a slot of every object).
    QHash<QString, QPointer<RelayObject>> m_objects;
    QWindow* m_host = nullptr;
    bool m_ending = false;
};

} // namespace cvd::gui
