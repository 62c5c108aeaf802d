// The libraries include only what lies below them: core <- tl <- net <- rpc <- base <- calls/mmedia
// <- search/models <- gui <- app, with platform beside gui. Within gui the screens reach the calls
// library only through base/calls, and the toolkit (gui/widgets, gui/text) knows no screen. The
// includes that still break a rule are listed, and the lists only shrink. The loopback back end's
// rooms include only the rooms below them.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <functional>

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

// Calls visit with each source's path under root and the name each of its quoted includes gives.
void forEachInclude(const QString& root, const QString& folder,
                    const std::function<void(const QString& path, const QString& included)>& visit)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
    QDirIterator files(root + u'/' + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            continue;
        }
        while (!file.atEnd()) {
            const QRegularExpressionMatch match = include.match(QString::fromUtf8(file.readLine()));
            if (match.hasMatch()) {
                visit(path.mid(root.size() + 1), match.captured(1));
            }
        }
    }
}

// "file -> included" for every include of a library's source that names a higher library.
QStringList upwardIncludes(const QString& root)
{
    QStringList found;
    for (const QString& folder :
         {QStringLiteral("core"), QStringLiteral("tl"), QStringLiteral("net"), QStringLiteral("rpc"),
          QStringLiteral("base"), QStringLiteral("calls"), QStringLiteral("mmedia"), QStringLiteral("search"),
          QStringLiteral("models"), QStringLiteral("gui"), QStringLiteral("platform"),
          QStringLiteral("app")}) {
        forEachInclude(root, folder, [&](const QString& path, const QString& included) {
            const qsizetype slash = included.indexOf(u'/');
            if (slash > 0 && rankOf(included.left(slash)) > rankOf(folder)) {
                found.append(path + QStringLiteral(" -> ") + included);
            }
        });
    }
    return found;
}

// "file -> included" for every include of a source under the folders that names a header under the
// prefix.
QStringList includesUnder(const QString& root, const QStringList& folders, const QString& prefix)
{
    QStringList found;
    for (const QString& folder : folders) {
        forEachInclude(root, folder, [&](const QString& path, const QString& included) {
            if (included.startsWith(prefix)) {
                found.append(path + QStringLiteral(" -> ") + included);
            }
        });
    }
    return found;
}

// The rooms of devserver/ in their order: the stand-ins of discovery (a library of their own), the
// server core (the files at the top), the stores, the stores built on them, the demo over all of
// them, and the program. Rooms of one rank do not include each other.
int devserverRankOf(const QString& room)
{
    static const QHash<QString, int> ranks{
        {QStringLiteral("discovery"), 0}, {QStringLiteral("core"), 1},     {QStringLiteral("accounts"), 2},
        {QStringLiteral("files"), 2},     {QStringLiteral("dialogs"), 3},  {QStringLiteral("calls"), 3},
        {QStringLiteral("meetings"), 3},  {QStringLiteral("business"), 3}, {QStringLiteral("demo"), 4},
        {QStringLiteral("program"), 5},
    };
    return ranks.value(room, -1);
}

// The room of a path under devserver/: its folder, or for a file at the top the core, or the program
// for main.cpp.
QString devserverRoomOf(const QString& path)
{
    const qsizetype slash = path.indexOf(u'/');
    if (slash >= 0) {
        return path.left(slash);
    }
    return path == QStringLiteral("main.cpp") ? QStringLiteral("program") : QStringLiteral("core");
}

// "file -> included" for every include of a devserver source that names a room of its rank or above,
// or a room left out of the order.
QStringList devserverUpwardIncludes(const QString& root)
{
    const QString top = QStringLiteral("devserver/");
    QStringList found;
    forEachInclude(root, QStringLiteral("devserver"), [&](const QString& path, const QString& included) {
        if (!included.startsWith(top)) {
            return;
        }
        const QString from = devserverRoomOf(path.mid(top.size()));
        const QString to = devserverRoomOf(included.mid(top.size()));
        const int fromRank = devserverRankOf(from);
        const int toRank = devserverRankOf(to);
        if (from != to && (fromRank < 0 || toRank < 0 || toRank >= fromRank)) {
            found.append(path + QStringLiteral(" -> ") + included);
        }
    });
    return found;
}

// Every include found is known, and every known one is still there.
void compareWithKnown(const QStringList& found, const QStringList& known)
{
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

} // namespace

class TestLayering : public QObject
{
    Q_OBJECT

private slots:
    void includesPointDown()
    {
        // The network set-up still hands the send path its service.
        const QStringList known{
            QStringLiteral("net/networksetup.cpp -> rpc/rpcservice.h"),
        };
        compareWithKnown(upwardIncludes(QStringLiteral(CVD_SOURCE_DIR)), known);
    }

    void devserverRoomsPointDown()
    {
        const QStringList found = devserverUpwardIncludes(QStringLiteral(CVD_SOURCE_DIR));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    void includesStayOnTheirSide_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("known");

        // The screens reach the calls library only through base/calls.
        QTest::newRow("gui below the calls interface")
            << QStringList{QStringLiteral("gui")} << "calls/" << QStringList{};
        // The toolkit still opening screens.
        QTest::newRow("the toolkit into the screens")
            << QStringList{QStringLiteral("gui/widgets"), QStringLiteral("gui/text")} << "gui/screens/"
            << QStringList{
                   QStringLiteral("gui/text/historyaudiolink.cpp -> gui/screens/uifacade.h"),
                   QStringLiteral("gui/text/historydocumentlink.cpp -> gui/screens/uifacade.h"),
                   QStringLiteral("gui/text/historygiphylink.cpp -> gui/screens/uifacade.h"),
                   QStringLiteral("gui/text/historylongmessagelink.cpp -> gui/screens/uifacade.h"),
                   QStringLiteral("gui/text/historyphotolink.cpp -> gui/screens/uifacade.h"),
                   QStringLiteral("gui/text/photolink.cpp -> gui/screens/uifacade.h"),
                   QStringLiteral("gui/widgets/contextmenu.cpp -> gui/screens/uifacade.h"),
                   QStringLiteral("gui/widgets/floating/cvfloatingwindow.cpp -> gui/screens/uifacade.h"),
                   QStringLiteral("gui/widgets/popups/popupat.cpp -> gui/screens/uifacade.h"),
                   QStringLiteral("gui/widgets/tiles/photoitem.cpp -> gui/screens/uifacade.h"),
               };
    }

    void includesStayOnTheirSide()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, prefix);
        QFETCH(QStringList, known);
        compareWithKnown(includesUnder(QStringLiteral(CVD_SOURCE_DIR), folders, prefix), known);
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
