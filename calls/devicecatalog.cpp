/*
 * Keeps the latest lists of cameras, audio inputs and audio outputs by reading them on a worker
 * thread. Once the calls library is open, start() launches the thread with a Lister on it. Each
 * listing crosses back through a queued signal to take(), which stores it and emits changed() if
 * it is the first or differs. The lists are touched only on the catalog's side, so they need no
 * lock.
 */
#include "calls/devicecatalog.h"

#include "base/calls/videocapture.h"
#include "calls/callsmodule.h"
#include "calls/rtclib/libraryloader.h"

#include <QFileSystemWatcher>

namespace cvd::calls {

namespace {

// Lists the devices on the catalog's worker, once at start and again when told of a change.
class Lister : public QObject
{
    Q_OBJECT

public:
    void start()
    {
        // Set before the first listing, so a device change during that listing is queued and not
        // missed.
        rtclib::LibraryLoader::setDevicesChangedHook([this] { tell(); });
        const QString testFile = rtclib::LibraryLoader::testDevicesFile();
        if (!testFile.isEmpty()) {
            m_watcher = new QFileSystemWatcher(this);
            m_watcher->addPath(testFile);
            connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
                // A file written anew by replacing it leaves the watch.
                if (!m_watcher->files().contains(path)) {
                    m_watcher->addPath(path);
                }
                list();
            });
        }
        list();
    }

    void stop() { rtclib::LibraryLoader::setDevicesChangedHook({}); }

signals:
    void listed(const QList<cvd::calls::PhoneDevice>& videos, const QList<cvd::calls::PhoneDevice>& inputs,
                const QList<cvd::calls::PhoneDevice>& outputs);

private:
    // Any thread: a burst of changes makes one listing.
    void tell()
    {
        // exchange() returns the old value: of three quick changes the first sees false and queues
        // a listing, the other two see true and add none.
        if (!m_told.exchange(true)) {
            QMetaObject::invokeMethod(this, &Lister::list, Qt::QueuedConnection);
        }
    }

    void list()
    {
        // Cleared before the devices are read. Cleared afterwards, a change arriving during the
        // reading would be lost.
        m_told = false;
        emit listed(videoCaptureDevices(), audioInputDevices(), audioPlaybackDevices());
    }

    QFileSystemWatcher* m_watcher = nullptr;
    std::atomic<bool> m_told{false};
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
    setLibraryStartedListener({});
    m_thread.quit();
    m_thread.wait();
}

void DeviceCatalog::follow()
{
    // Set before the test below, so a library starting in between is noticed. If both paths call
    // start(), the second finds the thread running.
    setLibraryStartedListener(
        [this] { QMetaObject::invokeMethod(this, &DeviceCatalog::start, Qt::QueuedConnection); });
    if (rtclib::LibraryLoader::isLoaded()) {
        start();
    }
}

void DeviceCatalog::start()
{
    if (m_thread.isRunning()) {
        return;
    }
    auto* lister = new Lister();
    lister->moveToThread(&m_thread);
    // Runs on the worker as it ends, so the hook is gone before the object it points to.
    connect(&m_thread, &QThread::finished, lister, [lister] {
        lister->stop();
        delete lister;
    });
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
    // Without m_listed, a first listing with no devices would equal the empty lists and never be
    // announced.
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

bool hasCameraWithoutLibrary()
{
    if (!rtclib::LibraryLoader::testDevicesFile().isEmpty()) {
        return rtclib::LibraryLoader::testDevicesHaveCamera();
    }
    return base::findVideoCaptureDevice(QStringLiteral("/dev"));
}

} // namespace cvd::calls

#include "devicecatalog.moc"
