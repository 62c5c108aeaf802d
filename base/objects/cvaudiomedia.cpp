/*
 * Moves a voice message between its TL form, the audio cache and the message views. The server's
 * fields arrive through updateFromTL(); a finished download enters onLoaded(), which fills the
 * cache and, if no duration is known, hands the bytes to the probe. The probe's answer comes back
 * in onDurationRead(), which redraws the messages concerned.
 */
#include "base/objects/cvaudiomedia.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/files/datacache.h"
#include "tl/generated/tl.h"

namespace cvd::base {

CVAudioMedia::CVAudioMedia(const tl::TLAudio& audio, ContextModel* model)
    : CVFileMedia(model)
    , m_probe([this](qint32 seconds) { onDurationRead(seconds); })
{
    updateFromTL(audio);
}

// m_probe is the last member declared and so the first destroyed, before the m_duration that its
// callback writes.
CVAudioMedia::~CVAudioMedia() = default;

void CVAudioMedia::updateFromTL(const tl::TLAudio& audio)
{
    setId(audio.id.value);
    setAccessHash(audio.accessHash.value);
    // Raw bytes: a string without value reads as an empty type instead of throwing.
    setMimeType(QString::fromUtf8(audio.mimeType.bytes()));
    setDate(audio.date.value);
    m_duration = audio.duration.value;
    setDcId(audio.dcId.value);
    setSize(audio.size.value);
}

void CVAudioMedia::downloadAutomatically()
{
    if (m_automaticDownloadStarted || isFailed() || isDownloading() || isDownloaded()) {
        return;
    }
    // Set before the call, so a repaint that happens during download() already finds the flag.
    m_automaticDownloadStarted = true;
    download(QString());
}

tl::Ptr<tl::TLInputMedia> CVAudioMedia::toTLInputMedia() const
{
    auto media = tl::Ptr<tl::TL_inputMediaAudio>::create();
    media->id = id();
    media->accessHash = accessHash();
    return media;
}

// Writes back the fields that updateFromTL() reads; a field added to one belongs in the other too.
tl::Ptr<tl::TLMessageMedia> CVAudioMedia::toTLMessageMedia() const
{
    auto audio = tl::Ptr<tl::TL_audio>::create();
    audio->id = id();
    audio->accessHash = accessHash();
    audio->date = date();
    audio->duration = m_duration;
    audio->mimeType = mimeType();
    audio->size = size();
    audio->dcId = dcId();
    auto media = tl::Ptr<tl::TL_messageMediaAudio>::create();
    media->audio = audio;
    return media;
}

bool CVAudioMedia::isDownloaded() const
{
    return context()->dataCache()->hasAudio(id()) || CVFileMedia::isDownloaded();
}

QByteArray CVAudioMedia::localData() const
{
    return context()->dataCache()->getAudio(id());
}

void CVAudioMedia::onLoaded()
{
    const QByteArray bytes = loaderData();
    // A download into a file keeps no bytes: an empty cache entry would read as downloaded.
    if (bytes.isEmpty()) {
        return;
    }
    context()->dataCache()->putAudio(id(), bytes);
    // A known duration wins, and the probe runs only for 0.
    if (m_duration != 0) {
        return;
    }
    m_probe.readData(bytes);
}

void CVAudioMedia::onDurationRead(qint32 seconds)
{
    // Tested again because updateFromTL() may have set a duration while the probe was reading.
    // With 0 stored and 7 read, the message becomes 7 seconds long and is updated.
    if (m_duration == 0) {
        m_duration = seconds;
        model()->updateMessagesOf(this, true);
    }
}

} // namespace cvd::base
