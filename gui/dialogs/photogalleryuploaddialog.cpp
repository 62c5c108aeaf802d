/*
 * Loads a list of picture files into tiles and sends those that are left to a peer. The first
 * layout starts a chain in which a finished task stores its result and then asks for the next
 * path, so files are taken in list order. A loaded photo is kept three times under one id: as
 * media object, as the reader that gets sent, and in the collection that feeds the gallery, so a
 * removal has to clear all three. The count of finished files, failed ones included, decides when
 * loading ends and sending becomes possible.
 */
#include "gui/dialogs/photogalleryuploaddialog.h"

#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/files/filereader.h"
#include "base/files/filetasksmanager.h"
#include "base/files/photogalleryuploadtask.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvphotomediacollection.h"
#include "gui/style/dialogstyle.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/progressbar.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/scrollarea.h"
#include "gui/widgets/tiles/photogallery.h"
#include "tl/generated/tl.h"

#include <QFileInfo>
#include <QScrollBar>

namespace cvd::gui {

namespace {

// Unscaled; each use passes it through px().
constexpr int Spacing = 16;

// Borrows the dialog's tr() so that the text is translated in that class's context.
QString selectedTitle(int count)
{
    return PhotoGalleryUploadDialog::tr("%0 images selected")
        .replace(QLatin1String("%0"), QString::number(count));
}

} // namespace

// The progress range ends at 1 or more, so an empty path list does not give a bar of zero length.
// The initializers run in the header's order, which must keep m_total ahead of m_progress and
// m_scrollArea ahead of m_gallery.
PhotoGalleryUploadDialog::PhotoGalleryUploadDialog(const QStringList& paths, const base::PeerId& peer)
    : ContextDialog(tr("Send"), tr("Cancel"), makeDialogStyle(guiStyle(), 320, 160, 30, 30))
    , m_peer(peer)
    , m_total(int(paths.size()))
    , m_pending(paths)
    , m_collection(std::make_unique<base::CVPhotoMediaCollection>())
    , m_group(new Checkbox(this, tr("Group photos"), StyleFont(px(14), 0, 0), px(16)))
    , m_compress(new Checkbox(this, tr("Compress photos"), StyleFont(px(14), 0, 0), px(16)))
    , m_caption(new LineInput(this, tr("Caption"), 0, StyleFont(px(14), 0, 0), StyleFont(px(11), 0, 0), 0,
                              LineInput::AnyText))
    , m_scrollArea(new ScrollArea(this))
    , m_gallery(new PhotoGallery(m_scrollArea))
    , m_progress(new ProgressBar(this, 0.0f, float(qMax(m_total, 1)), px(3)))
{
    for (Checkbox* box : {m_group, m_compress}) {
        box->setCheckable(true);
        box->setChecked(true);
    }
    // Grouping starts checked, and the toggled handler is connected only below, so the state it
    // would set is set by hand here.
    m_compress->hide();
    setFocusProxy(m_caption);
    m_scrollArea->setWidget(m_gallery);
    m_gallery->setMaxRowHeight(px(180));
    m_gallery->setFrameWidth(px(3));
    m_gallery->setTileSpacing(0);
    // No tile can be closed while files still load; fileDone() turns the buttons on after the last
    // one.
    m_gallery->setCloseButtonMode(TileLayout::NoCloseButton);
    m_collection->subscribe(m_gallery);
    connect(m_gallery, &TileLayoutWidget::itemClosed, this, &PhotoGalleryUploadDialog::removePhoto);
    // Compression is a choice only for photos sent one by one. Showing or hiding the box changes
    // bottomHeight(), hence the new layout.
    connect(m_group, &Checkbox::toggled, this, [this](bool grouped) {
        m_compress->setVisible(!grouped);
        relayout();
    });
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &PhotoGalleryUploadDialog::onPhotosScroll);
}

