#pragma once

#include "base/objects/cvfilemedia.h"
#include "tl/core/tlptr.h"

#include <QCoreApplication>

namespace tl {
class TL_document;
}

namespace cvd::base {

// A file sent in a chat that is no photo, voice message or GIF; made as one of four kinds by its
// video or audio attribute, else its MIME type, so the chat can show a picture, a playable video or audio
// file, or a file row.
class CVDocumentMedia : public CVFileMedia
{
    Q_DECLARE_TR_FUNCTIONS(CVDocumentMedia)

public:
    enum Kind
    {
        Other = 0,
        Image = 1,
        Audio = 2,
        Video = 3,
    };

    enum DocumentType
    {
        MeetingMinutes = 0,
        MeetingPresentation = 1,
        MeetingReport = 2,
        MeetingKpi = 3,
        File = 4,
    };

    // The class a video or audio attribute asks for, else the MIME type, filled from the document.
    static CVDocumentMedia* create(const tl::TL_document& document, ContextModel* model);

    tl::Ptr<tl::TLInputMedia> toTLInputMedia() const override;
    tl::Ptr<tl::TLMessageMedia> toTLMessageMedia() const override;
    // With an empty path: a free name in the download folder, or the cache when none is free.
    void download(const QString& path) override;
    bool hasPhotoFile(qint64 fileId) const override;
    QByteArray localData() const override;
    QString localPath() const override;
    QSharedPointer<AbstractPhoto> thumbnail() const override { return m_thumbnail; }

    virtual int kind() const = 0;
    // Attributes missing from a later document keep what an earlier one set.
    virtual void updateFromTL(const tl::TL_document& document);
    virtual QString typeName() const;

    const QString& fileName() const { return m_fileName; }
    const QString& textPreview() const { return m_textPreview; }
    bool isAnimated() const { return m_animated; }
    qint32 documentType() const { return m_documentType; }

protected:
    explicit CVDocumentMedia(ContextModel* model);

    void setThumbnail(const QSharedPointer<AbstractPhoto>& thumbnail) { m_thumbnail = thumbnail; }

private:
    qint32 m_documentType = File;
    QString m_fileName;
    QSharedPointer<AbstractPhoto> m_thumbnail;
    bool m_animated = false;
    QString m_textPreview;
};

} // namespace cvd::base
