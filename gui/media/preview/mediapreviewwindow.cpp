#include "gui/media/preview/mediapreviewwindow.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/historiesmanager.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvsender.h"
#include "base/objects/photolocal.h"
#include "core/datetimeutils.h"
#include "gui/history/items/historymedia.h"
#include "gui/history/items/historymediafactory.h"
#include "gui/history/items/mediatrack.h"
#include "gui/media/preview/previewwindowaccessible.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"
#include "mmedia/player.h"

#include <QAccessible>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace cvd::gui {

namespace {

// Older media are asked for once the shown one is this close to the oldest known.
constexpr int LoadMoreDistance = 5;
constexpr int MinimumSide = 100;
constexpr int GifFrameMs = 40;
constexpr int IdleMs = 1000;

// The first index of the value's place in the ascending ids, -1 when absent.
int rankOf(const QMap<qint32, qint32>& ids, qint32 id)
{
    int rank = 0;
    for (auto it = ids.constBegin(); it != ids.constEnd(); ++it, ++rank) {
        if (it.key() == id) {
            return rank;
        }
    }
    return -1;
}

int galleryCount(const base::HistoryMessage* message)
{
    return message != nullptr ? int(message->galleryPhotos().size()) : 0;
}

} // namespace

MediaPreviewWindow::MediaPreviewWindow()
    : ContextMember(nullptr)
    , m_close(IconSlot::PreviewClose, [this] { update(); })
    , m_previous(IconSlot::PreviewPrevious, [this] { update(); })
    , m_next(IconSlot::PreviewNext, [this] { update(); })
    , m_loadedBytes(easeLinear, [this] { update(); })
    , m_spinner(easeLinear, [this] { update(); })
    , m_slide(easeOutCubicSqrt, [this] { layoutControls(); })
{
    setWindowFlags(Qt::Tool | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint |
                   Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
    // Before the name: while a reader listens, naming the window already makes its interface.
    PreviewWindowAccessible::install();
    setAccessibleName(tr("Media preview"));
    setFocusPolicy(Qt::StrongFocus);
    hide();
    winId();
    setWindowState(Qt::WindowFullScreen);

    m_sender = new TextButton(this, QString(), 1, guiStyle().color(ColorSlot::LightGreyText),
                              guiStyle().color(ColorSlot::LightGreyText), guiStyle().font(FontSlot::Bold));
    m_sender->setHoverColor(guiStyle().color(ColorSlot::LightGreyText));
    m_date = new TextButton(this, QString(), 1, guiStyle().color(ColorSlot::LightGreyText),
                            guiStyle().color(ColorSlot::LightGreyText), guiStyle().font(FontSlot::Profile));
    m_date->setHoverColor(guiStyle().color(ColorSlot::LightGreyText));
    m_date->setActive(false);
    connect(m_sender, &AbstractButton::clicked, this, &MediaPreviewWindow::onButtonSenderClicked);

    m_frameTimer.setInterval(GifFrameMs);
    connect(&m_frameTimer, &QTimer::timeout, this, [this] { update(m_mediaRect); });
    m_idleTimer.setInterval(IdleMs);
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &MediaPreviewWindow::onMouseUnmovedTimeout);
    connect(&m_frameProbe, &QFutureWatcherBase::finished, this, &MediaPreviewWindow::onVideoFrameRead);
}

MediaPreviewWindow::~MediaPreviewWindow()
{
    stopPlayback();
    subscribe(context(), false);
    if (m_menu != nullptr) {
        delete m_menu.data();
    }
}

void MediaPreviewWindow::subscribe(base::Context* context, bool on)
{
    if (context == nullptr) {
        return;
    }
    if (base::HistoriesManager* manager = context->historiesManager()) {
        if (on) {
            manager->addSubscriber(this);
        } else {
            manager->removeSubscriber(this);
        }
    }
}

