/*
 * Checks four list models that are filled by one call each: login sessions, bot commands, message
 * readers and phone devices. Each test builds its own model, puts a model tester on it, hands it a
 * list or a bot and compares the rows and roles. The session test also sets the process-wide
 * current key, which is saved once at the start and put back after each test. The bot and reader
 * tests let the model outlive its context, to show that it lets go of the context's users.
 */
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "core/authkey.h"
#include "core/globalconfig.h"
#include "models/modelauthsessions.h"
#include "models/modelbotcommands.h"
#include "models/modelmessagereadstatus.h"
#include "models/modelphonedevices.h"
#include "tests/base/support/contextfixture.h"
#include "tests/base/support/schemausers.h"
#include "tests/search/person.h"
#include "tl/generated/bot.h"
#include "tl/generated/tl.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QtTest>

#include <memory>

using cvd::ModelAuthSessions;
using cvd::ModelBotCommands;
using cvd::ModelMessageReadStatus;

namespace {

// The time and place are the same for every session, and sessionRoles() compares against these
// very values. The fields are filled by position, so their order matters.
cvd::base::AuthSession session(qint64 keyId, const QString& app, const QString& device)
{
    return {keyId, app, device, 1700000000, QStringLiteral("Oslo, NO")};
}

QList<qint64> keyIds(const ModelAuthSessions& model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row) {
        ids.append(model.index(row, 0).data(ModelAuthSessions::AuthKeyIdRole).toLongLong());
    }
    return ids;
}

} // namespace

// The small lists the dialogs and the composer fill: sessions, bot commands and read status.
class TestListsModels : public QObject
{
    Q_OBJECT

private:
    // currentAuthKey() returns a reference to state shared by the whole process. This copy is
    // taken before the first test and written back after each one, so a key set by one case does
    // not reach the next.
    cvd::config::CurrentAuthKey m_saved;

private slots:
    void initTestCase() { m_saved = cvd::config::currentAuthKey(); }
    void cleanup() { cvd::config::currentAuthKey() = m_saved; }

    // Which sessions are listed: the key in use is left out once, only while it is authorized.
    void sessionsLeaveOutTheCurrentOne_data()
    {
        QTest::addColumn<quint64>("currentId");
        QTest::addColumn<qint32>("expiresAt");
        QTest::addColumn<QList<qint64>>("shown");

        // The list given is 10, 20, 30, 20. The first 20 is the session in use and goes; the
        // second has the same key id but stays, which leaves 10, 30, 20.
        QTest::newRow("the current key, authorized") << quint64(20) << 100 << QList<qint64>{10, 30, 20};
        QTest::newRow("no key id") << quint64(0) << 100 << QList<qint64>{10, 20, 30, 20};
        // An expiry of 0 and one of -1 both count as not authorized, so the key id matches but all
        // four sessions stay.
        QTest::newRow("no authorization") << quint64(20) << 0 << QList<qint64>{10, 20, 30, 20};
        QTest::newRow("expiry unset") << quint64(20) << -1 << QList<qint64>{10, 20, 30, 20};
        // Key 99 matches no session, so nothing is left out. The model does not drop some other
        // row in its place.
        QTest::newRow("a key the server does not list")
            << quint64(99) << 100 << QList<qint64>{10, 20, 30, 20};
    }

    void sessionsLeaveOutTheCurrentOne()
    {
        QFETCH(quint64, currentId);
        QFETCH(qint32, expiresAt);
        QFETCH(QList<qint64>, shown);
        // Sessions are matched by the key's id. The key material is mere filler of the required
        // length.
        cvd::config::currentAuthKey().key =
            cvd::base::AuthKeyPtr::create(QByteArray(cvd::base::AuthKey::KeySize, 'k'), currentId);
        cvd::config::currentAuthKey().expiresAt = expiresAt;
        ModelAuthSessions model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ModelAuthSessions::Sessions sessions;
        sessions.append(session(10, "Desktop", "PC"));
        sessions.append(session(20, "Mobile", "Phone"));
        sessions.append(session(30, "Web", "Browser"));
        // Repeats key id 20 with another device, to tell leaving out one session from leaving out
        // every session with that id.
        sessions.append(session(20, "Mobile", "Tablet"));
        model.setSessions(sessions);
        QCOMPARE(keyIds(model), shown);
        // Each call replaces the whole list, so an empty one leaves no rows behind.
        model.setSessions({});
        QCOMPARE(model.rowCount(), 0);
    }

