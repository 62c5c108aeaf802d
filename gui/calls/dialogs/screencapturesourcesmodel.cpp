/*
 * Presents one kind of entry, screens or windows, out of a list that holds both. setSources finds
 * the index of the first window, and the row count and row lookup use that split to serve one side
 * of it. This relies on the list holding its screens ahead of its windows, because entries after
 * the split count as windows whatever their own kind.
 */
#include "gui/calls/dialogs/screencapturesourcesmodel.h"

#include <QByteArray>
#include <QCoreApplication>

namespace cvd::gui {

void ScreenCaptureSourcesModel::setSources(const rtclib::DesktopCaptureSourceList& sources, int kind)
{
    // List, kind and split change together inside the reset, so views drop their old indexes.
    beginResetModel();
    m_sources = sources;
    m_kind = kind;
    m_split = 0;
    const int count = m_sources ? int(m_sources->size()) : 0;
    // Kinds 0, 0, 1, 1, 1 give a split of 2: two screen rows and three window rows. Without a
    // window the split is the list's size and the window side is empty.
    while (m_split < count && (*m_sources)[size_t(m_split)].id.kind != 1) {
        ++m_split;
    }
    endResetModel();
}

int ScreenCaptureSourcesModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_sources) {
        return 0;
    }
    return m_kind == Screens ? m_split : int(m_sources->size()) - m_split;
}

const rtclib::DesktopCaptureSource* ScreenCaptureSourcesModel::entry(int row) const
{
    if (row < 0 || row >= rowCount()) {
        return nullptr;
    }
    // With a split of 2, window row 1 is entry 3. The pointer reaches into the list and is good
    // only until the sources are replaced.
    return &(*m_sources)[size_t(m_kind == Screens ? row : m_split + row)];
}

bool ScreenCaptureSourcesModel::hasUsablePicture(const rtclib::DesktopCaptureSource& source)
{
    // Widened to 64 bits so that four bytes a pixel can't overflow for a large width.
    if (source.thumbnail == nullptr || source.thumbnailWidth <= 0 || source.thumbnailHeight == 0 ||
        quint64(source.thumbnailBytesPerLine) < quint64(source.thumbnailWidth) * 4) {
        return false;
    }
    const quint64 needed = quint64(source.thumbnailBytesPerLine) * source.thumbnailHeight;
    const auto* first = source.pixels.data();
    // The picture's rows must lie inside the pixels it points into.
    return source.thumbnail >= first && quint64(source.thumbnail - first) + needed <= source.pixels.size();
}

QVariant ScreenCaptureSourcesModel::data(const QModelIndex& index, int role) const
{
    const rtclib::DesktopCaptureSource* source = index.isValid() ? entry(index.row()) : nullptr;
    if (source == nullptr) {
        return {};
    }
    const bool usable = hasUsablePicture(*source);
    switch (role) {
    case SourceIdRole:
        return QVariant::fromValue(source->id);
    case TitleRole:
    case Qt::AccessibleTextRole:
        return source->id.kind == 1
                   ? QString::fromStdString(source->title)
                   : QCoreApplication::translate("cvd::gui::ScreenCaptureSourcesModel", "Screen %1")
                         .arg(source->id.screenIndex + 1);
    case PixelsRole:
        // The byte array refers to the source's pixels without copying them, so a caller has to
        // finish with it before the sources are replaced.
        return usable ? QByteArray::fromRawData(reinterpret_cast<const char*>(source->thumbnail),
                                                qsizetype(source->thumbnailBytesPerLine) *
                                                    qsizetype(source->thumbnailHeight))
                      : QByteArray();
    case BytesPerLineRole:
        return usable ? int(source->thumbnailBytesPerLine) : 0;
    case WidthRole:
        return usable ? source->thumbnailWidth : 0;
    case HeightRole:
        return usable ? int(source->thumbnailHeight) : 0;
    default:
        return {};
    }
}

} // namespace cvd::gui