void MediaPreviewWindow::open(base::SharedMediaType type, base::CVMediaData* media, base::HistoryItem* item,
                              int galleryIndex)
{
    if ((type != base::SharedMediaType::Photos && type != base::SharedMediaType::Gifs) || media == nullptr) {
        return;
    }
    setContext(media->context());
    m_mediaType = type;
    if (item != nullptr && item->isMessage()) {
        m_history = item->history();
        showItem(static_cast<base::HistoryMessage*>(item)->id(), galleryIndex);
    } else {
        m_history = nullptr;
        showItem(-1, -1);
        if (type == base::SharedMediaType::Gifs) {
            if (auto* giphy = dynamic_cast<base::CVGiphyMedia*>(media)) {
                m_small = giphy->thumbnail();
            }
            if (m_small) {
                m_small->ensureLoaded();
            }
        } else if (auto* photo = dynamic_cast<base::CVPhotoMedia*>(media)) {
            m_photoMedia = photo;
            m_small = photo->smallestPhoto(false);
            if (m_small) {
                m_small->ensureLoaded();
            }
            m_large = photo->largestPhoto(false);
            if (!m_large) {
                m_large = photo->largestPhoto(true);
            }
            if (m_large) {
                m_loadedBytes.setValue(m_large->loadedBytes());
                m_large->ensureLoaded();
            }
        }
    }
    if (!isVisible()) {
        placeOnScreen();
    }
    adjustContentSize();
    if (isPersistentHistory()) {
        m_position = -1;
        updateTitle(0);
    } else {
        setTitle(QString());
        m_position = -1;
    }
    if (!isVisible()) {
        show();
        activateWindow();
        setFocus(Qt::OtherFocusReason);
    }
}

void MediaPreviewWindow::placeOnScreen()
{
    QScreen* target = UiFacade::instance()->screen();
    if (target == nullptr) {
        target = QGuiApplication::primaryScreen();
    }
    if (target == nullptr) {
        return;
    }
    if (QWindow* handle = windowHandle()) {
        handle->setScreen(target);
    }
    if (geometry() != target->geometry()) {
        setGeometry(target->geometry());
    }
}

void MediaPreviewWindow::closePreview()
{
    reset();
    update();
    close();
}

bool MediaPreviewWindow::isPersistentHistory() const
{
    return m_history != nullptr && m_history->context() != nullptr && !m_history->context()->isTemporary();
}

base::HistoryMessage* MediaPreviewWindow::messageById(qint32 id) const
{
    if (!isPersistentHistory() || id == -1) {
        return nullptr;
    }
    base::HistoryMessage* message = m_history->context()->model()->message({m_history->peerId(), id});
    return message != nullptr && message->hasMedia() ? message : nullptr;
}

void MediaPreviewWindow::stopGif()
{
    m_frameTimer.stop();
    if (m_gifItem) {
        m_gifItem->stop();
    }
}

void MediaPreviewWindow::reset()
{
    m_focusedButton = -1;
    stopPlayback();
    m_track.reset();
    m_documentItem.reset();
    m_gifItem.reset();
    m_large.reset();
    m_small.reset();
    m_loadedBytes.stop();
    m_spinner.stop();
    m_slide.setValue(0);
    m_scaled = QPixmap();
    m_mediaType = base::SharedMediaType::Photos;
    m_photoMedia = nullptr;
    m_history = nullptr;
    m_messageId = -1;
    m_position = -1;
    m_galleryIndex = -1;
    setTitle(QString());
    m_frameImage = QImage();
    m_frameSerial = -1;
    m_frameUnavailable = false;
    m_probedPath.clear();
    m_hoveredLink.reset();
    m_pressedOnMedia = false;
    m_frameIsLocal = false;
    m_controls.reset();
    m_mediaRect = QRect();
    m_photoRect = QRect();
    m_close.pressed = m_previous.pressed = m_next.pressed = false;
}

