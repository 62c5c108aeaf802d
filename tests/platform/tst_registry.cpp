#include "core/clock.h"
#include "core/globalconfig.h"
#include "platform/linux/registrystore.h"
#include "platform/platforminit.h"
#include "platform/registry.h"
#include "platform/systemservices.h"
#include "platform/useractivityfilter.h"
#include "recordingdesktopshell.h"
#include "tests/support/logcapture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(cvd::platform::RegistryStore::Value)

using namespace cvd::platform;

namespace {

using Value = RegistryStore::Value;

const QString SchemeKey = QStringLiteral("Software\\Classes\\corvani");
const QString CommandKey = QStringLiteral("Software\\Classes\\corvani\\shell\\open\\command");

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::shared_ptr<RegistryStore> m_store;
    RecordingDesktopShell* m_shell = nullptr;

    QString storePath() const { return m_dir.filePath(QStringLiteral("registry.json")); }

    void installStore(const QStringList& provided = {QString::fromLatin1(RunKeyPath)})
    {
        m_store = std::make_shared<RegistryStore>(storePath(), provided);
        auto shell = std::make_unique<RecordingDesktopShell>();
        m_shell = shell.get();
        SystemServices::install(m_store, std::move(shell));
    }

    Value stored(const QString& key, const QString& name) const
    {
        Value value;
        const long result = m_store->queryValue(key, name, &value);
        if (result != RegistryStore::Success) {
            qWarning() << "no value" << key << name << result;
        }
        return value;
    }

private slots:
    void init()
    {
        QFile::remove(storePath());
        installStore();
    }

    void registersTheSchemeOnceOnAFreshProfile()
    {
        QVERIFY(registerUrlScheme());
        const QString program = programPath();
        QCOMPARE(stored(SchemeKey, QStringLiteral("URL Protocol")).text, QString());
        QCOMPARE(stored(SchemeKey, QString()).text, QStringLiteral("URL:Corvani Link"));
        QCOMPARE(stored(SchemeKey + QStringLiteral("\\DefaultIcon"), QString()).text,
                 QStringLiteral("\"%1,1\"").arg(program));
        QCOMPARE(m_store->openKey(SchemeKey + QStringLiteral("\\shell\\open")), long(RegistryStore::Success));
        QCOMPARE(stored(CommandKey, QString()).text, QStringLiteral("\"%1\" -o \"%2\"").arg(program, "%1"));
        QCOMPARE(m_store->openKey(QStringLiteral("Software\\Corvani")), long(RegistryStore::Success));
        QCOMPARE(
            stored(QStringLiteral("Software\\Corvani\\Capabilities"), QStringLiteral("ApplicationName")).text,
            QStringLiteral("Corvani"));
        QCOMPARE(stored(QStringLiteral("Software\\Corvani\\Capabilities"),
                        QStringLiteral("ApplicationDescription"))
                     .text,
                 QStringLiteral("Corvani"));
        QCOMPARE(
            stored(QStringLiteral("Software\\Corvani\\Capabilities\\UrlAssociations"), QStringLiteral("cvd"))
                .text,
            QStringLiteral("corvani"));
        QCOMPARE(stored(QStringLiteral("Software\\RegisteredApplications"), QStringLiteral("Corvani")).text,
                 QStringLiteral("Software\\Corvani\\Capabilities"));
        QCOMPARE(m_shell->calls, QStringList{QStringLiteral("registerUrlHandler ") + program});

        // A second run, even from a new process on the same file, writes nothing.
        const QStringList firstJournal = m_store->journal();
        QCOMPARE(firstJournal.count(), 17);
        QVERIFY(registerUrlScheme());
        QCOMPARE(m_store->journal(), firstJournal);
        installStore();
        QVERIFY(registerUrlScheme());
        QVERIFY(m_store->journal().isEmpty());
    }

    void schemeFailureStopsTheWalk()
    {
        m_shell->answer = false;
        QVERIFY(!registerUrlScheme());

        // A store that cannot be read ends the walk at its first key, with the code logged.
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not json");
        file.close();
        installStore();
        LogCapture log;
        QVERIFY(!registerUrlScheme());
        QVERIFY(log.contains(
            "ERROR", "system::registry",
            QStringLiteral("could not open 'Software\\Classes\\corvani' registry key, error 1009")));
        QVERIFY(m_shell->calls.isEmpty());
    }