PhotoGalleryUploadDialog::~PhotoGalleryUploadDialog()
{
    // The collection must drop its subscriber before the gallery, a child of the scroll area, is
    // deleted with it. Left to the base class, the widgets would be deleted only after the media
    // members are gone.
    m_collection->unsubscribe(m_gallery);
    // The gallery's tiles read the media this dialog owns: they go first.
    delete m_scrollArea;
}

void PhotoGalleryUploadDialog::onShown()
{
    setTitle(selectedTitle(m_total));
}

// Takes one path off the queue and hands it to the file tasks. An empty queue or a lost context
// ends the chain.
void PhotoGalleryUploadDialog::processNextFile()
{
    if (m_pending.isEmpty() || context() == nullptr) {
        return;
    }
    const QString path = m_pending.takeFirst();
    FileTasksManager::instance()->addTask(FileTaskPtr(new PhotoGalleryUploadTask(
        context(), this, path, [this](const QSharedPointer<net::FileReader>& reader, const QString& file) {
            if (reader) {
                addPhoto(reader);
            } else {
                fileFailed(file);
            }
            // Asked for only after this result is stored, and after a failure too, so one bad file
            // does not stop the rest.
            processNextFile();
        })));
}

// A missing reader, a schema that is no TL_photo or a lost context counts as a failed file. Either
// way the call ends in fileDone() once, which keeps m_done in step with the tasks.
void PhotoGalleryUploadDialog::addPhoto(const QSharedPointer<net::FileReader>& reader)
{
    const tl::Ptr<tl::TLPhoto> schema = reader ? reader->photo() : nullptr;
    const auto* photo = schema ? dynamic_cast<const tl::TL_photo*>(schema.get()) : nullptr;
    if (photo == nullptr || context() == nullptr) {
        fileFailed(reader ? reader->path() : QString());
        return;
    }
    auto media = std::make_unique<base::CVPhotoMedia>(*photo, context()->model());
    // Rows get lower as tiles are added, counted before this one: at scale 1 the first photo gives
    // 110, the fourth 80, and from the sixth on it stays at 60.
    m_gallery->setRowHeight(qMax(px(110) - px(10) * m_gallery->count(), px(60)));
    const qint64 id = media->id();
    // The collection keeps working with a raw pointer, which stays good when the unique_ptr moves
    // into m_media below. The reader must be in its map before fileDone(), which reads the loaded
    // count and the accept state.
    m_collection->append(media.get());
    m_readers.insert(id, reader);
    m_media[id] = std::move(media);
    fileDone();
}

void PhotoGalleryUploadDialog::fileFailed(const QString& path)
{
    m_failed.append(QFileInfo(path).fileName());
    fileDone();
}

// Counts a finished file, loaded or not. With four files of which the second failed, the third
// sets the bar to 3 while the title says 2/4.
void PhotoGalleryUploadDialog::fileDone()
{
    ++m_done;
    if (isLoading()) {
        m_progress->setValue(float(m_done));
        setTitle(tr("%0/%1 images loaded...")
                     .replace(QLatin1String("%0"), QString::number(loadedCount()))
                     .replace(QLatin1String("%1"), QString::number(m_total)));
    } else {
        m_progress->hide();
        m_gallery->setCloseButtonMode(TileLayout::CloseOnHovered);
        setTitle(selectedTitle(m_collection->count()));
        // A file that is no photo is left out, and the user hears which.
        if (!m_failed.isEmpty()) {
            if (base::ApiUi* ui = base::ApiUi::instance()) {
                ui->showMessage(tr("These files are no photos and are left out: %0")
                                    .replace(QLatin1String("%0"), m_failed.join(QStringLiteral(", "))),
                                QString());
            }
        }
    }
    updateAcceptButton();
    relayout();
}

// Only the tiles' close buttons lead here, so loading is over; m_total and m_done stay as they are
// and isLoading() remains false.
void PhotoGalleryUploadDialog::removePhoto(qint64 id)
{
    m_readers.remove(id);
    // The gallery hears of it from the collection and deletes the tile.
    m_collection->removePhoto(id);
    m_gallery->update();
    // Last of the three, since the collection and the tile refer to this object until they have
    // let go of it.
    m_media.erase(id);
    setTitle(selectedTitle(m_collection->count()));
    updateAcceptButton();
    relayout();
}

