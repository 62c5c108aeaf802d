#pragma once

#include "base/calls/desktopcapturesource.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/cvwidget.h"

#include <QModelIndex>

namespace cvd::gui {

class Label;
class ListView;
class ScreenCaptureSourcesDelegate;
class ScreenCaptureSourcesModel;

// The two grids of the chooser, "SCREENS" over "WINDOWS"; a click on a tile chooses its source.
class ScreenSharingDialogContent : public CVWidget
{
    Q_OBJECT

public:
    explicit ScreenSharingDialogContent(QWidget* parent);

    void setSources(const rtclib::DesktopCaptureSourceList& sources);
    void updateLayout(int width);
    // The tile of a kind's grid for the layout width: as wide as two fit, at least 180 px, as
    // high as the kind's tallest landscape picture (its first one when none is landscape).
    QSize tileSize(int width, const rtclib::DesktopCaptureSourceList& sources, int kind) const;

    ListView* screensView() const { return m_screensView; }
    ListView* windowsView() const { return m_windowsView; }

signals:
    void sourceSelected(cvd::rtclib::DesktopCaptureSourceId sourceId);

public slots:
    void onSourceClicked(const QModelIndex& index);

private:
    ScreenCaptureSourcesModel* m_screens;
    ScreenCaptureSourcesModel* m_windows;
    StyleFont m_font;
    ScreenCaptureSourcesDelegate* m_screensDelegate;
    ScreenCaptureSourcesDelegate* m_windowsDelegate;
    rtclib::DesktopCaptureSourceList m_sources;
    Label* m_screensLabel;
    Label* m_windowsLabel;
    ListView* m_screensView;
    ListView* m_windowsView;
};

} // namespace cvd::gui
