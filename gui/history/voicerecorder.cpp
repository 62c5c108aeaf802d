/*
 * Holds the installed recorder in a QPointer, so instance() returns null again once that object is
 * destroyed.
 */
#include "gui/history/voicerecorder.h"

#include <QPointer>

namespace cvd::gui {

namespace {

QPointer<VoiceRecorder>& installed()
{
    static QPointer<VoiceRecorder> recorder;
    return recorder;
}

} // namespace

VoiceRecorder* VoiceRecorder::instance()
{
    return installed();
}

void VoiceRecorder::setInstance(VoiceRecorder* recorder)
{
    installed() = recorder;
}

} // namespace cvd::gui
