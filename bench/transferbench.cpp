// A file sent from one program to another through the loopback back end, with the client's own
// transfer classes: a file on disk uploaded (UploadsManager, its parts over the upload sessions),
// then downloaded into a file by another organization's context (FilesLoader, its parts over the
// download sessions), at 10 MiB and at a size 10 times larger, in rounds over both; each size's
// rates beside their ratio to 10 MiB's (above 1 the larger file goes faster).
// --mib=N (CVD_BENCH_MIB) sets the base size, --growth=10 (CVD_BENCH_GROWTH) the factors.
#include "bench/growth.h"
#include "tests/base/api/apirig.h"

#include "base/files/filereader.h"
#include "base/files/filesloader.h"
#include "base/files/uploadsmanager.h"
#include "core/globalconfig.h"
#include "devserver/files/fileserver.h"
#include "devserver/files/uploadstore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace cvd;

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr int WaitMs = 600000;

growth::Sizes sizes;

struct Rig
{
    ApiRig api;
    std::unique_ptr<devserver::UploadStore> store;
    std::unique_ptr<devserver::FileServer> server;
    QTemporaryDir folder;
};

std::unique_ptr<Rig> rig;

// Runs the event loop until the loop is quit or the time is up (QTest::qWaitFor sleeps between
// its looks, which would be most of what is measured).
void runUntilQuit(QEventLoop& loop)
{
    QTimer::singleShot(WaitMs, &loop, &QEventLoop::quit);
    loop.exec();
}

QByteArray md5Of(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// A file of random bytes in the rig's folder.
QString writtenFile(qint64 size, const QString& name)
{
    const QString path = rig->folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    QByteArray chunk(int(MiB), Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += chunk.size()) {
        QRandomGenerator::global()->generate(reinterpret_cast<quint32*>(chunk.data()),
                                             reinterpret_cast<quint32*>(chunk.data() + chunk.size()));
        file.write(chunk.constData(), qMin<qint64>(chunk.size(), size - written));
    }
    return path;
}

// The milliseconds of the file's upload; 0 when it failed. Its id on the server comes back.
double upload(const QString& path, qint64* fileId)
{
    auto reader = QSharedPointer<net::FileReader>::create(path);
    if (!reader->initialize(net::FileReader::DocumentMode)) {
        return 0;
    }
    bool done = false;
    bool failed = false;
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    rig->api.active()->uploadsManager()->upload(
        reader,
        [&](net::Upload* upload) {
            if (upload->finished()) {
                done = true;
                loop.quit();
            }
        },
        [&](net::Upload*) {
            failed = true;
            loop.quit();
        });
    if (!done && !failed) {
        runUntilQuit(loop);
    }
    if (!done) {
        return 0;
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    *fileId = reader->localId();
    return ms;
}

// The milliseconds of the download into the path; 0 when it failed.
double download(qint64 fileId, qint64 size, const QString& path)
{
    const base::FileLocation location{rig->api.other()->organizationId(), fileId,
                                      devserver::FileServer::accessHash(fileId), 0};
    bool finished = false;
    bool failed = false;
    QEventLoop loop;
    net::FilesLoader loader(location, qint32(size), path, nullptr, net::FilesLoader::AudioCache,
                            [&](bool error, const QString&) {
                                finished = true;
                                failed = error;
                                loop.quit();
                            });
    QElapsedTimer timer;
    timer.start();
    loader.start(false);
    if (!finished) {
        runUntilQuit(loop);
    }
    if (!finished || failed) {
        return 0;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_SendAFile(benchmark::State& state)
{
    const QList<int> counts = sizes.counts();
    growth::Samples uploads(sizes);
    growth::Samples downloads(sizes);
    int round = 0;
    for (auto _ : state) {
        double total = 0;
        for (qsizetype place = 0; place < counts.size(); ++place) {
            const qint64 size = counts[place] * MiB;
            const QString sent = writtenFile(size, QStringLiteral("sent-%1").arg(round));
            const QString received = rig->folder.filePath(QStringLiteral("received-%1").arg(round++));
            qint64 fileId = 0;
            const double up = upload(sent, &fileId);
            const double down = up > 0 ? download(fileId, size, received) : 0;
            if (down <= 0 || md5Of(received) != md5Of(sent)) {
                state.SkipWithError("the file did not arrive whole");
                return;
            }
            QFile::remove(sent);
            QFile::remove(received);
            uploads.add(place, double(counts[place]) / (up / 1000));
            downloads.add(place, double(counts[place]) / (down / 1000));
            total += up + down;
        }
        state.SetIterationTime(total / 1000);
    }
    uploads.report(state, "upload_MiBps", 0.5);
    downloads.report(state, "download_MiBps", 0.5);
}
BENCHMARK(BM_SendAFile)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    sizes = growth::sizes(argc, argv, "mib", "CVD_BENCH_MIB", 10, {10});
    rig = std::make_unique<Rig>();
    config::setAppDataPath(rig->folder.path());
    if (!rig->api.start()) {
        return 1;
    }
    // The program's own timings for the transfer sessions.
    net::ConnectionImpl::setTimings(net::ConnectionImpl::Timings());
    rig->store = std::make_unique<devserver::UploadStore>(rig->api.fixtures.get());
    rig->server = std::make_unique<devserver::FileServer>(rig->api.fixtures.get(), rig->store.get());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rig->server.reset();
    rig->store.reset();
    rig->api.stop();
    config::setAppDataPath(QString());
    rig.reset();
    return 0;
}