void MediaPreviewWindow::setPhoto(base::CVPhotoMedia* photo)
{
    m_photoMedia = photo;
    if (photo == nullptr) {
        return;
    }
    m_small = photo->smallestPhoto(false);
    m_large = photo->largestPhoto(false);
    if (m_small) {
        m_small->ensureLoaded();
    }
    if (m_large) {
        m_loadedBytes.setValue(m_large->loadedBytes());
        m_large->ensureLoaded();
    }
    // The photos paged past let go of their pixels once the budget is spent.
    base::AbstractPhoto::checkMemory();
}

void MediaPreviewWindow::showItem(qint32 messageId, int galleryIndex)
{
    const base::HistoryMessage* shown = messageById(messageId);
    // The document shown again, as when a page of older media comes, goes on as it is.
    const bool keepDocument = m_documentItem && shown != nullptr && messageId == m_messageId &&
                              m_documentItem->media() == dynamic_cast<base::CVMediaData*>(shown->media());
    if (!keepDocument) {
        m_loadedBytes.stop();
        m_spinner.stop();
        m_spinner.setValue(0);
        m_slide.stop();
        stopPlayback();
        m_track.reset();
        m_documentItem.reset();
        m_gifItem.reset();
        m_photoMedia = nullptr;
        m_large.reset();
        m_small.reset();
        m_scaled = QPixmap();
        m_controls.reset();
        m_frameIsLocal = false;
        m_frameImage = QImage();
        m_frameSerial = -1;
        m_frameUnavailable = false;
        m_probedPath.clear();
        m_hoveredLink.reset();
    }

    if (isPersistentHistory() && messageId != -1) {
        base::HistoryMessage* message = messageById(messageId);
        if (message != nullptr) {
            const QList<base::CVPhotoMedia*>& gallery = message->galleryPhotos();
            if (keepDocument) {
                // Its item, track, frame and bar stay.
            } else if (!gallery.isEmpty()) {
                m_galleryIndex = qBound(0, galleryIndex, int(gallery.size()) - 1);
                setPhoto(gallery.at(m_galleryIndex));
            } else if (auto* photo = dynamic_cast<base::CVPhotoMedia*>(message->media())) {
                m_galleryIndex = -1;
                setPhoto(photo);
            } else if (auto* giphy = dynamic_cast<base::CVGiphyMedia*>(message->media())) {
                m_galleryIndex = -1;
                m_gifItem = createHistoryMedia(*message);
                if (m_gifItem) {
                    m_gifItem->setParent(message);
                }
                m_small = giphy->thumbnail();
                if (m_small) {
                    m_small->ensureLoaded();
                }
                if (!giphy->isDownloaded()) {
                    giphy->download(QString());
                }
            } else if (auto* document = dynamic_cast<base::CVDocumentMedia*>(message->media())) {
                m_galleryIndex = -1;
                if (std::unique_ptr<HistoryMedia> item = createHistoryMedia(*message);
                    item && item->type() == MediaDocument) {
                    m_documentItem = std::move(item);
                    m_documentItem->setParent(message);
                }
                if (m_documentItem && document->kind() == base::CVDocumentMedia::Video) {
                    loadVideoFrame(document);
                    if (isAnimatedVideo() && !document->isDownloaded()) {
                        context()->saveDocument(document, QString());
                    }
                }
            }
            m_messageId = messageId;
            const base::SharedMediaType list = m_mediaType;
            const bool inGallery = !gallery.isEmpty();
            m_previous.visible =
                !(m_history->isMediaComplete(list) && messageId == m_history->oldestMediaId(list) &&
                  (!inGallery || m_galleryIndex <= 0));
            m_next.visible = messageId != m_history->newestMediaId(list) ||
                             (inGallery && m_galleryIndex < int(gallery.size()) - 1);
            base::CVSender* sender = message->sender();
            m_sender->setText(sender != nullptr ? sender->displayName() : QStringLiteral("Unknown"));
            m_date->setText(formatDateTime(QDateTime::fromSecsSinceEpoch(message->date()),
                                           QStringLiteral("dd.MM.yy 'at' hh:mm:ss")));
        }
    } else {
        m_sender->setText(QString());
        m_date->setText(QString());
        m_previous.visible = false;
        m_next.visible = false;
    }
    layoutControls();
    update();
}

