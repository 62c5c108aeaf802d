#include "base/objects/cvdocumentmediaaudio.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/files/datacache.h"
#include "base/objects/downloadname.h"
#include "base/objects/videofileprobe.h"
#include "tl/generated/tl.h"

#include <QFileInfo>

namespace cvd::base {

CVDocumentMediaAudio::CVDocumentMediaAudio(ContextModel* model)
    : CVDocumentMedia(model)
{}

CVDocumentMediaAudio::~CVDocumentMediaAudio() = default;

void CVDocumentMediaAudio::updateFromTL(const tl::TL_document& document)
{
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
    if (!m_probe) {
        m_probe = std::make_unique<QFutureWatcher<qint64>>();
        QObject::connect(m_probe.get(), &QFutureWatcherBase::finished, m_probe.get(), [this] {
            if (m_duration == 0 && m_probe->future().resultCount() > 0) {
                m_duration = qint32(m_probe->result() / 1000);
                model()->updateMessagesOf(this, true);
            }
        });
    }
    m_probe->setFuture(probeFileDuration(path));
}

QString CVDocumentMediaAudio::typeName() const
{
    return fileName().isEmpty() ? tr("Audio document") : replaceHiddenCharacters(fileName());
}

} // namespace cvd::base
