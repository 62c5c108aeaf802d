/*
 * Turns a received document into the media object a chat shows, and back into the forms that are
 * sent. create() picks the subclass from the attributes and the MIME type, then hands the document
 * to the virtual updateFromTL(), which can run again when a later document arrives for the same
 * media. The id set there is also the key to the file on disk: CVFileMedia records a finished
 * download under it in the data cache, and localPath() and localData() ask the cache with the same
 * id.
 */
#include "base/objects/cvdocumentmedia.h"

#include "base/context/context.h"
#include "base/files/datacache.h"
#include "base/objects/cvdocumentmediaaudio.h"
#include "base/objects/cvdocumentmediaimage.h"
#include "base/objects/cvdocumentmediaother.h"
#include "base/objects/cvdocumentmediavideo.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/downloadname.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

// A null type, or one that is none of the four meeting types, counts as File.
qint32 documentTypeFromTL(const tl::Ptr<tl::TLDocumentType>& type)
{
    if (type && type->asDocumentTypeMeetingKPI()) {
        return CVDocumentMedia::MeetingKpi;
    }
    if (type && type->asDocumentTypeMeetingReport()) {
        return CVDocumentMedia::MeetingReport;
    }
    if (type && type->asDocumentTypeMeetingPresentation()) {
        return CVDocumentMedia::MeetingPresentation;
    }
    if (type && type->asDocumentTypeMeetingMinutes()) {
        return CVDocumentMedia::MeetingMinutes;
    }
    return CVDocumentMedia::File;
}

// The reverse of documentTypeFromTL(): a value outside the four meeting types goes out as a plain
// file. MeetingMinutes is 0, so a zeroed value would be sent as minutes; the member has to start
// as File.
tl::Ptr<tl::TLDocumentType> documentTypeToTL(qint32 type)
{
    switch (type) {
    case CVDocumentMedia::MeetingMinutes:
        return tl::Ptr<tl::TL_documentTypeMeetingMinutes>::create();
    case CVDocumentMedia::MeetingPresentation:
        return tl::Ptr<tl::TL_documentTypeMeetingPresentation>::create();
    case CVDocumentMedia::MeetingReport:
        return tl::Ptr<tl::TL_documentTypeMeetingReport>::create();
    case CVDocumentMedia::MeetingKpi:
        return tl::Ptr<tl::TL_documentTypeMeetingKPI>::create();
    default:
        return tl::Ptr<tl::TL_documentTypeFile>::create();
    }
}

} // namespace

CVDocumentMedia::CVDocumentMedia(ContextModel* model)
    : CVFileMedia(model)
{}

CVDocumentMedia* CVDocumentMedia::create(const tl::TL_document& document, ContextModel* model)
{
    const QString mime = document.mimeType.toQString();
    // The attributes tell what plays, whatever kind the registered type names ("video/x-msvideo" of
    // a song); without them the type does.
    bool videoAttribute = false;
    bool audioAttribute = false;
    for (const auto& attribute : document.attributes) {
        videoAttribute = videoAttribute || attribute->asDocumentAttributeVideo() != nullptr;
        audioAttribute = audioAttribute || attribute->asDocumentAttributeAudio() != nullptr;
    }
    CVDocumentMedia* media = nullptr;
    // Video is tested first, so a document carrying both attributes becomes a video.
    if (videoAttribute) {
        media = new CVDocumentMediaVideo(model);
    } else if (audioAttribute) {
        media = new CVDocumentMediaAudio(model);
    } else if (mime.startsWith(QLatin1String("video"), Qt::CaseInsensitive) ||
               mime == QLatin1String("image/gif")) {
        // GIFs have to be caught before the "image" prefix test below: "image/gif" ends here as a
        // video, while "image/png" goes on and becomes a picture.
        media = new CVDocumentMediaVideo(model);
    } else if (mime.startsWith(QLatin1String("image"), Qt::CaseInsensitive)) {
        media = new CVDocumentMediaImage(model);
    } else if (mime.startsWith(QLatin1String("audio"), Qt::CaseInsensitive) ||
               mime == QLatin1String("application/ogg")) {
        // "application/ogg" does not start with "audio", so it needs its own test to get here.
        media = new CVDocumentMediaAudio(model);
    } else {
        media = new CVDocumentMediaOther(model);
    }
    // Called after construction, not from the constructor, so that the virtual call reaches the
    // subclass and its duration and size are filled in too.
    media->updateFromTL(document);
    return media;
}