    void sessionRoles()
    {
        ModelAuthSessions model;
        ModelAuthSessions::Sessions sessions;
        // Both titles are empty here, which makes the model answer with its fallback texts instead
        // of an empty string.
        sessions.append(session(10, QString(), QString()));
        sessions.append(session(11, "Desktop", "PC"));
        model.setSessions(sessions);
        const QModelIndex untitled = model.index(0, 0);
        QCOMPARE(untitled.data(ModelAuthSessions::AppTitleRole).toString(), QStringLiteral("unknown app"));
        QCOMPARE(untitled.data(ModelAuthSessions::DeviceTitleRole).toString(),
                 QStringLiteral("unknown device"));
        QCOMPARE(untitled.data(ModelAuthSessions::AuthTimeRole).toInt(), 1700000000);
        // The expected text goes through the same local time conversion as the model's, so the
        // check holds in any time zone.
        QCOMPARE(untitled.data(ModelAuthSessions::AuthTimeTextRole).toString(),
                 QDateTime::fromSecsSinceEpoch(1700000000).toString(QStringLiteral("dd.MM.yy hh:mm")));
        QCOMPARE(untitled.data(ModelAuthSessions::LocationRole).toString(), QStringLiteral("Oslo, NO"));
        const QModelIndex titled = model.index(1, 0);
        QCOMPARE(titled.data(ModelAuthSessions::AppTitleRole).toString(), QStringLiteral("Desktop"));
        QCOMPARE(titled.data(ModelAuthSessions::DeviceTitleRole).toString(), QStringLiteral("PC"));
        QVERIFY(!titled.data(Qt::DisplayRole).isValid());
        // The accessible text joins the app and the device with a comma. The model has no display
        // text, so this is what names the row. The fallback titles are used in it too.
        QCOMPARE(titled.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Desktop, PC"));
        QCOMPARE(untitled.data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("unknown app, unknown device"));
        // Two sessions give the rows 0 and 1. Row -1 and row 2 lie just outside, so index()
        // returns an invalid index, and reading a role from that gives an invalid variant.
        QVERIFY(!model.index(-1, 0).data(ModelAuthSessions::AuthKeyIdRole).isValid());
        QVERIFY(!model.index(2, 0).data(ModelAuthSessions::AuthKeyIdRole).isValid());
    }

    void botCommands()
    {
        // Held by pointer so that the context can be ended while the model is still alive.
        auto context = std::make_unique<TestContext>();
        // The second command has an empty name. It still gets a row, and its text is then just the
        // slash that the model puts in front of each name.
        cvd::base::CVUser* helper =
            context->model()->addUser(schemaStartedBot(50, {"start", QString()}), true);
        cvd::base::CVUser* person = context->model()->addUser(Person{51, "Ann", "", ""}.object(), true);
        ModelBotCommands model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        model.setBot(helper);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0, 0).data(ModelBotCommands::CommandRole).toString(), QStringLiteral("/start"));
        QCOMPARE(model.index(0, 0).data(ModelBotCommands::DescriptionRole).toString(),
                 QStringLiteral("does start"));
        QCOMPARE(model.index(1, 0).data(ModelBotCommands::CommandRole).toString(), QStringLiteral("/"));
        QCOMPARE(model.index(1, 0).data(ModelBotCommands::BotRole).value<void*>(),
                 static_cast<void*>(helper));
        QVERIFY(!model.index(2, 0).data(ModelBotCommands::CommandRole).isValid());
        // A user who is not a bot is not kept: the rows of the former bot go and bot() becomes
        // null.
        model.setBot(person);
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.bot() == nullptr);

        // The bot belongs to its context: a clear or the context's end drops it.
        model.setBot(helper);
        // The model was built without a context and takes it over from the bot, which is how it
        // comes to hear of the clear below.
        QCOMPARE(model.context(), context.get());
        context->clear();
        QVERIFY(model.bot() == nullptr);
        // The bot is added anew and the pointer assigned again, because the one from before the
        // clear must not be used any longer.
        helper = context->model()->addUser(schemaStartedBot(50, {"start"}), true);
        model.setBot(helper);
        QCOMPARE(model.rowCount(), 1);
        // The model outlives the context here. It has to drop the bot while the context goes down,
        // or bot() would return a dangling pointer.
        context.reset();
        QVERIFY(model.bot() == nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

    void readStatus()
    {
        auto context = std::make_unique<TestContext>();
        cvd::base::CVUser* ann = context->model()->addUser(Person{51, "Ann", "", ""}.object(), true);
        ModelMessageReadStatus model(context.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Each entry pairs a user id with the user, or with null when the user is not known. The
        // id is then all there is to show, so 42 becomes "User #42" in both the name and the title
        // role.
        model.setEntries({{51, ann}, {42, nullptr}});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0, 0).data(ModelMessageReadStatus::UserRole).value<void*>(),
                 static_cast<void*>(ann));
        QCOMPARE(model.index(0, 0).data(ModelMessageReadStatus::NameRole).toString(), QStringLiteral("Ann"));
        QCOMPARE(model.index(1, 0).data(ModelMessageReadStatus::NameRole).toString(),
                 QStringLiteral("User #42"));
        QCOMPARE(model.index(1, 0).data(ModelMessageReadStatus::TitleRole).toString(),
                 QStringLiteral("User #42"));
        // A screen reader hears each reader's name.
        QCOMPARE(model.index(0, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Ann"));
        // The row of an unknown reader exists, but its user is a null pointer, so a caller has to
        // check it. Row 2 in the next line does not exist at all.
        QVERIFY(model.index(1, 0).data(ModelMessageReadStatus::UserRole).value<void*>() == nullptr);
        QVERIFY(!model.index(2, 0).data(ModelMessageReadStatus::NameRole).isValid());

        context->clear();
        QCOMPARE(model.rowCount(), 0);
        // The model can be filled again after a clear. The entry carries no user, so no pointer
        // from before the clear is used, and there is a row whose removal the next step can show.
        model.setEntries({{42, nullptr}});
        context.reset();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.context() == nullptr);
    }

    // Both name roles show the device's name, the id role gives what the configuration keeps; a
    // new list is a reset, never row by row.
    void phoneDevices()
    {
        using cvd::calls::PhoneDevice;
        cvd::ModelPhoneDevices model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Both spies are set up before the first list arrives. The two setDevices() calls, the
        // empty one included, must give two resets and no inserted rows.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        model.setDevices({{PhoneDevice::AudioInput, "alsa:hw0", "Built-in microphone"},
                          {PhoneDevice::AudioInput, "usb:2", "Headset"}});
        QCOMPARE(model.rowCount(), 2);
        // The second row is read on purpose, since an answer taken from the first device would
        // show up as the microphone.
        const QModelIndex row = model.index(1);
        QCOMPARE(row.data(Qt::DisplayRole).toString(), QStringLiteral("Headset"));
        QCOMPARE(row.data(cvd::ModelPhoneDevices::DeviceNameRole).toString(), QStringLiteral("Headset"));
        QCOMPARE(row.data(cvd::ModelPhoneDevices::DeviceIdRole).toString(), QStringLiteral("usb:2"));
        QVERIFY(!row.data(Qt::ToolTipRole).isValid());
        model.setDevices({});
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(resets.size(), 2);
        QCOMPARE(inserts.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestListsModels)
#include "tst_listsmodels.moc"
