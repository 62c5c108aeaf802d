/*
 * Keeps the length of an audio document, where 0 stands for unknown. The sender's attribute is
 * taken first; while the length is still 0, a file already on disk is probed, both on an update
 * and when a download ends. The probe answers later through onDurationRead(), which refreshes the
 * messages.
 */
#include "base/objects/cvdocumentmediaaudio.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/files/datacache.h"
#include "base/objects/downloadname.h"
#include "tl/generated/tl.h"

#include <QFileInfo>

namespace cvd::base {

CVDocumentMediaAudio::CVDocumentMediaAudio(ContextModel* model)
    : CVDocumentMedia(model)
    , m_probe([this](qint32 seconds) { onDurationRead(seconds); })
{}

CVDocumentMediaAudio::~CVDocumentMediaAudio() = default;

void CVDocumentMediaAudio::updateFromTL(const tl::TL_document& document)
{
    // The base goes first: it sets the id under which readDurationFromFile() looks for the file.
    CVDocumentMedia::updateFromTL(document);
    for (const auto& attribute : document.attributes) {
        if (const auto* audio = attribute->asDocumentAttributeAudio()) {
            m_duration = audio->duration.value;
        }
    }
    if (m_duration == 0) {
        readDurationFromFile();
    }
}

// CVFileMedia records the file's path before it calls this, so the lookup by id finds the new
// download.
void CVDocumentMediaAudio::onLoaded()
{
    if (m_duration == 0) {
        readDurationFromFile();
    }
}

void CVDocumentMediaAudio::readDurationFromFile()
{
    const DataCache* cache = context() ? context()->dataCache() : nullptr;
    const QString path = cache ? cache->documentPath(id()) : QString();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return;
    }
    m_probe.readFile(path);
}

void CVDocumentMediaAudio::onDurationRead(qint32 seconds)
{
    // An update may have brought a duration while the probe ran; that one stays. With 185 already
    // set, a probed 184 is dropped.
    if (m_duration == 0) {
        m_duration = seconds;
        model()->updateMessagesOf(this, true);
    }
}

QString CVDocumentMediaAudio::typeName() const
{
    return fileName().isEmpty() ? tr("Audio document") : replaceHiddenCharacters(fileName());
}

} // namespace cvd::base
