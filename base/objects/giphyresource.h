#pragma once

#include <QByteArray>
#include <QString>

namespace tl {
class TLGiphyResourceSize;
}

namespace cvd::base {

// One rendition of a GIF: its slot (0 small, 1 medium, 2 large, -1 none), urls, size and the
// stored file, with the bytes once loaded.
struct GiphyResource
{
    static GiphyResource fromTL(const tl::TLGiphyResourceSize& size);
    // "s" "m" "x" in either case; -1 for any other type.
    static int indexFromType(const QString& type);

    int index = -1;
    QString type;
    QString url;
    QString gifUrl;
    qint32 width = 0;
    qint32 height = 0;
    qint32 fileSize = 0;
    qint64 fileId = 0;
    qint64 accessHash = 0;
    // Null until loaded.
    QByteArray data;
};

// A fetch of a GIF's bytes: 0 from the local GIF cache, 1 from the service's file storage, 2 over HTTP.
struct GiphyLoadTask
{
    enum Kind
    {
        LocalCache = 0,
        FileStorage = 1,
        Http = 2,
    };

    int kind = LocalCache;
    int sizeIndex = -1;
    QString url;
};

} // namespace cvd::base
