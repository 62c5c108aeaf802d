#pragma once

#include "base/objects/peerid.h"
#include "gui/widgets/contextdialog.h"

#include <QMap>
#include <QSharedPointer>
#include <QStringList>

#include <memory>

namespace cvd::base {
class CVPhotoMedia;
class CVPhotoMediaCollection;
} // namespace cvd::base

namespace cvd::net {
class FileReader;
}

namespace cvd::gui {

class Checkbox;
class LineInput;
class PhotoGallery;
class ProgressBar;
class ScrollArea;

// Several photos for a chat at once: prepared one after another on the file worker, shown as
// tiles while a bar counts them, then sent as one gallery message, or one message a photo,
// with a caption. A file that cannot be prepared is left out and named.
class PhotoGalleryUploadDialog : public ContextDialog
{
    Q_OBJECT

public:
    PhotoGalleryUploadDialog(const QStringList& paths, const base::PeerId& peer);
    ~PhotoGalleryUploadDialog() override;

    // What a task hands back on the GUI thread: the prepared photo, or a failure.
    void addPhoto(const QSharedPointer<net::FileReader>& reader);
    void fileFailed(const QString& path);
    void removePhoto(qint64 id);

    int loadedCount() const { return int(m_readers.size()); }
    const QStringList& failedFiles() const { return m_failed; }
    base::CVPhotoMediaCollection* collection() const { return m_collection.get(); }
    PhotoGallery* gallery() const { return m_gallery; }
    Checkbox* groupCheckbox() const { return m_group; }
    Checkbox* compressCheckbox() const { return m_compress; }
    LineInput* captionInput() const { return m_caption; }
    ProgressBar* progressBar() const { return m_progress; }

    void onShown() override;
    bool validate() override;
    bool apply() override;
    int contentWidth() const override;
    int contentHeight() const override;
    void layoutContent() override;

public slots:
    void onPhotosScroll(int value);

private:
    void processNextFile();
    void fileDone();
    bool isLoading() const { return m_done < m_total; }
    int bottomHeight() const;

    base::PeerId m_peer;
    int m_total;
    QStringList m_pending;
    // Files whose tasks finished, prepared or not.
    int m_done = 0;
    QStringList m_failed;
    std::map<qint64, std::unique_ptr<base::CVPhotoMedia>> m_media;
    QMap<qint64, QSharedPointer<net::FileReader>> m_readers;
    std::unique_ptr<base::CVPhotoMediaCollection> m_collection;
    Checkbox* m_group;
    Checkbox* m_compress;
    LineInput* m_caption;
    ScrollArea* m_scrollArea;
    PhotoGallery* m_gallery;
    ProgressBar* m_progress;
};

} // namespace cvd::gui
