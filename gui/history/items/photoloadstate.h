#pragma once

#include "gui/widgets/animatedvalue.h"

#include <QPixmap>
#include <QRect>
#include <QSharedPointer>

#include <functional>

class QPainter;

namespace cvd::base {
class AbstractPhoto;
class CVPhotoMedia;
} // namespace cvd::base

namespace cvd::gui {

// How a photo box shows its load: the transferred bytes the ring animates towards, the ring's
// turn, and the download button while automatic downloads are off.
class PhotoLoadState
{
public:
    explicit PhotoLoadState(std::function<void()> repaint);

    // Shows the bytes without animating; a ring already resting at them is not repainted.
    void setProgressAtOnce(qint64 bytes);
    qint64 progress() const { return m_progress.value(); }
    bool isSpinning() const { return !m_spinner.isFinished(); }
    // The ring or the download button centred in box, for the size shown (p, may be null).
    void paint(QPainter& painter, const QRect& box, base::CVPhotoMedia& media,
               const QSharedPointer<base::AbstractPhoto>& shown, bool autoDownload);

private:
    AnimatedValue<long long> m_progress;
    AnimatedValue<unsigned short> m_spinner;
};

// The picture of the photo for a box, as painting chooses it: the size for the width when
// automatic downloads are on (loading it), else the largest size when it is in the cache, else
// the smallest size blurred. flags are the AbstractPhoto effects of the sharp picture.
struct PhotoPicture
{
    QSharedPointer<base::AbstractPhoto> shown;
    QPixmap pixmap;
};
PhotoPicture photoPicture(base::CVPhotoMedia& media, int width, int height, bool autoDownload,
                          uint sharpFlags, uint blurFlags);
// The size painting would show: the size for the width, or the largest without automatic downloads.
QSharedPointer<base::AbstractPhoto> shownPhotoSize(base::CVPhotoMedia& media, int width, bool autoDownload);

} // namespace cvd::gui