void MediaPreviewWindow::setTitle(const QString& title)
{
    m_title = title;
    // A screen reader reads the painted position title as the window's description.
    setAccessibleDescription(title);
}

void MediaPreviewWindow::updateTitle(int delta)
{
    if (!isPersistentHistory()) {
        setTitle(QString());
        m_position = -1;
        return;
    }
    const base::SharedMediaType list = m_mediaType;
    const int count = int(m_history->mediaCount(list));
    if (m_position >= 0 && delta != 0) {
        // The last place is count - 1: the title never reads past the count.
        m_position = qBound(0, m_position + delta, qMax(count - 1, 0));
    } else if (const int rank = rankOf(m_history->mediaSlot(list), m_messageId); rank >= 0) {
        m_position = rank;
    }
    const QString number = QString::number(m_position + 1);
    const QString total = QString::number(count);
    const bool video = isVideoShown();
    QString format = video       ? tr(" (Video %0 of %1)")
                     : m_gifItem ? tr("Giphy GIF %0 of %1")
                                 : tr("Photo %0 of %1");
    format.replace(QLatin1String("%0"), number).replace(QLatin1String("%1"), total);
    // The name goes in after the numbers, so that a "%1" of its own stays as it is.
    setTitle(video ? shownDocument()->typeName() + format : format);
    if (m_position <= LoadMoreDistance && context() != nullptr) {
        if (base::HistoriesManager* manager = context()->historiesManager()) {
            manager->loadMedia(m_history, list);
        }
    }
    update();
}

void MediaPreviewWindow::showNext()
{
    base::HistoryMessage* message = messageById(m_messageId);
    if (message == nullptr) {
        return;
    }
    if (m_galleryIndex >= 0 && m_galleryIndex < galleryCount(message) - 1) {
        showItem(m_messageId, m_galleryIndex + 1);
        return;
    }
    const qint32 next = m_history->nextMediaId(m_mediaType, m_messageId);
    base::HistoryMessage* target = next > 0 ? messageById(next) : nullptr;
    if (target == nullptr) {
        return;
    }
    // Showing the next item stops the shown video or GIF.
    showItem(next, galleryCount(target) > 0 ? 0 : -1);
    updateTitle(1);
}

void MediaPreviewWindow::showPrevious()
{
    base::HistoryMessage* message = messageById(m_messageId);
    if (message == nullptr) {
        return;
    }
    if (m_galleryIndex > 0) {
        showItem(m_messageId, m_galleryIndex - 1);
        return;
    }
    const qint32 previous = m_history->previousMediaId(m_mediaType, m_messageId);
    base::HistoryMessage* target = previous > 0 ? messageById(previous) : nullptr;
    if (target == nullptr) {
        return;
    }
    const int count = galleryCount(target);
    showItem(previous, count > 0 ? count - 1 : -1);
    updateTitle(-1);
}

void MediaPreviewWindow::onContextCleared()
{
    closePreview();
}

void MediaPreviewWindow::onContextChanged(base::Context* old)
{
    subscribe(old, false);
    subscribe(context(), true);
    reset();
}

void MediaPreviewWindow::onPeerInfoUpdated(quint64 key)
{
    const auto matches = [key](const QSharedPointer<base::AbstractPhoto>& photo) {
        return photo && quint64(photo->location().fileId) == key;
    };
    if (matches(m_large) || matches(m_small)) {
        adjustContentSize();
    }
}

void MediaPreviewWindow::onHistoryCleared(base::History* history)
{
    if (history == m_history && isVisible()) {
        closePreview();
    }
}

void MediaPreviewWindow::onMediaLoaded(base::History* history, base::SharedMediaType type)
{
    if (history == nullptr || history != m_history || type != m_mediaType) {
        return;
    }
    showItem(m_messageId, m_galleryIndex);
    updateTitle(0);
}

