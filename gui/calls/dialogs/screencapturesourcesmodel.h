#pragma once

#include "base/calls/desktopcapturesource.h"

#include <QAbstractListModel>

namespace cvd::gui {

// The screens or the windows of the calls library's capture-source list, with their pictures.
class ScreenCaptureSourcesModel : public QAbstractListModel
{
public:
    enum Kind : int
    {
        Screens = 0,
        Windows = 1,
    };
    enum Role : int
    {
        SourceIdRole = Qt::UserRole,
        TitleRole,
        PixelsRole,
        BytesPerLineRole,
        WidthRole,
        HeightRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setSources(const rtclib::DesktopCaptureSourceList& sources, int kind);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Whether the entry's picture lies wholly inside its pixels: a positive size, rows of at least
    // four bytes a pixel, and every row there.
    static bool hasUsablePicture(const rtclib::DesktopCaptureSource& source);

private:
    const rtclib::DesktopCaptureSource* entry(int row) const;

    rtclib::DesktopCaptureSourceList m_sources;
    int m_kind = Screens;
    // The first window's entry, or the number of entries without one.
    int m_split = 0;
};

} // namespace cvd::gui