    void creationFailureIsLoggedWithItsCode()
    {
        // The store's folder is a file: nothing can be created below it.
        QFile blocker(m_dir.filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_store = std::make_shared<RegistryStore>(m_dir.filePath(QStringLiteral("blocked/registry.json")));
        SystemServices::install(m_store, std::make_unique<RecordingDesktopShell>());
        LogCapture log;
        RegistryKey key;
        QVERIFY(!openRegistryKey(SchemeKey, &key, false));
        QVERIFY(log.lines().isEmpty());
        QVERIFY(!openRegistryKey(SchemeKey, &key, true));
        QVERIFY(log.contains(
            "ERROR", "system::registry",
            QStringLiteral("could not create 'Software\\Classes\\corvani' registry key, error 5")));
    }

    void writeSkipsOnlyAnEqualString_data()
    {
        QTest::addColumn<Value>("before");
        QTest::addColumn<bool>("writes");
        QTest::newRow("equal") << Value::string(QStringLiteral("abc")) << false;
        QTest::newRow("other text") << Value::string(QStringLiteral("abd")) << true;
        QTest::newRow("other case") << Value::string(QStringLiteral("ABC")) << true;
        Value shortSize = Value::string(QStringLiteral("abc"));
        shortSize.size = 6;
        QTest::newRow("without its null") << shortSize << true;
        QTest::newRow("a number") << Value::number32(3) << true;
    }

    void writeSkipsOnlyAnEqualString()
    {
        QFETCH(Value, before);
        QFETCH(bool, writes);
        QCOMPARE(m_store->createKey(SchemeKey), long(RegistryStore::Success));
        QCOMPARE(m_store->setValue(SchemeKey, QStringLiteral("v"), before), long(RegistryStore::Success));
        const qsizetype journal = m_store->journal().size();
        RegistryKey key;
        QVERIFY(openRegistryKey(SchemeKey, &key, false));
        QVERIFY(writeRegistryString(key, QStringLiteral("v"), QStringLiteral("abc")));
        QCOMPARE(m_store->journal().size() - journal, writes ? 1 : 0);
        const Value after = stored(SchemeKey, QStringLiteral("v"));
        QCOMPARE(after.type, RegistryStore::ValueType::String);
        QCOMPARE(after.text, QStringLiteral("abc"));
        QCOMPARE(after.size, 8);
        QString read;
        QVERIFY(readRegistryString(key, QStringLiteral("V"), &read));
        QCOMPARE(read, QStringLiteral("abc"));
        QVERIFY(!readRegistryString(key, QStringLiteral("missing"), &read));
    }

    void autorunComparesThePathWithoutCase_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("same") << programPath() << true;
        QTest::newRow("upper case") << programPath().toUpper() << true;
        QTest::newRow("another program") << programPath() + QStringLiteral("2") << false;
        QTest::newRow("quoted") << QStringLiteral("\"%1\"").arg(programPath()) << false;
    }

    void autorunComparesThePathWithoutCase()
    {
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QVERIFY(!isAutorunEnabled());
        QCOMPARE(m_store->setValue(QString::fromLatin1(RunKeyPath), QStringLiteral("Corvani"),
                                   Value::string(value)),
                 long(RegistryStore::Success));
        QCOMPARE(isAutorunEnabled(), enabled);
    }

    void autorunWritesTheValueAndTheSessionEntry()
    {
        LogCapture log;
        setAutorunEnabled(false);
        QVERIFY(log.lines().isEmpty());
        QVERIFY(m_store->journal().isEmpty());

        setAutorunEnabled(true);
        QVERIFY(isAutorunEnabled());
        QCOMPARE(stored(QString::fromLatin1(RunKeyPath), QStringLiteral("Corvani")).text, programPath());
        setAutorunEnabled(false);
        QVERIFY(!isAutorunEnabled());
        QCOMPARE(m_shell->calls, (QStringList{QStringLiteral("setAutostart off ") + programPath(),
                                              QStringLiteral("setAutostart on ") + programPath(),
                                              QStringLiteral("setAutostart off ") + programPath()}));
        QVERIFY(log.lines().isEmpty());

        m_shell->answer = false;
        setAutorunEnabled(true);
        QVERIFY(log.contains("ERROR", "system::registry", QStringLiteral("failed to add client to autorun")));

        QFile::remove(storePath());
        installStore({});
        log.clear();
        setAutorunEnabled(true);
        QVERIFY(
            log.contains("ERROR", "system::registry", QStringLiteral("failed to open autorun registry key")));
        QVERIFY(m_shell->calls.isEmpty());
        QVERIFY(!isAutorunEnabled());
    }

    void uninstallValuesNeedTheInstallersKey()
    {
        LogCapture log;
        writeUninstallVersion(QStringLiteral("1.2.3"));
        writeUninstallSize(4096);
        QCOMPARE(log.count("ERROR", "system::registry",
                           QStringLiteral("failed to open app uninstall registry key")),
                 2);
        QVERIFY(m_store->journal().isEmpty());
    }

    void uninstallInfoOnlyForAnInstalledProgram()
    {
        QTemporaryDir install;
        QFile file(install.filePath(QStringLiteral("corvani")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(5000, 'x'));
        file.close();
        cvd::config::setInstallFolder(install.path());
        const QString key = QString::fromLatin1(UninstallKeyPath);

        LogCapture log;
        updateUninstallInfo(std::chrono::milliseconds(0));
        QCoreApplication::processEvents();
        QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join(QString())));
        QVERIFY(m_store->journal().isEmpty());