ContextMenu* MediaPreviewWindow::contextMenu() const
{
    return m_menu;
}

void MediaPreviewWindow::popupMenuDestroyed()
{
    // Only the current menu is connected; it is half destroyed, so the pointer is cleared unread.
    m_menu.clear();
}

void MediaPreviewWindow::saveAs()
{
    if (context() != nullptr && m_large) {
        context()->savePhoto(m_large, QString());
    }
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void MediaPreviewWindow::setAsProfilePhoto()
{
    if (m_photoMedia != nullptr && context() != nullptr) {
        context()->apiWrapper()->editProfilePhoto(m_photoMedia->toTLInputPhoto());
    }
}

void MediaPreviewWindow::onButtonSenderClicked()
{
    base::HistoryMessage* message = messageById(m_messageId);
    base::CVSender* sender = message != nullptr ? message->sender() : nullptr;
    base::CVPeerData* peer = sender != nullptr ? sender->asPeer() : nullptr;
    if (peer == nullptr) {
        return;
    }
    closePreview();
    UiFacade::instance()->showPeerInfo(peer, false);
}

void MediaPreviewWindow::showContextMenu(const QPoint& globalPos)
{
    if (m_menu != nullptr) {
        disconnect(m_menu, &QObject::destroyed, this, &MediaPreviewWindow::popupMenuDestroyed);
        m_menu->deleteLater();
        m_menu = nullptr;
    }
    auto* menu = new ContextMenu(190, StyleColor(Qt::white), StyleColor(Qt::black),
                                 guiStyle().font(FontSlot::Body), true);
    m_menu = menu;
    connect(menu, &QObject::destroyed, this, &MediaPreviewWindow::popupMenuDestroyed);
    connect(menu->addAction(tr("Save Image As..")), &QAction::toggled, this, &MediaPreviewWindow::saveAs,
            Qt::QueuedConnection);
    connect(menu->addAction(tr("Set As Profile Photo..")), &QAction::toggled, this,
            &MediaPreviewWindow::setAsProfilePhoto, Qt::QueuedConnection);
    ContextMenu::popup(menu, globalPos);
}

void MediaPreviewWindow::layoutControls()
{
    const int w = width();
    const int h = height();
    const int s = qMin(w / 10, h / 10);
    const int a = m_slide.value();
    m_close.rect = QRect(w - s + a, 0, s, s);
    m_previous.rect = QRect(-a, s, s, h - 2 * s);
    m_next.rect = QRect(w - s + a, s, s, h - 2 * s);
    m_sender->move(px(12), (h - 1) - px(10) - m_sender->height() + a);
    m_date->move(m_sender->x() + m_sender->width() - 1 + px(10), m_sender->y());
    adjustContentSize();
}

void MediaPreviewWindow::adjustContentSize()
{
    const int w = width();
    const int h = height();
    const QSize area(m_next.rect.left() - m_previous.rect.right(),
                     h - m_close.rect.height() - m_next.rect.width());
    const int minimum = px(MinimumSide);
    base::CVDocumentMedia* document = shownDocument();
    if (!m_gifItem && document == nullptr) {
        if (!m_large) {
            return;
        }
        QSize size(qMax(m_large->width(), minimum), qMax(m_large->height(), minimum));
        if (w < size.width() || h < size.height()) {
            size = size.scaled(area, Qt::KeepAspectRatio);
        }
        m_photoRect = QRect(QPoint(0, 0), size);
        m_photoRect.moveCenter(rect().center());
        QSharedPointer<base::AbstractPhoto> source;
        if (m_large->ensureLoaded()) {
            source = m_large;
        } else if (m_small && m_small->ensureLoaded()) {
            source = m_small;
        }
        // Fitted here: the photo's square renderings are cropped, and the preview shows it whole.
        const QSize fitted =
            QSize(qMax(m_large->width(), 1), qMax(m_large->height(), 1)).scaled(size, Qt::KeepAspectRatio);
        m_scaled = source ? source->pixmap(fitted.width(), fitted.height(), 0) : QPixmap();
        // A received photo is decoded away: the small one, when already decoded, stands in.
        if (source == m_large && m_large->isDecoding() && m_small && m_small->ensureLoaded()) {
            const QPixmap small = m_small->pixmap(fitted.width(), fitted.height(), 0);
            if (!m_small->isDecoding()) {
                m_scaled = small;
            }
        }
        update();
        return;
    }
    QSize size(0, 0);
    if (m_small) {
        size = QSize(qMax(m_small->width(), minimum), qMax(m_small->height(), minimum));
    } else if (document != nullptr) {
        size = cardSize(*document);
    } else if (!m_frameImage.isNull()) {
        size = QSize(qMax(m_frameImage.width(), minimum), qMax(m_frameImage.height(), minimum));
    }
    // A still read from the file is the video's own size: it fills the window unless too wide.
    const bool fitVideo = m_small && document != nullptr && !isAnimatedVideo() && m_frameIsLocal;
    if (fitVideo || size.width() > area.width() || size.height() > area.height()) {
        const QSize whole = size.scaled(w, h, Qt::KeepAspectRatio);
        size = whole.width() < 2 * w / 3 ? whole : size.scaled(area, Qt::KeepAspectRatio);
    }
    m_mediaRect = QRect(QPoint(0, 0), size);
    m_mediaRect.moveCenter(rect().center());
    if (m_small && document != nullptr) {
        placeControls();
    }
    update();
}

void MediaPreviewWindow::resizeEvent(QResizeEvent*)
{
    layoutControls();
}

void MediaPreviewWindow::loadGifFrame()
{
    auto* giphy = m_gifItem != nullptr ? dynamic_cast<base::CVGiphyMedia*>(m_gifItem->media()) : nullptr;
    if (giphy == nullptr || !giphy->isDownloaded()) {
        return;
    }
    // The first frame the GIF's download decoded off the GUI thread.
    m_small = giphy->preview();
    // Without it, nothing more can be shown; later paints do not look again.
    m_frameUnavailable = !m_small;
}

void MediaPreviewWindow::paintPhoto(QPainter& painter)
{
    painter.drawPixmap(
        m_photoRect.x() + (m_photoRect.width() - m_scaled.deviceIndependentSize().toSize().width()) / 2,
        m_photoRect.y() + (m_photoRect.height() - m_scaled.deviceIndependentSize().toSize().height()) / 2,
        m_scaled);
    if (!m_large) {
        return;
    }
    if (!m_large->isLoading() && m_loadedBytes.value() == m_large->loadedBytes()) {
        m_spinner.stop();
        return;
    }
    if (m_loadedBytes.target() != m_large->loadedBytes()) {
        m_loadedBytes.animate(m_loadedBytes.value(), m_large->loadedBytes(), 200);
    }
    QRect ring(0, 0, px(80), px(80));
    ring.moveCenter(m_photoRect.center());
    const int total = m_large->totalBytes();
    float progress = total == 0 ? 0.2f : float(m_loadedBytes.value()) / float(total);
    if (progress <= 0.05f) {
        progress = 0.05f;
    }
    paintProgressRing(painter, ring, StyleColor(248, 248, 248, 255), StyleColor(0, 0, 0, 64), progress,
                      float(m_spinner.value()) * 3.0f, px(5));
    if (m_spinner.isFinished()) {
        m_spinner.animate(0, 120, 4000, true);
    }
}

void MediaPreviewWindow::paintGif(QPainter& painter)
{
    auto* giphy = dynamic_cast<base::CVGiphyMedia*>(m_gifItem->media());
    if (giphy == nullptr) {
        return;
    }
    if (!m_small && giphy->isDownloaded()) {
        if (!m_frameUnavailable) {
            loadGifFrame();
            adjustContentSize();
        }
        return;
    }
    const QSharedPointer<mmedia::MediaTrack> track =
        giphy->isDownloaded() ? m_gifItem->mediaTrack() : nullptr;
    const QImage frame =
        track && (track->isPlaying() || track->isPaused()) ? track->currentFrame() : QImage();
    if (!frame.isNull()) {
        if (m_frameImage.size() != m_mediaRect.size()) {
            m_frameImage = QImage(m_mediaRect.size(), QImage::Format_ARGB32_Premultiplied);
        }
        m_frameImage.fill(Qt::transparent);
        QPainter into(&m_frameImage);
        into.setRenderHint(QPainter::SmoothPixmapTransform);
        into.drawImage(m_frameImage.rect(), frame);
        into.end();
        painter.drawImage(m_mediaRect.topLeft(), m_frameImage);
        return;
    }
    if (m_small && m_small->ensureLoaded()) {
        painter.drawPixmap(m_mediaRect.topLeft(),
                           m_small->pixmap(m_mediaRect.width(), m_mediaRect.height(), 0));
    }
    if (track && track->isValid()) {
        // GIFs start by themselves.
        track->setDisplaySize(QSize());
        mmedia::Player::instance()->play(track);
        m_frameTimer.start();
    }
}

void MediaPreviewWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), QColor(16, 16, 16, 192));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (m_gifItem) {
        paintGif(painter);
    } else if (base::CVDocumentMedia* document = shownDocument()) {
        if (!m_small) {
            paintDocumentCard(painter, *document);
        } else if (isVideoShown()) {
            paintVideo(painter, *document);
        }
    } else if (!m_scaled.isNull()) {
        paintPhoto(painter);
    }
    if (!m_title.isEmpty()) {
        const StyleFont& font = guiStyle().font(FontSlot::Profile);
        painter.setFont(font->font);
        painter.setPen(guiStyle().color(ColorSlot::SecondaryText).color());
        painter.drawText(m_sender->x(), m_sender->y() - px(6), m_title);
    }
    m_close.paint(&painter);
    m_previous.paint(&painter);
    m_next.paint(&painter);
    if (const int focused = focusedButton(); focused >= 0 && hasFocus()) {
        painter.setPen(QPen(QColor(255, 255, 255, 160), px(1)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(button(focused).rect.adjusted(0, 0, -1, -1));
    }
}

void MediaPreviewWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    m_close.updateHover(pos);
    m_previous.updateHover(pos);
    m_next.updateHover(pos);
    const bool active = m_close.active || m_previous.active || m_next.active;
    if (!active) {
        m_hoveredLink =
            m_documentItem && m_mediaRect.contains(pos) ? m_documentItem->link() : base::LinkPtr();
    }
    if (isVideoShown()) {
        slideBack();
        m_idleTimer.stop();
    }
    const Qt::CursorShape shape = active || m_hoveredLink ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (cursor().shape() != shape) {
        setCursor(shape);
    }
    m_controls.mouseMove(pos);
    update(m_controls.rect());
}

void MediaPreviewWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_close.rect.contains(pos)) {
        m_close.pressed = true;
    } else if (m_previous.visible && m_previous.rect.contains(pos)) {
        m_previous.pressed = true;
    } else if (m_next.visible && m_next.rect.contains(pos)) {
        m_next.pressed = true;
    } else if (m_hoveredLink && m_mediaRect.contains(pos) && !isOnControlBar(pos)) {
        if (event->button() == Qt::LeftButton) {
            m_pressedOnMedia = true;
        }
    } else if (event->button() == Qt::RightButton && m_photoRect.contains(pos) && !m_gifItem &&
               !m_documentItem) {
        showContextMenu(event->globalPosition().toPoint());
    }
    if (isVideoTrackShown() && isOnControlBar(pos)) {
        m_controls.mousePress(pos);
        update();
    }
}

void MediaPreviewWindow::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    m_close.updateHover(pos);
    m_previous.updateHover(pos);
    m_next.updateHover(pos);
    if (m_close.pressed) {
        if (m_close.hovered) {
            closePreview();
        }
    } else if (m_previous.hovered && m_previous.pressed) {
        showPrevious();
    } else if (m_next.hovered && m_next.pressed) {
        showNext();
    } else if (!isOnControlBar(pos)) {
        if (m_hoveredLink && m_mediaRect.contains(pos)) {
            if (isVideoShown()) {
                m_idleTimer.stop();
                slideBack();
            }
            mmedia::Player* player = mmedia::Player::instance();
            if (event->button() == Qt::LeftButton) {
                if (m_pressedOnMedia) {
                    // Plays, pauses or downloads the document.
                    const base::LinkPtr link = m_hoveredLink;
                    link->onClick();
                    // The paint keeps repainting while the download or the playback it began runs.
                    update();
                    if (const QSharedPointer<mmedia::MediaTrackBase> current = player->currentTrack();
                        current && current->isVideo()) {
                        m_controls.applyVolume();
                    }
                }
            } else if (event->button() == Qt::RightButton && isVideoShown()) {
                stopPlayback();
            }
        } else if (event->button() == Qt::LeftButton && !m_previous.active && !m_next.active) {
            // A click on the dimmed area, the photo, the GIF or a hidden strip closes the window.
            closePreview();
        }
    }
    if (isVideoTrackShown()) {
        m_controls.mouseRelease();
        update();
    }
    m_pressedOnMedia = false;
    m_close.pressed = m_previous.pressed = m_next.pressed = false;
}

