/*
 * Shows a voice message as a round button with a caption and a time line, either inside a message
 * or as a list row. Both paint methods read transfer state from the audio and playback state from
 * a media track, which mediaTrack() creates on first request; until then the position counts as
 * zero. Painting an audio that is not yet downloaded also starts its automatic download, if the
 * settings allow it. The link made in onMediaUpdated() is what hitTest() hands out for the button.
 */
#include "gui/history/items/historyaudio.h"

#include "base/objects/cvaudiomedia.h"
#include "core/appsettings.h"
#include "core/globalconfig.h"
#include "gui/history/items/itempainting.h"
#include "gui/history/items/mediatrack.h"
#include "gui/history/items/textoptions.h"
#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/text/historyaudiolink.h"
#include "gui/widgets/mediatexts.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int Circle = 40;
constexpr int Gap = 8;

// The close, play and pause icons come in ready colours, one slot per bubble kind, whereas the
// download icon is a single slot tinted with arrow.
struct AudioColors
{
    StyleColor fill;
    StyleColor ring;
    IconSlot close;
    StyleColor arrow;
    IconSlot play;
    IconSlot pause;
};

// Called at each paint instead of being cached, so a changed style colour shows at the next
// repaint.
AudioColors audioColors(bool out)
{
    if (out) {
        return {StyleColor(120, 198, 127, 255), guiStyle().color(ColorSlot::OutgoingBubble),
                IconSlot::CancelTransferOut,    guiStyle().color(ColorSlot::OutgoingBubble),
                IconSlot::PlayYellow,           IconSlot::PauseYellow};
    }
    return {guiStyle().color(ColorSlot::Accent),
            guiStyle().color(ColorSlot::White),
            IconSlot::CancelTransfer,
            StyleColor(Qt::white),
            IconSlot::PlayWhite,
            IconSlot::PauseWhite};
}

} // namespace

HistoryAudio::HistoryAudio(base::CVAudioMedia* audio)
    : HistoryMedia(audio)
    , m_audio(audio)
{
    onMediaUpdated();
}

HistoryAudio::~HistoryAudio()
{
    // The track was created with a pointer to this object and is shared, so a player may hold it
    // longer than this object lives. Detaching keeps it from using a dangling pointer.
    if (const QSharedPointer<mmedia::MediaTrack> track = liveTrack()) {
        track->detachMedia();
    }
}

std::unique_ptr<HistoryMedia> HistoryAudio::clone() const
{
    // The copy shares the audio but not the track: it makes its own when playback is first
    // requested.
    return std::make_unique<HistoryAudio>(m_audio);
}

void HistoryAudio::onMediaUpdated()
{
    m_caption.setText(historyFont(13), tr("Voice message"), PlainTextOptions);
    setLink(base::LinkPtr(new base::HistoryAudioLink(this)));
}

QSharedPointer<mmedia::MediaTrack> HistoryAudio::mediaTrack()
{
    // As long as a track lives it is reused, so repeated requests keep one playing position.
    if (QSharedPointer<mmedia::MediaTrack> track = liveTrack()) {
        return track;
    }
    auto track = QSharedPointer<mmedia::MediaTrack>::create(this, m_audio->duration(), tr("Voice message"));
    m_track = track;
    return track;
}

QSharedPointer<mmedia::MediaTrackBase> HistoryAudio::playbackTrack()
{
    return mediaTrack();
}

QString HistoryAudio::timeLine() const
{
    const QSharedPointer<mmedia::MediaTrack> track = liveTrack();
    // The track's position is in milliseconds and the audio's duration in seconds: a position of
    // 65400 counts as 65 seconds.
    return QStringLiteral("%1 / %2").arg(formatDuration(track ? track->position() / 1000 : 0),
                                         formatDuration(m_audio->duration()));
}

int HistoryAudio::resizeGetHeight(int availableWidth)
{
    const StyleFont font = historyFont(13);
    // Measured on a widest-case sample rather than the current time, so the width stays the same
    // while the position advances. The owner's time shares this line, so its width is added.
    const int textWidth = font->metrics.horizontalAdvance(tr("99:99 / 99:99")) + ownerTimeWidth();
    // The wider of the two lines counts. Unscaled, a caption of 90 and a time line of 120 give 120
    // + 8 + 40 = 168, then limited to the available width.
    const int w = qMax((m_caption.naturalWidth() + 63) >> 6, textWidth) + historyPx(Gap) + historyPx(Circle);
    setSize(qMin(w, availableWidth), historyPx(Circle));
    return height();
}

void HistoryAudio::startAutomaticDownload()
{
    if (config::appSettings().autoAudioDownload()) {
        m_audio->downloadAutomatically();
    }
}