bool PhotoGalleryUploadDialog::validate()
{
    // Every file prepared or given up, and something left to send.
    return !isLoading() && !m_readers.isEmpty();
}

bool PhotoGalleryUploadDialog::apply()
{
    base::Context* owner = context();
    if (owner == nullptr || !validate()) {
        return true;
    }
    // In the order the tiles show.
    QList<QSharedPointer<net::FileReader>> readers;
    // The collection gives the order; m_readers is a map sorted by id and would send the photos in
    // a different one.
    for (const base::CVPhotoMedia* photo : m_collection->photos()) {
        if (const QSharedPointer<net::FileReader> reader = m_readers.value(photo->id())) {
            // Every reader gets the same caption text, whether the photos go out grouped or
            // singly.
            reader->setCaption(m_caption->text(), m_compress->isChecked());
            readers.append(reader);
        }
    }
    if (m_group->isChecked()) {
        owner->sendPhotoGalleries(m_peer, readers);
    } else {
        owner->sendUploads(m_peer, readers);
    }
    return true;
}

// The space kept below the tiles. It follows the queue rather than isLoading(): once the last path
// is taken the input controls get their room, though validate() still refuses to send until that
// task ends.
int PhotoGalleryUploadDialog::bottomHeight() const
{
    if (!m_pending.isEmpty()) {
        return m_progress->height();
    }
    const int compress = m_compress->isVisible() ? m_compress->sizeHint().height() + px(Spacing) : 0;
    return compress + m_group->sizeHint().height() + m_caption->sizeHint().height() + 2 * px(Spacing);
}

int PhotoGalleryUploadDialog::contentWidth() const
{
    return qMax(px(420), dialogStyle().width);
}

int PhotoGalleryUploadDialog::contentHeight() const
{
    const int gallery = isLoading() ? m_gallery->contentHeight() : m_gallery->height();
    return gallery + bottomHeight();
}

void PhotoGalleryUploadDialog::layoutContent()
{
    const int w = width();
    const int h = height();
    const bool ready = m_pending.isEmpty();
    m_caption->setVisible(ready);
    m_group->setVisible(ready);
    if (!ready) {
        m_progress->setGeometry(0, 0, w, m_progress->height());
    } else {
        // Stacked upwards from the lower edge: compress box if shown, group box, caption.
        // bottomHeight() counts one more spacing than is used up here, and that one becomes the
        // gap between tiles and caption.
        int bottom = h;
        if (m_compress->isVisible()) {
            bottom -= m_compress->sizeHint().height();
            m_compress->setGeometry(0, bottom, w, m_compress->sizeHint().height());
            bottom -= px(Spacing);
        }
        bottom -= m_group->sizeHint().height();
        m_group->setGeometry(0, bottom, w, m_group->sizeHint().height());
        bottom -= px(Spacing) + m_caption->sizeHint().height();
        m_caption->setGeometry(0, bottom, w, m_caption->sizeHint().height());
    }
    const int top = m_progress->height();
    m_scrollArea->setGeometry(0, top, w, qMax(0, h - top - bottomHeight()));
    // Must follow the scroll area's geometry, as the viewport takes its width from it.
    m_gallery->setAvailableWidth(m_scrollArea->viewport()->width(), true);
    // The first files are queued as the dialog is first laid out.
    if (loadedCount() == 0 && !m_pending.isEmpty() && m_done == 0) {
        processNextFile();
    }
}

// The scroll value is the top of the viewport in gallery coordinates: a viewport 300 high scrolled
// to 150 makes the rows from 150 to 449 visible.
void PhotoGalleryUploadDialog::onPhotosScroll(int value)
{
    m_gallery->setVisibleRect(m_scrollArea->viewport()->rect().translated(0, value));
}

} // namespace cvd::gui
