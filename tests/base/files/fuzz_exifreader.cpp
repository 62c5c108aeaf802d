#include "base/files/qexifheader.h"
#include "tests/base/files/exiffixture.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

using cvd::net::QExifHeader;
using exiffixture::Tiff;

namespace {

// Files made in both byte orders: a full one, one of counts and offsets past the block, one of
// every value type and a second directory without a thumbnail.
QList<QByteArray> seedCorpus()
{
    QList<QByteArray> corpus;
    for (bool little : {true, false}) {
        const Tiff t(little);
        corpus.append(exiffixture::geotagged(little));
        corpus.append(exiffixture::jpeg(
            t.build({{1, 1, 0xFFFFFFFFu, t.u32(4)}, {2, 5, 0x7FFFFFFFu, t.u32(0)}},
                    {{3, 3, 0x40000000u, t.u32(0xFFFFFF00u)}}, {{4, 2, 0xFFFFu, t.u32(8)}})));
        corpus.append(exiffixture::jpeg(t.build({t.longs(5, {1, 2, 3}),
                                                 {6, 9, 2, t.u32(1) + t.u32(2)},
                                                 {7, 10, 1, t.u32(1) + t.u32(2)},
                                                 {8, 1, 3, "abc"}},
                                                {}, {}, {t.shorts(513, {2}), t.longs(514, {0xFFFFFFFFu})})));
    }
    return corpus;
}

// One change of the kinds that break lengths and offsets: a byte set, a 16- or 32-bit field set
// to an edge value, a cut, a repeat of a slice.
QByteArray mutate(QByteArray bytes, QRandomGenerator& random)
{
    if (bytes.isEmpty()) {
        return bytes;
    }
    const qsizetype at = random.bounded(qsizetype(bytes.size()));
    static const quint32 edges[] = {0, 1, 2, 7, 8, 42, 0x7FFF, 0xFFFF, 0xFFFFFFFFu, 0x80000000u};
    switch (random.bounded(5)) {
    case 0:
        bytes[at] = char(random.bounded(256));
        break;
    case 1: {
        const quint32 edge = edges[random.bounded(int(std::size(edges)))];
        for (int i = 0; i < 2 && at + i < bytes.size(); ++i) {
            bytes[at + i] = char(edge >> (8 * i));
        }
        break;
    }
    case 2: {
        const quint32 edge = edges[random.bounded(int(std::size(edges)))];
        for (int i = 0; i < 4 && at + i < bytes.size(); ++i) {
            bytes[at + i] = char(edge >> (8 * (3 - i)));
        }
        break;
    }
    case 3:
        bytes.truncate(at);
        break;
    default:
        bytes.insert(at, bytes.mid(random.bounded(qsizetype(bytes.size())), random.bounded(64)));
        break;
    }
    return bytes;
}

// Whatever the input: the walk ends, and nothing read is larger than the input.
QString violation(const QByteArray& input)
{
    QByteArray copy = input;
    QBuffer file(&copy);
    file.open(QIODevice::ReadOnly);
    QByteArray block = QExifHeader::exifBlock(&file);
    if (block.size() > input.size()) {
        return QStringLiteral("block larger than the file");
    }
    QBuffer device(&block);
    device.open(QIODevice::ReadOnly);
    QExifHeader header;
    header.read(&device);
    if (header.thumbnailData().size() > block.size()) {
        return QStringLiteral("thumbnail larger than the block");
    }
    for (quint16 tag = 0; tag < 8; ++tag) {
        if (header.gpsValue(tag).toRationalList().size() * 8 > block.size() ||
            header.gpsValue(tag).toString().size() > block.size()) {
            return QStringLiteral("value larger than the block");
        }
    }
    return QString();
}

} // namespace

// Runs the EXIF reader over a made corpus and a bounded number of its mutations from a fixed
// seed; under the sanitizer build the same inputs check memory and undefined behaviour.
class FuzzExifReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Unsupported types are expected by the thousand.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }

    void corpus()
    {
        for (const QByteArray& bytes : seedCorpus()) {
            const QString problem = violation(bytes);
            QVERIFY2(problem.isEmpty(),
                     qPrintable(problem + QStringLiteral(": ") + QString::fromLatin1(bytes.toHex())));
        }
    }

    void mutations()
    {
        QRandomGenerator random(20261227);
        const QList<QByteArray> corpus = seedCorpus();
        for (int i = 0; i < 20000; ++i) {
            QByteArray bytes = corpus.at(random.bounded(int(corpus.size())));
            const int changes = random.bounded(1, 6);
            for (int j = 0; j < changes; ++j) {
                bytes = mutate(bytes, random);
            }
            const QString problem = violation(bytes);
            QVERIFY2(problem.isEmpty(),
                     qPrintable(problem + QStringLiteral(": ") + QString::fromLatin1(bytes.toHex())));
        }
    }
};

QTEST_GUILESS_MAIN(FuzzExifReader)
#include "fuzz_exifreader.moc"