void HistoryAudio::paint(QPainter& painter, int x, int y)
{
    const AudioColors colors = audioColors(ownerIsOutgoingBubble());
    const QRect circle(x, y, historyPx(Circle), historyPx(Circle));
    const bool busy = isBusy();
    const QSharedPointer<mmedia::MediaTrack> track = liveTrack();
    const bool active = track && (track->isPlaying() || track->isPaused());
    // A transfer takes precedence over playback, for the ring here and for the icon below, because
    // a click target can show just one state at a time.
    if (busy) {
        paintProgressRing(painter, circle, colors.ring, colors.fill, progress(), 0, historyPx(3));
    } else if (active) {
        paintProgressRing(painter, circle, colors.ring, colors.fill, track->progress(), 0, historyPx(3));
    } else {
        paintCircle(painter, circle, colors.fill);
    }
    if (busy) {
        paintIconCentered(painter, circle, colors.close);
    } else if (!m_audio->isDownloaded()) {
        paintTintedIconCentered(painter, circle, IconSlot::Download, colors.arrow);
        startAutomaticDownload();
    } else if (track && track->isPlaying()) {
        paintIconCentered(painter, circle, colors.pause);
    } else {
        paintIconCentered(painter, circle, colors.play, historyPx(2));
    }
    const int textLeft = x + historyPx(Gap) + historyPx(Circle);
    const int textWidth = width() - historyPx(Gap) - historyPx(Circle);
    painter.setPen(guiStyle().color(ColorSlot::DarkGreyText).color());
    m_caption.paintElided(painter, textLeft, y, textWidth, 1, Qt::AlignLeft | Qt::AlignVCenter);
    const StyleFont small = historyFont(11);
    const StyleFont normal = historyFont(13);
    painter.setFont(small->font);
    painter.setPen(guiStyle().color(ColorSlot::MediaGrey).color());
    // The second line's baseline is laid out with the metrics of the larger caption font, though
    // the text is drawn in the smaller one. With a height of 17 and an ascent of 13 it lies at y +
    // 30. The text is elided before the space kept for the owner's time.
    painter.drawText(textLeft, y + normal->height + normal->ascent,
                     small->metrics.elidedText(timeLine(), Qt::ElideRight, textWidth - ownerTimeWidth()));
}

bool HistoryAudio::hitTest(int x, int y, base::LinkPtr& out)
{
    const int r = historyPx(Circle) / 2;
    // Compares squared distances from the button's centre. Unscaled, r is 20: the point (39, 20)
    // gives 361 and hits, while (40, 20) gives 400 and misses. On a miss, out is left untouched.
    if ((x - r) * (x - r) + (y - r) * (y - r) < r * r) {
        out = link();
        return true;
    }
    return false;
}

void HistoryAudio::paintRow(QPainter& painter, int x, int y, int w, int h, bool selected)
{
    const int side = historyPx(Circle);
    const int pad = historyPx(5);
    // Half the height left over once padding and circle are taken off, which centres the circle
    // vertically. Unscaled, a row of 60 gives (60 - 10 - 40) / 2 = 5, so the circle starts 10
    // below the top. The same amount also shifts it right.
    const int d = (h - 2 * pad - side) / 2;
    const QRect circle(x + historyPx(10) + d, y + pad + d, side, side);
    const StyleColor& base = guiStyle().color(ColorSlot::Accent);
    const StyleColor fill = selected ? base.lighter(110) : base;
    const StyleColor ring(Qt::white);
    const QSharedPointer<mmedia::MediaTrack> track = liveTrack();
    const bool busy = isBusy();
    if (busy) {
        paintProgressRing(painter, circle, ring, fill, progress(), 0, historyPx(3));
    } else if (track && (track->isPlaying() || track->isPaused())) {
        // The highlight of a playing or paused row has to be filled before the ring, or it would
        // cover it.
        painter.fillRect(QRect(x, y, w, h), guiStyle().color(ColorSlot::AudioItemBackground).color());
        paintProgressRing(painter, circle, ring, fill, track->progress(), 0, historyPx(3));
    } else {
        paintCircle(painter, circle, fill);
    }
    // Playing is tested before busy here, unlike in paint(): an audio that plays during a transfer
    // gets the pause icon, while its ring shows the transfer's progress.
    if (track && track->isPlaying()) {
        paintIconCentered(painter, circle, IconSlot::PauseWhite);
    } else if (busy) {
        paintIconCentered(painter, circle, IconSlot::CancelTransfer);
    } else if (m_audio->isDownloaded()) {
        paintIconCentered(painter, circle, IconSlot::PlayWhite, historyPx(2));
    } else {
        paintTintedIconCentered(painter, circle, IconSlot::Download, StyleColor(Qt::white));
        startAutomaticDownload();
    }
    const StyleFont font = historyFont(13);
    painter.setFont(font->font);
    const int left = circle.left() + side - 1 + historyPx(10);
    const int lineWidth = w - 2 * historyPx(10) - side;
    // Centres two lines and the padding between them on the circle. With a side of 40, a font
    // height of 15, an ascent of 12 and a padding of 5, the first baseline is 2 + 12 = 14 below
    // the circle's top.
    const int baseline = circle.top() + (side - 2 * font->height - pad) / 2 + font->ascent;
    painter.setPen(guiStyle().color(ColorSlot::DarkGreyText).color());
    painter.drawText(left, baseline,
                     font->metrics.elidedText(tr("Voice message"), Qt::ElideRight, lineWidth));
    painter.setPen(guiStyle().color(ColorSlot::MediaGrey).color());
    painter.drawText(left, baseline + pad + font->ascent,
                     font->metrics.elidedText(timeLine(), Qt::ElideRight, lineWidth));
}

} // namespace cvd::gui