        QCOMPARE(m_store->createKey(key), long(RegistryStore::Success));
        updateUninstallInfo(std::chrono::milliseconds(0));
        QCOMPARE(stored(key, QStringLiteral("DisplayVersion")).text, QCoreApplication::applicationVersion());
        QTRY_COMPARE(stored(key, QStringLiteral("EstimatedSize")).number, quint32(4));
        cvd::config::setInstallFolder(QString());
    }

    void uninstallValuesAreWrittenOnlyWhenTheyChange_data()
    {
        QTest::addColumn<Value>("storedSize");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("writes");
        QTest::addColumn<quint32>("kib");
        QTest::newRow("equal number") << Value::number32(4) << qint64(4096 + 1023) << false << quint32(4);
        QTest::newRow("other number") << Value::number32(4) << qint64(8192) << true << quint32(8);
        QTest::newRow("as a string") << Value::string(QStringLiteral("4")) << qint64(4096) << true
                                     << quint32(4);
        QTest::newRow("no root") << Value::number32(7) << qint64(-1) << true << quint32(0);
    }

    void uninstallValuesAreWrittenOnlyWhenTheyChange()
    {
        QFETCH(Value, storedSize);
        QFETCH(qint64, bytes);
        QFETCH(bool, writes);
        QFETCH(quint32, kib);
        const QString key = QString::fromLatin1(UninstallKeyPath);
        QCOMPARE(m_store->createKey(key), long(RegistryStore::Success));
        QCOMPARE(
            m_store->setValue(key, QStringLiteral("DisplayVersion"), Value::string(QStringLiteral("1.2.3"))),
            long(RegistryStore::Success));
        QCOMPARE(m_store->setValue(key, QStringLiteral("EstimatedSize"), storedSize),
                 long(RegistryStore::Success));
        const QStringList before = m_store->journal();

        writeUninstallVersion(QStringLiteral("1.2.3"));
        writeUninstallSize(bytes);
        QCOMPARE(m_store->journal().size() - before.size(), writes ? 1 : 0);
        const Value size = stored(key, QStringLiteral("EstimatedSize"));
        QCOMPARE(size.type, RegistryStore::ValueType::Number32);
        QCOMPARE(size.number, kib);

        writeUninstallVersion(QStringLiteral("1.2.4"));
        QCOMPARE(stored(key, QStringLiteral("DisplayVersion")).text, QStringLiteral("1.2.4"));
    }

    void initializeGoesOnWithoutSchemeAndToasts()
    {
        m_shell->answer = false;
        LogCapture log;
        QVERIFY(initialize());
        QVERIFY(log.contains("ERROR", "system",
                             QStringLiteral("initialize() failed to register app uri scheme")));
        // No toast service on this desktop is no fault: notifications take the desktop's service.
        QVERIFY(log.contains(
            "INFO", "notifications",
            QStringLiteral("initializeToasts() no toast service here, notifications go to the desktop's")));
        QVERIFY(!log.contains("ERROR", "system", QStringLiteral("initialize() failed to initialize toasts")));
        uninitialize();
    }

    void idleTimeFallsBackToTheProgramsOwn()
    {
        m_shell->idleMs = 1234;
        QCOMPARE(userIdleTimeMs(), qint64(1234));
        m_shell->idleMs = -1;
        const qint64 before = cvd::Clock::instance().elapsedMs();
        markUserActivity();
        const qint64 idle = userIdleTimeMs();
        QVERIFY(idle >= 0);
        QVERIFY(idle <= cvd::Clock::instance().elapsedMs() - before);
    }

    void inputCountsAsActivity_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("activity");
        QTest::newRow("key press") << int(QEvent::KeyPress) << true;
        QTest::newRow("mouse move") << int(QEvent::MouseMove) << true;
        QTest::newRow("wheel") << int(QEvent::Wheel) << true;
        QTest::newRow("paint") << int(QEvent::Paint) << false;
        QTest::newRow("timer") << int(QEvent::Timer) << false;
    }

    void inputCountsAsActivity()
    {
        QFETCH(int, type);
        QFETCH(bool, activity);
        int marked = 0;
        QObject target;
        UserActivityFilter filter(nullptr, [&marked] { ++marked; });
        target.installEventFilter(&filter);
        QEvent event{QEvent::Type(type)};
        QCoreApplication::sendEvent(&target, &event);
        QCOMPARE(marked, activity ? 1 : 0);
    }

    void showInFolderAsksTheShell()
    {
        QVERIFY(showInFolder(QStringLiteral("/tmp/a b/file.txt")));
        QCOMPARE(m_shell->calls, QStringList{QStringLiteral("showItemInFolder /tmp/a b/file.txt")});
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
