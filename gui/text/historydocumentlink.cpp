/*
 * Maps a click on a document to one action by testing its transfer state first, then whether its
 * item can be played. Files that do not play, and videos clicked in the media overview, go through
 * openDownloadedFile, which checks the file before the desktop gets it. Saving and playing are
 * static and work without an item, so other links can share them. The item pointer is null after
 * detach; the instance methods reach the document through document(), which covers that.
 */
#include "gui/text/historydocumentlink.h"

#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/files/datacache.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvdocumentmediavideo.h"
#include "base/objects/downloadname.h"
#include "gui/history/receivedfilecheck.h"
#include "gui/screens/uifacade.h"
#include "gui/text/documentitem.h"
#include "gui/text/linkactions.h"
#include "mmedia/mediatrackbase.h"
#include "mmedia/player.h"
#include "platform/platforminit.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QPointer>
#include <QUrl>

namespace cvd::base {

namespace {

QString downloadedPath(const CVDocumentMedia* document)
{
    return document->context()->dataCache()->documentPath(document->id());
}

// The kind the sender's row names: a video document whose file plays nothing still looks like a
// video, and is checked as one.
int declaredKind(const CVDocumentMedia& document)
{
    // Other is the kind such a document reports, so its class has to tell that it was sent as a
    // video.
    if (document.kind() == CVDocumentMedia::Other && dynamic_cast<const CVDocumentMediaVideo*>(&document)) {
        return CVDocumentMedia::Video;
    }
    return document.kind();
}

} // namespace

void HistoryDocumentLink::onClick()
{
    CVDocumentMedia* document = this->document();
    if (document == nullptr) {
        return;
    }
    // The order matters: running transfers come first so that a click cancels them, and the later
    // branches can rely on the file having been downloaded.
    if (document->isDownloading()) {
        document->cancelDownload();
    } else if (document->isUploading()) {
        document->cancelUpload();
    } else if (!document->isDownloaded()) {
        document->context()->saveDocument(document, QString());
    } else if (document->isFailed()) {
        // Reached only with the file present; a failed document that is not downloaded is fetched
        // by the branch above.
        document->retryUpload();
    } else if (!m_item->isPlayable()) {
        openDownloadedFile(document);
    } else if (const QSharedPointer<mmedia::MediaTrackBase> track = m_item->playbackTrack();
               track && track->isValid()) {
        // Without a valid track the click does nothing.
        playTrack(document, track);
    }
}

// The track is used unchecked, so the caller must pass one that is not null; onClick also tests
// that it is valid.
void HistoryDocumentLink::playTrack(CVDocumentMedia* document,
                                    const QSharedPointer<mmedia::MediaTrackBase>& track)
{
    gui::UiFacade* facade = gui::UiFacade::instance();
    const bool shown = facade->isMediaPreviewVisible();
    mmedia::Player* player = mmedia::Player::instance();
    if (track->isVideo()) {
        // Sizes are reset when the track plays without the preview, or when the preview is open
        // and the track does not play.
        if (track->isPlaying() != shown) {
            track->setDisplaySize(QSize());
            player->setVideoScalingHint(QSize());
        }
        // From the shared-media overview a video opens in the desktop's player.
        if (facade->mediaOverviewKind() != base::SharedMediaType::Photos) {
            openDownloadedFile(document);
            return;
        }
    }
    if (track->isStopped()) {
        if (!track->isVideo()) {
            facade->showAudioPlayer(track);
        }
        player->play(track);
    } else if (track->isPlaying()) {
        // A video playing in its row goes on playing; only the preview's is paused.
        if (!track->isVideo() || shown) {
            player->pause();
        }
    } else if (track->isPaused()) {
        player->resume(0);
    }
}

bool HistoryDocumentLink::equals(const Link* other) const
{
    const auto* link = dynamic_cast<const HistoryDocumentLink*>(other);
    // Compares items, not documents; a detached link equals nothing.
    return link != nullptr && m_item != nullptr && link->m_item == m_item;
}

CVDocumentMedia* HistoryDocumentLink::document() const
{
    return m_item != nullptr ? m_item->document() : nullptr;
}

void HistoryDocumentLink::saveAs() const
{
    if (CVDocumentMedia* document = this->document()) {
        saveDocumentAs(document, safeDownloadName(document->fileName()));
    }
}

void HistoryDocumentLink::saveDocumentAs(CVDocumentMedia* document, const QString& proposedName)
{
    LinkActions* actions = LinkActions::current();
    // Without link actions there is nobody to ask, and nothing is saved.
    if (actions == nullptr) {
        return;
    }
    // The type comes from the name's extension alone, without reading a file. An unknown extension
    // gives the default type and so the filter for all files.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(proposedName, QMimeDatabase::MatchExtension);
    const QString filter = type.isDefault() ? tr("All files (*)") : type.filterString();
    // The dialog may outlive the document: it is looked up again by id when the answer comes.
    const QPointer<Context> context = document->context();
    const qint64 id = document->id();
    // The QPointer turns null if the context is destroyed while the dialog is open, so the
    // callback must test it first.
    actions->selectSaveFile(proposedName, filter, [context, id](const QString& path) {
        if (context == nullptr) {
            return;
        }
        // If the document is gone by then, the answer is dropped silently.
        if (CVDocumentMedia* document = context->model()->document(id)) {
            context->saveDocument(document, path);
        }
    });
}

void HistoryDocumentLink::openDownloadedFile(const CVDocumentMedia* document)
{
    const QString path = downloadedPath(document);
    // The declared kind is passed, not kind(), so that a video that plays nothing is still
    // compared with what its row shows.
    switch (gui::checkReceivedFile(path, declaredKind(*document))) {
    case gui::ReceivedFileVerdict::Open:
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        break;
    case gui::ReceivedFileVerdict::Runnable:
        // The folder is shown and the file itself is not started.
        platform::showInFolder(path);
        break;
    case gui::ReceivedFileVerdict::KindMismatch:
        if (ApiUi* ui = ApiUi::instance()) {
            ui->showErrorMessage(tr("This file is not the kind of file it was sent as and is not opened."),
                                 QString());
        }
        break;
    case gui::ReceivedFileVerdict::Missing:
        // No file at the path: nothing is opened and no message appears.
        break;
    }
}

} // namespace cvd::base
