#include "calls/devicecatalog.h"

#include "calls/callsmodule.h"

#include <QTimer>

namespace cvd::calls {

namespace {

// Lists the devices on the catalog's worker.
class Lister : public QObject
{
    Q_OBJECT

public:
    Lister()
    {
        m_timer.setInterval(DeviceCatalog::RefreshMs);
        connect(&m_timer, &QTimer::timeout, this, &Lister::list);
    }

    void start()
    {
        list();
        m_timer.start();
    }

signals:
    void listed(const QList<cvd::calls::PhoneDevice>& videos, const QList<cvd::calls::PhoneDevice>& inputs,
                const QList<cvd::calls::PhoneDevice>& outputs);

private:
    void list() { emit listed(videoCaptureDevices(), audioInputDevices(), audioPlaybackDevices()); }

    QTimer m_timer{this};
};

} // namespace

DeviceCatalog::DeviceCatalog(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<QList<PhoneDevice>>();
    m_thread.setObjectName(QStringLiteral("devices"));
}

DeviceCatalog::~DeviceCatalog()
{
    m_thread.quit();
    m_thread.wait();
}

void DeviceCatalog::start()
{
    if (m_thread.isRunning()) {
        return;
    }
    auto* lister = new Lister();
    lister->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, lister, &QObject::deleteLater);
    connect(&m_thread, &QThread::started, lister, &Lister::start);
    connect(lister, &Lister::listed, this, &DeviceCatalog::take, Qt::QueuedConnection);
    m_thread.start(QThread::LowPriority);
}

QList<PhoneDevice> DeviceCatalog::devices(qint32 kind) const
{
    return kind >= PhoneDevice::VideoCapture && kind <= PhoneDevice::AudioPlayback ? m_lists[kind - 1]
                                                                                   : QList<PhoneDevice>();
}

void DeviceCatalog::take(const QList<PhoneDevice>& videos, const QList<PhoneDevice>& inputs,
                         const QList<PhoneDevice>& outputs)
{
    if (m_listed && videos == m_lists[0] && inputs == m_lists[1] && outputs == m_lists[2]) {
        return;
    }
    m_lists[0] = videos;
    m_lists[1] = inputs;
    m_lists[2] = outputs;
    m_listed = true;
    m_camera = !videos.isEmpty();
    emit changed();
}

} // namespace cvd::calls

#include "devicecatalog.moc"
