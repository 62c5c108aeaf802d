/*
 * Checks the text and files behind the desktop integration: quoting of Exec arguments, editing of
 * the default-application list, and the entries for the scheme handler and autostart. The first
 * two are string functions driven by data tables. The other two run a shell object on paths inside
 * a temporary home, so each test starts with no files of its own. Entries the shell writes are
 * read back as text and also given to an external validator, whose command comes from a build-time
 * macro.
 */
#include "platform/linux/desktopentry.h"
#include "platform/linux/xdgdesktopshell.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace cvd::platform;

class TestXdgDesktopShell : public QObject
{
    Q_OBJECT

private:
    // A file that cannot be opened reads as a null string, so a missing entry shows up as a failed
    // text comparison in the caller.
    static QString read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static void validate(const QString& path)
    {
        QProcess validator;
        validator.start(QStringLiteral(CVD_DESKTOP_FILE_VALIDATE), {path});
        // The exit code and the output are complete only once the process has ended. A failed
        // check returns from this helper alone; the calling test is marked as failed but runs on.
        QVERIFY(validator.waitForFinished());
        const QByteArray output = validator.readAllStandardOutput() + validator.readAllStandardError();
        // Output counts as failure even with exit code 0, so mere warnings and hints of the
        // validator fail the test too.
        QVERIFY2(validator.exitCode() == 0 && output.isEmpty(), output.constData());
    }

private slots:
    void execArgumentsAreQuoted_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("/opt/corvani/bin/corvani")
                               << QStringLiteral("\"/opt/corvani/bin/corvani\"");
        QTest::newRow("blank") << QStringLiteral("/home/a b/corvani")
                               << QStringLiteral("\"/home/a b/corvani\"");
        // Two layers of escaping apply. Quoting puts a backslash before the quote, dollar,
        // backquote and backslash, and the string value then doubles each backslash. So a quote
        // ends up behind two backslashes, and the single backslash of the next row becomes two,
        // then four.
        QTest::newRow("quote and dollar")
            << QStringLiteral("/x\"$y/c") << QStringLiteral("\"/x\\\\\"\\\\$y/c\"");
        QTest::newRow("backslash") << QStringLiteral("/x\\y") << QStringLiteral("\"/x\\\\\\\\y\"");
        QTest::newRow("backquote") << QStringLiteral("/x`id`") << QStringLiteral("\"/x\\\\`id\\\\`\"");
        // A percent sign starts a field code in Exec, so a literal one is doubled; otherwise %u
        // here would be replaced by a URL.
        QTest::newRow("percent") << QStringLiteral("/100%u") << QStringLiteral("\"/100%%u\"");
        // A line break would end the key. It is written as one backslash and an n, without the
        // doubling seen above.
        QTest::newRow("line break") << QStringLiteral("/a\nb") << QStringLiteral("\"/a\\nb\"");
    }

    void execArgumentsAreQuoted()
    {
        QFETCH(QString, argument);
        QFETCH(QString, value);
        QCOMPARE(quotedExecArgument(argument), value);
    }

    void defaultApplicationKeepsTheRestOfTheList_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString line = QStringLiteral("x-scheme-handler/corvani=corvani.desktop");
        QTest::newRow("empty") << QString() << QStringLiteral("[Default Applications]\n%1\n").arg(line);
        // A new section goes to the end, set off by a blank line; the empty input above gets no
        // such line.
        QTest::newRow("other section")
            << QStringLiteral("[Added Associations]\ntext/plain=a.desktop\n")
            << QStringLiteral("[Added Associations]\ntext/plain=a.desktop\n\n[Default Applications]\n%1\n")
                   .arg(line);
        // The old line is replaced where it stands. The same key under Added Associations must
        // survive, since only the default section is edited.
        QTest::newRow("replaces the old handler")
            << QStringLiteral(
                   "[Default Applications]\ntext/plain=a.desktop\nx-scheme-handler/corvani=old.desktop\n"
                   "[Added Associations]\nx-scheme-handler/corvani=old.desktop\n")
            << QStringLiteral("[Default Applications]\ntext/plain=a.desktop\n%1\n"
                              "[Added Associations]\nx-scheme-handler/corvani=old.desktop\n")
                   .arg(line);
        // Without an old line, the new one goes directly below the section header, ahead of the
        // existing entries.
        QTest::newRow("adds to the section")
            << QStringLiteral("[Default Applications]\ntext/plain=a.desktop\n[Added Associations]\n")
            << QStringLiteral("[Default Applications]\n%1\ntext/plain=a.desktop\n[Added Associations]\n")
                   .arg(line);
    }

    void defaultApplicationKeepsTheRestOfTheList()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        const QString result =
            withDefaultApplication(before, QLatin1String(SchemeMimeType), QLatin1String(DesktopFileId));
        QCOMPARE(result, after);
        // Feeding the result back in must change nothing, or repeated registration would pile up
        // lines.
        QCOMPARE(withDefaultApplication(result, QLatin1String(SchemeMimeType), QLatin1String(DesktopFileId)),
                 result);
    }

    void registersTheSchemeHandler()
    {
        QTemporaryDir home;
        XdgDesktopShell shell(home.filePath(QStringLiteral("data")), home.filePath(QStringLiteral("config")));
        // The blank in the directory name makes the quotes around the program necessary.
        const QString program = home.filePath(QStringLiteral("my bin/corvani"));
        QVERIFY(shell.registerUrlHandler(program));
        const QString entry = read(shell.schemeEntryPath());
        // The leading line break in the pattern ties the match to the start of a line, so the key
        // cannot match inside another one.
        QVERIFY(entry.contains(QStringLiteral("\nExec=\"%1\" -o %u\n").arg(program)));
        QVERIFY(entry.contains(QStringLiteral("\nMimeType=x-scheme-handler/corvani;\n")));
        validate(shell.schemeEntryPath());
        QCOMPARE(read(shell.mimeappsPath()),
                 QStringLiteral("[Default Applications]\nx-scheme-handler/corvani=corvani.desktop\n"));

        // Again: the files stay as they are, untouched.
        const QDateTime written = QFileInfo(shell.schemeEntryPath()).lastModified();
        const QDateTime listed = QFileInfo(shell.mimeappsPath()).lastModified();
        // Success is reported even when there is nothing to write.
        QVERIFY(shell.registerUrlHandler(program));
        QCOMPARE(QFileInfo(shell.schemeEntryPath()).lastModified(), written);
        QCOMPARE(QFileInfo(shell.mimeappsPath()).lastModified(), listed);
    }

    void autostartEntryComesAndGoes()
    {
        QTemporaryDir home;
        XdgDesktopShell shell(home.filePath(QStringLiteral("data")), home.filePath(QStringLiteral("config")));
        // Switching off an entry that was never made counts as success.
        QVERIFY(shell.setAutostart(false, QStringLiteral("/opt/corvani")));
        QVERIFY(shell.setAutostart(true, QStringLiteral("/opt/corvani")));
        QCOMPARE(shell.autostartEntryPath(),
                 home.filePath(QStringLiteral("config/autostart/corvani.desktop")));
        // Unlike the scheme entry, this command ends right after the program, with no option and
        // no URL field.
        QVERIFY(read(shell.autostartEntryPath()).contains(QStringLiteral("\nExec=\"/opt/corvani\"\n")));
        validate(shell.autostartEntryPath());
        QVERIFY(shell.setAutostart(false, QStringLiteral("/opt/corvani")));
        QVERIFY(!QFile::exists(shell.autostartEntryPath()));
    }
};

QTEST_GUILESS_MAIN(TestXdgDesktopShell)
#include "tst_xdgdesktopshell.moc"
