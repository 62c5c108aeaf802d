/*
 * Finds what a message carries besides its text and hands it on: a link preview or geo point found
 * in the typed text, pasted pictures and files, and voice recordings. Previews and points share
 * the one m_attachment slot, which the bar shows and attachmentInputMedia() and
 * attachmentMessageMedia() turn into media objects. For a link, detectLink() sets m_pendingUrl and
 * starts the timer, onPreviewTimeout() asks the manager, and the webpage callbacks fill or empty
 * the slot. Pasted media and recordings bypass the slot and become upload tasks straight away.
 */
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/files/audiouploadtask.h"
#include "base/files/filesuploadtask.h"
#include "base/files/filetasksmanager.h"
#include "base/files/pixmapuploadtask.h"
#include "base/history/history.h"
#include "base/history/historycommandsendmessage.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvuseraction.h"
#include "base/objects/cvwebpagemedia.h"
#include "base/objects/videofileprobe.h"
#include "core/applog.h"
#include "core/geopoint.h"
#include "gui/history/localfiles.h"
#include "gui/history/messageinput.h"
#include "gui/history/voicerecorder.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/text/entityfinder.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textinput.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/tl.h"

#include <QCursor>
#include <QFutureWatcher>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>

namespace cvd::gui {

namespace {

// Unscaled; px() is applied where it is used.
constexpr int RecordRowHeight = 58;
// An exclusive bound: a recording of exactly 1000 ms is dropped, one of 1001 ms can be sent.
constexpr qint64 ShortestVoiceMs = 1000;

StyleFont barTextFont()
{
    return StyleFont(px(13), 0, 0);
}

StyleFont barTitleFont()
{
    return StyleFont(px(13), 0, 1);
}

// Group 1 captures the scheme and stays empty when the link has none. The rest needs a dot after
// the first name: "a.b/c" matches with an empty group 1, while "localhost" does not match. The
// pattern is built once, on the first call.
const QRegularExpression& linkShape()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^(?:([a-zA-Z]+):\/\/)?[^\s\/$.?#]+\.[^\s]+$)"));
    return pattern;
}

// The bytes of the first picture type the data offers of those pasted pictures may be.
QByteArray pastedPicture(const QMimeData& data)
{
    // The order is the preference: when both types are offered, PNG wins.
    for (const QString& type : {QStringLiteral("image/png"), QStringLiteral("image/jpeg")}) {
        if (data.hasFormat(type)) {
            return data.data(type);
        }
    }
    return {};
}

} // namespace

// Takes the first acceptable link in the text as the one to preview and returns whether there is
// one. Later links are not looked at.
bool MessageInput::detectLink()
{
    QString text = plainText();
    const TextEntities entities = findTextEntities(text, 3, false);
    for (const TextEntity& entity : entities) {
        if (entity.kind != TextEntity::Url) {
            continue;
        }
        QString link = text.mid(entity.offset, entity.length);
        const QRegularExpressionMatch match = linkShape().match(link);
        if (!match.hasMatch()) {
            continue;
        }
        // A bare "a.b/c" gets the http scheme in front. m_pendingUrl holds this completed form, so
        // the callbacks compare their url with it and not with the typed text.
        if (match.captured(1).isEmpty() && !link.startsWith(QLatin1String("http://")) &&
            !link.startsWith(QLatin1String("https://"))) {
            link.prepend(QLatin1String("http://"));
        }
        // Another scheme, such as ftp, is passed over and the search goes on with the next entity.
        if (!link.startsWith(QLatin1String("http"))) {
            continue;
        }
        // An unchanged link leaves the timer and any preview alone, so typing on after it neither
        // delays nor repeats the request.
        if (link != m_pendingUrl) {
            // Has to come before the assignment, because it cancels the old url and then clears
            // m_pendingUrl.
            cancelLinkPreview();
            m_pendingUrl = link;
            m_previewTimer->start();
        }
        return true;
    }
    // No acceptable link is left in the text, so the request and its preview go too.
    if (!m_pendingUrl.isEmpty()) {
        cancelLinkPreview();
    }
    return false;
}

void MessageInput::detectGeoPoint()
{
    const GeoPoint point = parseGeoPoint(plainText());
    // Both ranges include their ends: latitude 90 with longitude -180 is accepted, latitude 90.1
    // is not.
    if (point.latitude >= -90 && point.latitude <= 90 && point.longitude >= -180 && point.longitude <= 180) {
        m_attachment = ComposerAttachment{ComposerAttachment::Geo, 0, point.latitude, point.longitude};
        updateBar();
        updateButtons();
    } else if (m_attachment.kind == ComposerAttachment::Geo) {
        // A point the text no longer names is not sent.
        removeAttachment();
    }
}

void MessageInput::onPreviewTimeout()
{
    if (base::WebpagesManager* manager = webpages(); manager != nullptr && !m_pendingUrl.isEmpty()) {
        manager->loadByUrl(m_pendingUrl);
    }
}

void MessageInput::cancelLinkPreview()
{
    // The manager is told first, while m_pendingUrl still names the request to cancel.
    if (base::WebpagesManager* manager = webpages(); manager != nullptr && !m_pendingUrl.isEmpty()) {
        manager->cancelUrl(m_pendingUrl);
    }
    m_pendingUrl.clear();
    m_previewTimer->stop();
    // A geo point in the slot survives the cancelling of a link.
    if (m_attachment.kind == ComposerAttachment::LinkPreview) {
        removeAttachment();
    }
}

// Covers both stages of the wait: the timer still running, and the manager loading. Anything in
// the slot, even a page still pending, ends the wait.
bool MessageInput::isPreviewAwaited() const
{
    if (m_pendingUrl.isEmpty() || m_attachment.kind != ComposerAttachment::None) {
        return false;
    }
    const base::WebpagesManager* manager = webpages();
    return manager != nullptr && (m_previewTimer->isActive() || manager->isLoadingUrl(m_pendingUrl));
}

void MessageInput::removeAttachment()
{
    if (m_attachment.kind == ComposerAttachment::None) {
        return;
    }
    // The page is released before the slot is reset, since the reset loses its id.
    if (m_attachment.kind == ComposerAttachment::LinkPreview) {
        if (base::WebpagesManager* manager = webpages()) {
            manager->release(m_attachment.webpageId);
        }
    }
    m_attachment = ComposerAttachment();
    updateBar();
    updateButtons();
}

void MessageInput::takeWebpage(base::CVWebpageMedia* page)
{
    // A pending page is kept as well: the bar shows its url until onWebpageUpdated() brings the
    // same page again in another state. A page in any other state empties the slot.
    if (page->state() != base::CVWebpageMedia::Pending && page->state() != base::CVWebpageMedia::Loaded) {
        removeAttachment();
        return;
    }
    m_attachment =
        ComposerAttachment{ComposerAttachment::LinkPreview, page->id(), NoGeoCoordinate, NoGeoCoordinate};
    updateBar();
    updateButtons();
}

void MessageInput::onWebpageLoaded(const QString& url, base::CVWebpageMedia* page)
{
    // An answer for a link that has since been replaced or removed is ignored.
    if (url != m_pendingUrl || page == nullptr) {
        return;
    }
    takeWebpage(page);
}

void MessageInput::onWebpageLoadFailed(const QString& url)
{
    if (url != m_pendingUrl) {
        return;
    }
    // With the url forgotten, the next detectLink() that finds the same link counts it as new and
    // starts the timer again.
    m_pendingUrl.clear();
    removeAttachment();
}

void MessageInput::onWebpageUpdated(base::CVWebpageMedia* page)
{
    // Matched by page id, as an update carries no url.
    if (page == nullptr || m_attachment.kind != ComposerAttachment::LinkPreview ||
        page->id() != m_attachment.webpageId) {
        return;
    }
    takeWebpage(page);
}

void MessageInput::onPeerInfoUpdated(quint64 value)
{
    if (m_attachment.kind != ComposerAttachment::LinkPreview || model() == nullptr) {
        return;
    }
    const base::CVWebpageMedia* page = model()->webpage(m_attachment.webpageId);
    // The value is compared as a photo file id. A match means the preview's own picture is
    // concerned, so the bar is built again and can pick up the thumbnail.
    if (page != nullptr && page->hasImage() && page->image()->hasPhotoFile(qint64(value))) {
        updateBar();
    }
}

void MessageInput::attachmentBarContent()
{
    const RichTextOptions options;
    m_bar.titleColour = guiStyle().color(ColorSlot::Accent);
    if (m_attachment.kind == ComposerAttachment::Geo) {
        // Five decimals are shown, so 52.5 and 13.4 read "52.50000, 13.40000"; the attachment
        // keeps the full values.
        m_bar.title.setText(barTitleFont(), tr("Geo Location"), options);
        m_bar.text.setText(barTextFont(),
                           QStringLiteral("%0, %1")
                               .arg(m_attachment.latitude, 0, 'f', 5)
                               .arg(m_attachment.longitude, 0, 'f', 5),
                           options);
        return;
    }
    const base::CVWebpageMedia* page =
        model() != nullptr ? model()->webpage(m_attachment.webpageId) : nullptr;
    if (page == nullptr) {
        return;
    }
    if (page->state() == base::CVWebpageMedia::Loaded) {
        m_bar.title.setText(barTitleFont(), page->title(), options);
        m_bar.text.setText(barTextFont(), page->description(), options);
        if (page->hasImage()) {
            // The thumbnail is a square as high as the title and text lines together: two fonts 16
            // high give an edge of 32.
            const int edge = barTitleFont()->height + barTextFont()->height;
            const QSharedPointer<base::AbstractPhoto> photo = page->image()->photoForWidth(edge, true);
            // Until the photo is loaded the bar goes without a thumbnail; onPeerInfoUpdated()
            // refreshes it later.
            if (photo != nullptr && photo->ensureLoaded()) {
                m_bar.thumbnail = photo->pixmap(edge, edge, 0);
            }
        }
    } else if (page->state() == base::CVWebpageMedia::Pending) {
        m_bar.title.setText(barTitleFont(), tr("Getting Link Info..."), options);
        m_bar.text.setText(barTextFont(), page->url(), options);
    }
}

// Returns null without an attachment, whereas attachmentMessageMedia() returns an empty media
// object. A new attachment kind needs a branch in both.
tl::Ptr<tl::TLInputMedia> MessageInput::attachmentInputMedia() const
{
    if (m_attachment.kind == ComposerAttachment::LinkPreview) {
        auto media = tl::Ptr<tl::TL_inputMediaWebPage>::create();
        media->webPageId = m_attachment.webpageId;
        return media;
    }
    if (m_attachment.kind == ComposerAttachment::Geo) {
        auto point = tl::Ptr<tl::TL_inputGeoPoint>::create();
        point->latitude = m_attachment.latitude;
        point->longitude = m_attachment.longitude;
        auto media = tl::Ptr<tl::TL_inputMediaGeoPoint>::create();
        media->geoPoint = point;
        return media;
    }
    return nullptr;
}

tl::Ptr<tl::TLMessageMedia> MessageInput::attachmentMessageMedia() const
{
    if (m_attachment.kind == ComposerAttachment::LinkPreview) {
        // The page object carries the id alone; title, text and picture stay with the model's
        // page.
        auto page = tl::Ptr<tl::opengraph::TL_webPageEmpty>::create();
        page->id = m_attachment.webpageId;
        auto media = tl::Ptr<tl::TL_messageMediaWebPage>::create();
        media->webPage = page;
        return media;
    }
    if (m_attachment.kind == ComposerAttachment::Geo) {
        auto point = tl::Ptr<tl::TL_geoPoint>::create();
        point->latitude = m_attachment.latitude;
        point->longitude = m_attachment.longitude;
        auto media = tl::Ptr<tl::TL_messageMediaGeo>::create();
        media->geo = point;
        return media;
    }
    return tl::Ptr<tl::TL_messageMediaEmpty>::create();
}

void MessageInput::onMediaPasted(const QMimeData* mimeData)
{
    if (m_history == nullptr || mimeData == nullptr || context() == nullptr) {
        return;
    }
    const base::PeerId peer = m_history->peerId();
    // A picture is taken only as PNG or JPEG bytes and decoded as received pictures are, away from
    // this thread; never as the clipboard's image, which Qt decodes here from any format it reads.
    const QByteArray picture = pastedPicture(*mimeData);
    // hasImage() also catches a picture offered in neither type, so that it meets the format check
    // below and does not fall through to the urls.
    if (!picture.isEmpty() || mimeData->hasImage()) {
        // The format is read from the bytes themselves; the type the clipboard declared is not
        // relied on.
        const QByteArray format = base::AbstractPhoto::receivedFormat(picture);
        if (format != "png" && format != "jpeg") {
            log(nullptr, LogLevel::Warn, 0,
                "MessageInput::onMediaPasted() refused a picture of no PNG or JPEG bytes");
            return;
        }
        auto* decoding = new QFutureWatcher<QImage>(this);
        base::History* history = m_history;
        // Connected before setFuture(), so that a decode that finishes at once is not missed. The
        // history pointer is captured for comparison and never dereferenced, so it may outlive its
        // chat; the upload uses the copied peer.
        connect(decoding, &QFutureWatcherBase::finished, this, [this, decoding, history, peer] {
            decoding->deleteLater();
            const QImage image = decoding->result();
            // The picture is dropped if decoding failed or the composer has moved to another chat
            // meanwhile.
            if (image.isNull() || m_history != history || context() == nullptr) {
                return;
            }
            FileTasksManager::instance()->addTask(
                FileTaskPtr(new PixmapUploadTask(context(), peer, QPixmap::fromImage(image), 0)));
        });
        decoding->setFuture(base::decodePicture(picture));
        return;
    }
    if (mimeData->hasUrls()) {
        const QStringList paths = localRegularFiles(mimeData->urls());
        if (!paths.isEmpty()) {
            FileTasksManager::instance()->addTask(
                FileTaskPtr(new FilesUploadTask(context(), peer, paths, 0)));
        }
    }
}

void MessageInput::onButtonRecordingPressed()
{
    VoiceRecorder* recorder = VoiceRecorder::instance();
    if (recorder == nullptr || recorder->isRecording()) {
        return;
    }
    sendUserAction(base::CVUserAction::RecordAudio);
    recorder->startRecording();
    // Nothing is to be sent until a release over the composer says so.
    m_sendRecording = false;
}

void MessageInput::onRecordingStarted()
{
    // onRecordingStopped() undoes these steps; without it the text input would stay hidden.
    m_recordDot.animate(px(3), px(7), 600, true);
    m_input->hide();
    updateButtons();
    update();
}

void MessageInput::onButtonRecordingReleased()
{
    VoiceRecorder* recorder = VoiceRecorder::instance();
    if (recorder == nullptr || !recorder->isRecording()) {
        return;
    }
    sendUserAction(base::CVUserAction::Cancel);
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    // Top of the bottom row, which leaves out the bar above it. With a height of 100, px(58) equal
    // to 58, an input 30 high and padding 5, the row is max(58, 40) = 58 and rowTop 42: a release
    // at y 43 sends, at y 42 it discards.
    const int rowTop = height() - qMax(px(RecordRowHeight), m_input->height() + 2 * m_padding);
    // Set before stopRecording(), because onAudioRecordDataReady() reads it when the data arrives.
    m_sendRecording = rect().contains(cursor) && cursor.y() > rowTop;
    recorder->stopRecording(m_sendRecording);
}

void MessageInput::onRecordingStopped()
{
    m_recordDot.stop();
    m_input->show();
    updateButtons();
    update();
}

void MessageInput::onAudioRecordDataReady(const QByteArray& data, qint64 durationMs)
{
    if (m_sendRecording && m_history != nullptr && m_history->isInDialogs() && durationMs > ShortestVoiceMs &&
        context() != nullptr) {
        FileTasksManager::instance()->addTask(
            FileTaskPtr(new AudioUploadTask(context(), m_history->peerId(), data, durationMs)));
    }
    // Cleared whether or not an upload was made, so one release allows one voice message at most.
    m_sendRecording = false;
}

// Needs a chat to be set, as m_history is read at once. Declining does not drop the message: it is
// sent in parts, with its media, while the document takes the text alone.
void MessageInput::askToSendAsDocument(const QString& text, const tl::Ptr<tl::TLMessageMedia>& media,
                                       const tl::Ptr<tl::TLInputMedia>& inputMedia)
{
    auto* box = new MessageBox(tr("Do you want to send long message as document?"), MessageBox::YesNo, false);
    // The answer may come after the composer moved on: the chat is found again by its peer.
    const QPointer<base::Context> owner(context());
    const base::PeerId peer = m_history->peerId();
    // Gives null once the context is destroyed; the peer id is copied, so m_history may change
    // while the box is open.
    const auto history = [owner, peer]() -> base::History* {
        return owner != nullptr ? owner->model()->history(peer, false) : nullptr;
    };
    // The box is the receiver, so the answer works without the composer, and the copied text and
    // media live as long as the connections.
    connect(box, &MessageBox::confirmed, box,
            [history, text] { base::HistoryCommandSendMessage::sendAsDocument(history(), text); });
    connect(box, &MessageBox::canceled, box, [history, text, media, inputMedia] {
        base::HistoryCommandSendMessage::sendInParts(history(), text, media, inputMedia);
    });
    UiFacade::instance()->showDialog(box, OutsideClick::Ignored, OtherDialogs::Kept);
}

} // namespace cvd::gui
