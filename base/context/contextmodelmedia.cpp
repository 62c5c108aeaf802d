// The media registry: documents, voice messages, link previews and GIFs, with the re-keying of
// uploaded media.
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/files/datacache.h"
#include "base/objects/cvaudiomedia.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/cvwebpagemedia.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

// Takes the media out from under old and files it under new; false when there is nothing to move.
template <typename Media> bool rekey(QHash<qint64, Media*>& table, qint64 oldId, qint64 newId)
{
    if (oldId == newId || !table.contains(oldId)) {
        return false;
    }
    Media* media = table.take(oldId);
    media->setId(newId);
    // A media already filed under the new id would be lost from the table: it stays registered
    // under the id it was moved away from so the registry still deletes it.
    if (Media* other = table.value(newId); other != nullptr && other != media) {
        table.insert(oldId, other);
    }
    table.insert(newId, media);
    return true;
}

} // namespace

CVDocumentMedia* ContextModel::addDocument(const tl::Ptr<tl::TLDocument>& object)
{
    const auto* document = object ? object->asDocument() : nullptr;
    if (document == nullptr) {
        return nullptr;
    }
    const qint64 id = document->id.value;
    if (CVDocumentMedia* registered = m_documents.value(id)) {
        registered->updateFromTL(*document);
        if (registered->id() != id) {
            m_documents.remove(id);
            m_documents.insert(registered->id(), registered);
        }
        return registered;
    }
    CVDocumentMedia* media = CVDocumentMedia::create(*document, this);
    if (media != nullptr) {
        m_documents.insert(id, media);
    }
    return media;
}

CVAudioMedia* ContextModel::addAudio(const tl::Ptr<tl::TLAudio>& audio)
{
    if (!audio) {
        return nullptr;
    }
    CVAudioMedia*& registered = m_audios[audio->id.value];
    if (registered != nullptr) {
        registered->updateFromTL(*audio);
    } else {
        registered = new CVAudioMedia(*audio, this);
    }
    return registered;
}

CVWebpageMedia* ContextModel::addWebpage(const tl::Ptr<tl::opengraph::TLWebPage>& page, bool update)
{
    return page ? addWebpage(*page, update) : nullptr;
}

CVWebpageMedia* ContextModel::addWebpage(const tl::opengraph::TLWebPage& page, bool update)
{
    CVWebpageMedia*& registered = m_webpages[page.id.value];
    if (registered == nullptr) {
        registered = new CVWebpageMedia(page, this);
    } else if (update) {
        registered->updateFromTL(page);
    }
    return registered;
}

CVGiphyMedia* ContextModel::addGiphy(const tl::TL_messageMediaGiphy& gif)
{
    // Refilled rather than replaced: messages and tiles keep pointing at the filed object.
    CVGiphyMedia*& registered = m_giphies[gif.id.toQString()];
    if (registered != nullptr) {
        registered->updateFromTL(gif);
    } else {
        registered = new CVGiphyMedia(gif, this);
    }
    return registered;
}

bool ContextModel::rekeyAudio(qint64 oldId, qint64 newId)
{
    if (!rekey(m_audios, oldId, newId)) {
        return false;
    }
    m_context->dataCache()->updateCachedAudioId(oldId, newId);
    return true;
}

bool ContextModel::rekeyDocument(qint64 oldId, qint64 newId)
{
    if (!rekey(m_documents, oldId, newId)) {
        return false;
    }
    m_context->dataCache()->updateDocumentId(oldId, newId);
    return true;
}

void ContextModel::releaseWebpage(qint64 id)
{
    CVWebpageMedia* page = m_webpages.value(id);
    if (page == nullptr || m_mediaMessages.contains(page)) {
        return;
    }
    m_webpages.remove(id);
    delete page;
}

} // namespace cvd::base
