#pragma once

#include "gui/text/link.h"

#include <QCoreApplication>
#include <QSharedPointer>
#include <QString>

namespace cvd::mmedia {
class MediaTrackBase;
}

namespace cvd::base {

class CVDocumentMedia;
class DocumentItem;

// The file of a document item. A click cancels a running download or upload, starts a missing
// download, retries a failed upload, plays, pauses or resumes a downloaded audio or video
// document, or opens any other downloaded file that is the kind its row shows; a program or script
// is shown in its folder instead of being run.
class HistoryDocumentLink : public Link
{
    Q_DECLARE_TR_FUNCTIONS(HistoryDocumentLink)

public:
    explicit HistoryDocumentLink(DocumentItem* item)
        : m_item(item)
    {}

    LinkKind kind() const override { return LinkKind::HistoryDocument; }
    void onClick() override;
    bool equals(const Link* other) const override;
    void detach() override { m_item = nullptr; }

    CVDocumentMedia* document() const;
    // Asks where to save the document, proposing its own file name made safe.
    void saveAs() const;

    // Asks where to save the document under the proposed name, with the filter of the name's type,
    // then has its context save it there.
    static void saveDocumentAs(CVDocumentMedia* document, const QString& proposedName);
    // Opens the downloaded file with the desktop after the check the menu's "Open" makes: shown in
    // its folder when opening it would run it, refused with a line when it is not the kind its row
    // shows.
    static void openDownloadedFile(const CVDocumentMedia* document);
    // Plays, pauses or resumes a downloaded audio or video document; audio shows the audio bar.
    static void playTrack(CVDocumentMedia* document, const QSharedPointer<mmedia::MediaTrackBase>& track);

private:
    DocumentItem* m_item;
};

} // namespace cvd::base
