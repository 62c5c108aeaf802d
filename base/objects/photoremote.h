#pragma once

#include "base/objects/abstractphoto.h"
#include "base/objects/filesloader.h"

#include <memory>

namespace cvd::base {

// A picture stored on the server, downloaded by its location on first use. Its bytes are decoded
// away from the GUI thread; the decoded image is told as a load is.
class PhotoRemote final : public AbstractPhoto
{
public:
    using LoadedCallback = std::function<void(qint64)>;

    // With bytes the server sent inline: no download needed.
    PhotoRemote(const FileLocation& location, int width, int height, const QByteArray& bytes,
                LoadedCallback callback = {});
    PhotoRemote(const FileLocation& location, int width, int height, qint32 expectedSize,
                LoadedCallback callback = {});
    ~PhotoRemote() override;

    bool load(bool localOnly, const QString& path) override;
    void cancel() override;
    bool isLoading() const override;
    bool isLoaded() const override { return !isFailed() && !data().isEmpty(); }
    int loadedBytes() const override;
    int totalBytes() const override;
    void setLoadedCallback(LoadedCallback callback) override { m_loadedCallback = std::move(callback); }

    // Tells the context's members about a photo that finished loading (set by the registry).
    static void setLoadedNotifier(std::function<void(qint32 organizationId, qint64 fileId)> notifier);

protected:
    bool decodesAway() const override { return true; }
    void decoded() override;

private:
    void onLoadFinished(bool failed, const QString& error);
    // Keeps the downloaded bytes, in the loader's target file when it has one; answers whether
    // they were loaded into memory.
    bool keep(const QByteArray& bytes, const QString& path);
    void tellLoaded();

    qint32 m_expectedSize = 0;
    std::unique_ptr<FilesLoader> m_loader;
    // The decode that finds the size of bytes downloaded for a photo of unknown size.
    Decoding m_sizing;
    LoadedCallback m_loadedCallback;
};

} // namespace cvd::base
