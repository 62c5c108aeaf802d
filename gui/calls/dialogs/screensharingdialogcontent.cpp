/*
 * Fills two grids, one above the other, from a single source list. Each grid has its own model,
 * delegate and view; setSources gives both models the same list and each shows its kind.
 * updateLayout then derives a tile size per kind, stacks labels and views and resizes the widget
 * to the total height. It reads the sources and the row counts, so it has to run again after
 * setSources.
 */
#include "gui/calls/dialogs/screensharingdialogcontent.h"

#include "gui/calls/dialogs/screencapturesourcesdelegate.h"
#include "gui/calls/dialogs/screencapturesourcesmodel.h"
#include "gui/widgets/label.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"

#include <algorithm>

namespace cvd::gui {

namespace {

// The empty text also becomes the accessible name, which the constructor then replaces.
void setUpView(ListView* view, QAbstractItemModel* model, ScreenCaptureSourcesDelegate* delegate,
               const QString& emptyText)
{
    view->setItemDelegate(delegate);
    view->setModel(model);
    view->setEmptyText(emptyText);
    view->setAccessibleName(emptyText);
    view->setFlow(QListView::LeftToRight);
    view->setWrapping(true);
    view->setResizeMode(QListView::Adjust);
    view->setSpacing(0);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setMouseTracking(true);
}

} // namespace

// Members are built in the order of their declaration: m_font has to stay declared ahead of the
// two delegates that take it.
ScreenSharingDialogContent::ScreenSharingDialogContent(QWidget* parent)
    : CVWidget(parent)
    , m_screens(new ScreenCaptureSourcesModel(this))
    , m_windows(new ScreenCaptureSourcesModel(this))
    , m_font(px(15), 0, 0)
    , m_screensDelegate(new ScreenCaptureSourcesDelegate(this, m_font))
    , m_windowsDelegate(new ScreenCaptureSourcesDelegate(this, m_font))
    , m_screensLabel(new Label(this, tr("SCREENS"), StyleFont(px(14), 0, 0)))
    , m_windowsLabel(new Label(this, tr("WINDOWS"), StyleFont(px(14), 0, 0)))
    , m_screensView(new ListView(this, ListView::HandCursor | ListView::BottomLine))
    , m_windowsView(new ListView(this, ListView::HandCursor))
{
    m_screensLabel->setColors(StyleColor(Qt::black), StyleColor());
    m_windowsLabel->setColors(StyleColor(Qt::black), StyleColor());
    setUpView(m_screensView, m_screens, m_screensDelegate, tr("No screens found"));
    setUpView(m_windowsView, m_windows, m_windowsDelegate, tr("No windows found"));
    // Has to follow setUpView, which would otherwise overwrite these names with the empty texts.
    m_screensView->setAccessibleName(tr("Screens"));
    m_windowsView->setAccessibleName(tr("Windows"));
    connect(m_screensView, &QAbstractItemView::clicked, this, &ScreenSharingDialogContent::onSourceClicked);
    connect(m_windowsView, &QAbstractItemView::clicked, this, &ScreenSharingDialogContent::onSourceClicked);
}

void ScreenSharingDialogContent::setSources(const rtclib::DesktopCaptureSourceList& sources)
{
    m_sources = sources;
    m_screens->setSources(m_sources, ScreenCaptureSourcesModel::Screens);
    m_windows->setSources(m_sources, ScreenCaptureSourcesModel::Windows);
}

void ScreenSharingDialogContent::onSourceClicked(const QModelIndex& index)
{
    // An index without an entry gives an invalid value, and then nothing is emitted.
    const QVariant value = index.data(ScreenCaptureSourcesModel::SourceIdRole);
    if (!value.isValid()) {
        return;
    }
    emit sourceSelected(value.value<rtclib::DesktopCaptureSourceId>());
}

QSize ScreenSharingDialogContent::tileSize(int width, const rtclib::DesktopCaptureSourceList& sources,
                                           int kind) const
{
    // Unscaled, a width of 800 gives tiles of 384, two to a row; a width of 360 would give 164 and
    // is raised to 180.
    const int w = std::max(px(180), width / 2 - px(16));
    int h = 0;
    if (sources) {
        for (const rtclib::DesktopCaptureSource& source : *sources) {
            // A picture without a size says nothing of the tile's shape.
            if (source.id.kind != kind || !ScreenCaptureSourcesModel::hasUsablePicture(source)) {
                continue;
            }
            // The picture's height when drawn as wide as the tile: 1920 x 1080 in a tile 384 wide
            // gives 216. The product is taken in 64 bits before the division.
            const int g = int(double(qint64(w) * source.thumbnailHeight) / source.thumbnailWidth);
            const bool landscape = quint32(source.thumbnailWidth) > source.thumbnailHeight;
            if (h == 0 || (landscape && g > h)) {
                h = g;
            }
        }
    }
    // With no usable picture h is 0 and the tile is no higher than its title band.
    return QSize(w, h + m_screensDelegate->titleBand());
}

void ScreenSharingDialogContent::updateLayout(int width)
{
    const QSize screenTile = tileSize(width, m_sources, ScreenCaptureSourcesModel::Screens);
    const QSize windowTile = tileSize(width, m_sources, ScreenCaptureSourcesModel::Windows);
    // The view places tiles by the grid size while the delegate answers with its own, so both get
    // the same value.
    m_screensView->setGridSize(screenTile);
    m_screensDelegate->setTileSize(screenTile);
    m_windowsView->setGridSize(windowTile);
    m_windowsDelegate->setTileSize(windowTile);
    const auto heightFor = [width](const QSize& tile, int rows) {
        // A width of 800 with tiles of 384 gives 2 columns, and 5 entries round up to (5 + 1) / 2
        // = 3 rows. The inner limit keeps a zero tile width from dividing, the outer one keeps a
        // column when the tile is wider than the view.
        const int columns = std::max(1, width / std::max(1, tile.width()));
        return tile.height() * ((rows + columns - 1) / columns);
    };
    const int labelHeight = m_screensLabel->sizeHint().height();
    m_screensLabel->setGeometry(0, 0, width, labelHeight);
    // An empty grid stays one tile high, which leaves room for its empty text.
    m_screensView->setGeometry(0, labelHeight + px(12), width,
                               std::max(heightFor(screenTile, m_screens->rowCount()), screenTile.height()));
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first free
    // one.
    m_windowsLabel->setGeometry(0, m_screensView->geometry().bottom() + 1 + px(24), width, labelHeight);
    m_windowsView->setGeometry(0, m_windowsLabel->geometry().bottom() + 1 + px(12), width,
                               std::max(heightFor(windowTile, m_windows->rowCount()), windowTile.height()));
    resize(width, m_windowsView->geometry().bottom() + 1 + px(12));
}

} // namespace cvd::gui