void CVDocumentMedia::updateFromTL(const tl::TL_document& document)
{
    setId(document.id.value);
    setMimeType(document.mimeType.toQString());
    setAccessHash(document.accessHash.value);
    setDate(document.date.value);
    setDcId(document.dcId.value);
    setSize(document.size.value);
    m_documentType = documentTypeFromTL(document.doctype);
    for (const auto& attribute : document.attributes) {
        if (const auto* name = attribute->asDocumentAttributeFilename()) {
            m_fileName = name->fileName.toQString();
        } else if (attribute->asDocumentAttributeAnimated()) {
            m_animated = true;
        } else if (const auto* preview = attribute->asDocumentAttributeTextPreview()) {
            m_textPreview = preview->text.toQString();
        }
    }
    // A thumbnail that has loaded survives later updates; one that is missing or not loaded yet is
    // taken anew from the document.
    if (!m_thumbnail || !m_thumbnail->isLoaded()) {
        m_thumbnail = CVPhotoMedia::photoFromTLSize(document.thumb).photo;
    }
}

tl::Ptr<tl::TLInputMedia> CVDocumentMedia::toTLInputMedia() const
{
    auto media = tl::Ptr<tl::TL_inputMediaDocument>::create();
    media->id = id();
    media->accessHash = accessHash();
    return media;
}

// Builds a document from the stored fields, with the file name as its one possible attribute and
// an empty thumbnail. Duration, animation and text preview are not written, so create() on the
// result goes by the MIME type: "audio/mpeg" gives an audio document again.
tl::Ptr<tl::TLMessageMedia> CVDocumentMedia::toTLMessageMedia() const
{
    auto document = tl::Ptr<tl::TL_document>::create();
    document->id = id();
    document->accessHash = accessHash();
    document->date = date();
    document->mimeType = mimeType();
    document->size = size();
    auto thumb = tl::Ptr<tl::TL_photoSizeEmpty>::create();
    thumb->type = "full";
    document->thumb = thumb;
    document->dcId = dcId();
    if (!m_fileName.isEmpty()) {
        auto name = tl::Ptr<tl::TL_documentAttributeFilename>::create();
        name->fileName = m_fileName;
        document->attributes.append(name);
    }
    document->doctype = documentTypeToTL(m_documentType);
    auto media = tl::Ptr<tl::TL_messageMediaDocument>::create();
    media->document = document;
    return media;
}

// A path given by the caller is used as it stands; the sender's file name plays a part only when
// the path is empty.
void CVDocumentMedia::download(const QString& path)
{
    if (!path.isEmpty()) {
        CVFileMedia::download(path);
        return;
    }
    // The sender's name is made safe before it names a file in the download folder.
    CVFileMedia::download(downloadTargetPath(downloadsFolder(), m_fileName));
}

bool CVDocumentMedia::hasPhotoFile(qint64 fileId) const
{
    // Without a thumbnail there is no match, whatever the id.
    return m_thumbnail && m_thumbnail->location().fileId == fileId;
}

QByteArray CVDocumentMedia::localData() const
{
    return context()->dataCache()->readDocument(id());
}

QString CVDocumentMedia::localPath() const
{
    return context()->dataCache()->documentPath(id());
}

QString CVDocumentMedia::typeName() const
{
    // The name is the sender's choice, so it passes through replaceHiddenCharacters() before it is
    // shown.
    return m_fileName.isEmpty() ? tr("Document") : replaceHiddenCharacters(m_fileName);
}

} // namespace cvd::base
