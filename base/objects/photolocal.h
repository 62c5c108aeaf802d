#pragma once

#include "base/objects/abstractphoto.h"

namespace cvd::base {

// A picture already on the machine: a pixmap, or a file read on first use.
class PhotoLocal final : public AbstractPhoto
{
public:
    PhotoLocal(qint32 organizationId, const QPixmap& pixmap);
    PhotoLocal(qint32 organizationId, const QString& path);

    bool load(bool localOnly, const QString& path) override;
    void cancel() override {}
    bool isLoading() const override { return false; }
    bool isLoaded() const override;
    int loadedBytes() const override { return int(data().size()); }

private:
    QString m_path;
};

} // namespace cvd::base
