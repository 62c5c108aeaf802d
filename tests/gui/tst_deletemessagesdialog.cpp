#include "base/objects/cvbookmarks.h"
#include "base/objects/cvpeerdata.h"
#include "gui/dialogs/deletemessagesdialog.h"
#include "gui/widgets/checkbox.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/base/support/contextfixture.h"
#include "widgetfixture.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

using cvd::base::PeerId;
using cvd::gui::DeleteMessagesDialog;

// The delete confirmation: what it offers per chat and what its "Delete" asks for.
class TestDeleteMessagesDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    void offers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("forEveryone");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("check");
        QTest::addColumn<QString>("checkbox");
        QTest::addColumn<bool>("note");
        QTest::addColumn<bool>("deletes");

        QTest::newRow("private chat, checked") << int(PeerId::User) << true << 1 << true
                                               << QStringLiteral("Delete for Ann Lee") << false << true;
        QTest::newRow("private chat, left unchecked")
            << int(PeerId::User) << true << 1 << false << QStringLiteral("Delete for Ann Lee") << false
            << false;
        QTest::newRow("group") << int(PeerId::Chat) << true << 2 << true
                               << QStringLiteral("Delete for everyone") << false << true;
        QTest::newRow("only for the user")
            << int(PeerId::User) << false << 2 << false << QString() << true << false;
        QTest::newRow("saved messages")
            << int(PeerId::Bookmarks) << true << 1 << false << QString() << false << false;
    }

    void offers()
    {
        QFETCH(int, kind);
        QFETCH(bool, forEveryone);
        QFETCH(int, count);
        QFETCH(bool, check);
        QFETCH(QString, checkbox);
        QFETCH(bool, note);
        QFETCH(bool, deletes);

        ContextFixture fixture;
        fixture.model()->addUser(fixtures::user(7), true);
        fixture.model()->addChat(fixtures::publicChat(7));
        const PeerId id =
            kind == PeerId::Bookmarks ? cvd::base::CVBookmarks::Key : PeerId(PeerId::Kind(kind), 7);
        cvd::base::CVPeerData* peer = fixture.model()->peerOrCreate(id);
        QVERIFY(peer != nullptr);
        DeleteMessagesDialog dialog(peer, forEveryone, count);
        // Its question names it on the accessibility bus, as a message box's does.
        QCOMPARE(dialog.accessibleName(), dialog.text().text());
        QVERIFY(dialog.accessibleName().startsWith(QStringLiteral("Do you want to delete")));
        QCOMPARE(dialog.forEveryone() != nullptr, !checkbox.isEmpty());
        QCOMPARE(dialog.showsNote(), note);
        if (dialog.forEveryone() != nullptr) {
            QCOMPARE(dialog.forEveryone()->text(), checkbox);
            if (check) {
                dialog.forEveryone()->click();
            }
        }
        QSignalSpy deleted(&dialog, &DeleteMessagesDialog::deleteSelected);
        QSignalSpy hidden(&dialog, &DeleteMessagesDialog::hideSelected);
        QVERIFY(dialog.apply());
        QCOMPARE(deleted.size(), deletes ? 1 : 0);
        QCOMPARE(hidden.size(), deletes ? 0 : 1);
    }

    // The box is what the dialog's focus goes to: Space ticks it.
    void theBoxTakesTheKeyboard()
    {
        ContextFixture fixture;
        fixture.model()->addUser(fixtures::user(7), true);
        DeleteMessagesDialog dialog(fixture.model()->peer(PeerId(PeerId::User, 7)), true, 1);
        QCOMPARE(dialog.focusProxy(), dialog.forEveryone());
        QTest::keyClick(dialog.forEveryone(), Qt::Key_Space);
        QVERIFY(dialog.forEveryone()->isChecked());
        QSignalSpy deleted(&dialog, &DeleteMessagesDialog::deleteSelected);
        QVERIFY(dialog.apply());
        QCOMPARE(deleted.size(), 1);
    }

    // The checked box shows beside the label, filled with the box's colour.
    void theBoxShows()
    {
        ContextFixture fixture;
        fixture.model()->addUser(fixtures::user(7), true);
        DeleteMessagesDialog dialog(fixture.model()->peer(PeerId(PeerId::User, 7)), true, 1);
        cvd::gui::Checkbox* box = dialog.forEveryone();
        QVERIFY(box != nullptr);
        box->resize(box->sizeHint());
        box->click();
        const QImage image = widgetfixture::render(*box);
        const QRgb colour = box->currentColor().rgba();
        int boxPixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                boxPixels += image.pixel(x, y) == colour ? 1 : 0;
            }
        }
        QVERIFY2(boxPixels > 16, qPrintable(QString::number(boxPixels)));
    }
};

QTEST_MAIN(TestDeleteMessagesDialog)
#include "tst_deletemessagesdialog.moc"
