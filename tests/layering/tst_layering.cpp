// The libraries include only what lies below them: core <- tl <- net <- rpc <- base <- calls/mmedia
// <- search/models <- gui <- app, with platform beside gui. The includes that still go the other
// way are listed, and the list only shrinks.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

int rankOf(const QString& folder)
{
    static const QHash<QString, int> ranks{
        {QStringLiteral("core"), 0},   {QStringLiteral("tl"), 1},       {QStringLiteral("net"), 2},
        {QStringLiteral("rpc"), 3},    {QStringLiteral("base"), 4},     {QStringLiteral("calls"), 5},
        {QStringLiteral("mmedia"), 5}, {QStringLiteral("search"), 6},   {QStringLiteral("models"), 6},
        {QStringLiteral("gui"), 7},    {QStringLiteral("platform"), 7}, {QStringLiteral("app"), 8},
    };
    return ranks.value(folder, -1);
}

// "file -> included" for every include of a library's source that names a higher library.
QStringList upwardIncludes(const QString& root)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([a-z]+)/([^\"]+)\""));
    QStringList found;
    for (const QString& folder :
         {QStringLiteral("core"), QStringLiteral("tl"), QStringLiteral("net"), QStringLiteral("rpc"),
          QStringLiteral("base"), QStringLiteral("calls"), QStringLiteral("mmedia"), QStringLiteral("search"),
          QStringLiteral("models"), QStringLiteral("gui"), QStringLiteral("platform"),
          QStringLiteral("app")}) {
        QDirIterator files(root + u'/' + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                continue;
            }
            while (!file.atEnd()) {
                const QRegularExpressionMatch match = include.match(QString::fromUtf8(file.readLine()));
                const int target = match.hasMatch() ? rankOf(match.captured(1)) : -1;
                if (target > rankOf(folder)) {
                    found.append(path.mid(root.size() + 1) + QStringLiteral(" -> ") + match.captured(1) +
                                 u'/' + match.captured(2));
                }
            }
        }
    }
    return found;
}

} // namespace

class TestLayering : public QObject
{
    Q_OBJECT

private slots:
    void includesPointDown()
    {
        // The network set-up still hands the send path its service.
        const QSet<QString> known{
            QStringLiteral("net/networksetup.cpp -> rpc/rpcservice.h"),
        };
        const QStringList found = upwardIncludes(QStringLiteral(CVD_SOURCE_DIR));
        QStringList unexpected;
        for (const QString& include : found) {
            if (!known.contains(include)) {
                unexpected.append(include);
            }
        }
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
        for (const QString& include : known) {
            QVERIFY2(found.contains(include),
                     qPrintable(include + QStringLiteral(" is mended: take it off the list")));
        }
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