void MediaPreviewWindow::leaveEvent(QEvent*)
{
    m_close.release();
    m_previous.release();
    m_next.release();
}

const PreviewButton& MediaPreviewWindow::button(int index) const
{
    return index == 0 ? m_close : (index == 1 ? m_previous : m_next);
}

int MediaPreviewWindow::focusedButton() const
{
    return m_focusedButton >= 0 && button(m_focusedButton).visible ? m_focusedButton : -1;
}

void MediaPreviewWindow::setFocusedButton(int index)
{
    m_focusedButton = index;
    update();
    if (index < 0 || !QAccessible::isActive()) {
        return;
    }
    // The painted buttons are the window interface's last three children.
    if (QAccessibleInterface* window = QAccessible::queryAccessibleInterface(this)) {
        if (QAccessibleInterface* shown = window->child(window->childCount() - 3 + index)) {
            QAccessibleEvent focused(shown, QAccessible::Focus);
            QAccessible::updateAccessibility(&focused);
        }
    }
}

void MediaPreviewWindow::pressButton(int index)
{
    if (index < 0 || index > 2 || !button(index).visible) {
        return;
    }
    if (index == 0) {
        closePreview();
    } else if (index == 1) {
        showPrevious();
    } else {
        showNext();
    }
}

bool MediaPreviewWindow::focusNextPrevChild(bool next)
{
    // One ring: the shown painted buttons on the window's own focus, then the sender and the date.
    QList<QWidget*> widgets;
    QList<int> buttons;
    for (int i = 0; i < 3; ++i) {
        if (button(i).visible) {
            widgets.append(this);
            buttons.append(i);
        }
    }
    for (QWidget* child : {static_cast<QWidget*>(m_sender), static_cast<QWidget*>(m_date)}) {
        if (child->isVisibleTo(this) && (child->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            widgets.append(child);
            buttons.append(-1);
        }
    }
    if (widgets.isEmpty()) {
        return false;
    }
    const QWidget* current = focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        if (widgets.at(i) == current && (current != this || buttons.at(i) == focusedButton())) {
            at = i;
        }
    }
    const qsizetype count = widgets.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    widgets.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    setFocusedButton(buttons.at(to));
    return true;
}

void MediaPreviewWindow::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void MediaPreviewWindow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && focusedButton() >= 0) {
        pressButton(focusedButton());
        return;
    }
    switch (key) {
    case Qt::Key_Escape:
        closePreview();
        break;
    case Qt::Key_Left:
        showPrevious();
        break;
    case Qt::Key_Right:
        showNext();
        break;
    default:
        event->ignore();
        break;
    }
}

} // namespace cvd::gui
