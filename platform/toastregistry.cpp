#include "platform/toastregistry.h"

#include "base/objects/cvpeerdata.h"
#include "platform/linux/notoastbackend.h"

#include <QFile>

namespace cvd::platform {

ToastRegistry::ToastRegistry() = default;

ToastRegistry::~ToastRegistry() = default;

ToastBackend& ToastRegistry::backend()
{
    if (!m_backend) {
        m_backend = std::make_unique<NoToastBackend>();
    }
    return *m_backend;
}

void ToastRegistry::setBackend(std::unique_ptr<ToastBackend> backend)
{
    m_backend = std::move(backend);
    m_ready = false;
}

bool ToastRegistry::initialize()
{
    m_ready = backend().initialize();
    return m_ready;
}

bool ToastRegistry::isExpected()
{
    return backend().isExpected();
}

void ToastRegistry::release()
{
    backend().release();
    m_ready = false;
}

void ToastRegistry::hideEntry(const QSet<quint64>& toasts)
{
    for (const quint64 id : toasts) {
        backend().hide(id);
    }
}

void ToastRegistry::hide(const base::OrgPeerId& key)
{
    if (!m_ready) {
        return;
    }
    if (key.organizationId == 0 || key.peerId.kind == base::PeerId::None) {
        for (const QSet<quint64>& toasts : std::as_const(m_toasts)) {
            hideEntry(toasts);
        }
        m_toasts.clear();
        m_total = 0;
        return;
    }
    const auto found = m_toasts.constFind(key);
    if (found == m_toasts.constEnd()) {
        return;
    }
    hideEntry(*found);
    m_total = qMax(0, m_total - int(found->size()));
    m_toasts.erase(found);
}

void ToastRegistry::removeImage(const base::CVPeerData* peer)
{
    const base::OrgPeerId key = peer != nullptr ? peer->orgPeerId() : base::OrgPeerId{0, base::PeerId()};
    const auto found = m_images.constFind(key);
    if (found == m_images.constEnd()) {
        return;
    }
    QFile::remove(*found);
    m_images.erase(found);
}

void ToastRegistry::add(const base::OrgPeerId& key, quint64 toastId)
{
    QSet<quint64>& toasts = m_toasts[key];
    if (!toasts.contains(toastId)) {
        toasts.insert(toastId);
        ++m_total;
    }
}

void ToastRegistry::addImage(const base::OrgPeerId& key, const QString& path)
{
    m_images.insert(key, path);
}

bool initializeToasts()
{
    return ToastRegistry::instance()->initialize();
}

bool toastsExpected()
{
    return ToastRegistry::instance()->isExpected();
}

bool toastsReady()
{
    return ToastRegistry::instance()->isReady();
}

void hideToasts(const base::OrgPeerId& key)
{
    ToastRegistry::instance()->hide(key);
}

void removeToastImage(const base::CVPeerData* peer)
{
    ToastRegistry::instance()->removeImage(peer);
}

void releaseToasts()
{
    ToastRegistry::instance()->release();
}

} // namespace cvd::platform
