#pragma once

#include "base/objects/peerid.h"
#include "core/cvsingleton.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

namespace cvd::base {
class CVPeerData;
}

namespace cvd::platform {

class ToastBackend;

// The toasts shown per chat and the temporary image file per peer, with the toast service under
// them. GUI thread only.
class ToastRegistry : public CVSingleton<ToastRegistry>
{
public:
    ~ToastRegistry();

    bool initialize();
    bool isReady() const { return m_ready; }
    bool isExpected();
    void release();

    // Hides every toast for organization 0 or peer kind 255, otherwise the chat's.
    void hide(const base::OrgPeerId& key);
    // Deletes the peer's image file; without a peer the key of organization 0, kind 255.
    void removeImage(const base::CVPeerData* peer);

    void add(const base::OrgPeerId& key, quint64 toastId);
    void addImage(const base::OrgPeerId& key, const QString& path);
    int total() const { return m_total; }
    bool hasImage(const base::OrgPeerId& key) const { return m_images.contains(key); }

    // Replaces the toast service; the Linux one until then.
    void setBackend(std::unique_ptr<ToastBackend> backend);

private:
    friend class CVSingleton<ToastRegistry>;
    ToastRegistry();

    ToastBackend& backend();
    void hideEntry(const QSet<quint64>& toasts);

    std::unique_ptr<ToastBackend> m_backend;
    bool m_ready = false;
    QHash<base::OrgPeerId, QSet<quint64>> m_toasts;
    int m_total = 0;
    QHash<base::OrgPeerId, QString> m_images;
};

// The toast functions the platform initialisation and the notification manager call.
bool initializeToasts();
// Whether this desktop has a toast service to start at all.
bool toastsExpected();
bool toastsReady();
void hideToasts(const base::OrgPeerId& key);
void removeToastImage(const base::CVPeerData* peer);
void releaseToasts();

} // namespace cvd::platform
