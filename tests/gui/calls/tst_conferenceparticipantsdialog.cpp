/*
 * Runs the participant chooser of a conference on a hand-filled model and checks what it lists,
 * what it answers and how a single row is painted. Each test begins with conference(), which puts
 * the call into the active context's model; the two that need the dialog then call show(), which
 * passes it to UiFacade, and work its buttons through its holder. The rig and the main window are
 * made once for the whole class, so cleanup() takes the conference out again between tests.
 * Dialogs are held in a QPointer, as they are deleted some time after their answer.
 */
#include "base/context/contextmodel.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "gui/calls/conferenceparticipantsdelegate.h"
#include "gui/calls/conferenceparticipantsdialog.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/listview.h"
#include "models/modelconferenceparticipants.h"
#include "tests/base/api/apirig.h"
#include "tests/base/support/schemaparticipants.h"
#include "tests/gui/widgetfixture.h"
#include "tests/models/conversations.h"

#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

using cvd::base::CallParticipantId;
using cvd::base::PeerId;
using cvd::gui::ConferenceParticipantsDelegate;
using cvd::gui::ConferenceParticipantsDialog;
using cvd::gui::UiFacade;
using P = cvd::base::ConferenceCallParticipant;

namespace {

// conference() adds the call under this peer and cleanup() removes it by the same one; with two
// different values the old call would still be in the model for the next test.
const PeerId Chat(PeerId::Chat, 2);
// Must stay different from 10 and 11, the ids that initTestCase() gives a name, or its row would
// no longer be one of an unknown user.
constexpr int Unknown = 77;

} // namespace

// Choosing one participant of a running conference: the rows shown, the first one selected,
// the answer by accept or by the cancel path, and the rows' painting.
class TestConferenceParticipantsDialog : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    // Set by conference() and reset by cleanup(), which has the model remove the call instead of
    // deleting it here. Null means there is nothing to remove.
    cvd::base::ConferenceCall* m_conference = nullptr;

    // Works from the moment m_rig.start() has succeeded. The data functions may use it too, since
    // QtTest runs initTestCase() before them.
    cvd::base::ContextModel* model() { return m_rig.active()->model(); }

    // The user, Anna with her camera on, Bert without video and a participant whose user is not known.
    void conference(bool withOthers)
    {
        m_conference = model()->addConferenceCall(Chat, 99, CallParticipantId::forUser(model()->selfId()),
                                                  cvd::base::ConferenceCallType(0, true, true));
        // The participants are added in the order in which rows() lists its expected ids, which
        // are compared as a list and not as a set.
        m_conference->addParticipant(
            schemaParticipant(qint32(model()->selfId()), P::IsConnected | P::IsVideoPublished));
        if (withOthers) {
            m_conference->addParticipant(schemaParticipant(10, P::IsConnected | P::IsVideoPublished));
            m_conference->addParticipant(schemaParticipant(11, P::IsConnected));
            m_conference->addParticipant(schemaParticipant(Unknown, P::IsConnected));
        }
    }

    // Needs conference() to have run, as the dialog takes m_conference in its constructor. The
    // caller must not delete the result.
    ConferenceParticipantsDialog* show(bool excludeSelf, bool videoOnly)
    {
        auto* dialog =
            new ConferenceParticipantsDialog(m_conference, QStringLiteral("Pick"), QStringLiteral("Select"),
                                             QStringLiteral("All"), excludeSelf, videoOnly);
        UiFacade::instance()->showDialog(dialog, cvd::gui::OutsideClick::Closes,
                                         cvd::gui::OtherDialogs::Kept);
        return dialog;
    }

    // Reads the rows from the view's own model, not from the conference, so the filter and the
    // order checked are those on display.
    QList<qint64> shownIds(const ConferenceParticipantsDialog* dialog) const
    {
        QList<qint64> ids;
        const QAbstractItemModel* rows = dialog->listView()->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            // The role holds a bare void*, which knows no type, so the cast has to name the type
            // that was stored. Rows are expected to have a participant, since the pointer is used
            // at once.
            auto* p = static_cast<P*>(
                rows->index(row, 0).data(cvd::ModelConferenceParticipants::ParticipantRole).value<void*>());
            ids.append(p->id().id);
        }
        return ids;
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
        conversations::user(model(), 10, QStringLiteral("Anna"));
        conversations::user(model(), 11, QStringLiteral("Bert"));
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->showMainWindow();
    }

    void cleanupTestCase()
    {
        // The reverse of the start: the windows go while the context they show still runs.
        UiFacade::instance()->destroyWindows();
        m_rig.stop();
    }

    void cleanup()
    {
        // QtTest calls this after each data row as well, also after a failed check, so a test may
        // have ended before it made a conference.
        if (m_conference != nullptr) {
            model()->removeConferenceCall(Chat);
            m_conference = nullptr;
        }
    }

    void rows_data()
    {
        QTest::addColumn<bool>("excludeSelf");
        QTest::addColumn<bool>("videoOnly");
        QTest::addColumn<QList<qint64>>("ids");
        // Kept apart from the number of ids because the two differ in the last row: one id, but 3
        // * 55 = 165 pixels.
        QTest::addColumn<int>("rowsHigh");
        const qint64 self = model()->selfId();
        QTest::newRow("everybody") << false << false << QList<qint64>{self, 10, 11, Unknown} << 4;
        QTest::newRow("without the user") << true << false << QList<qint64>{10, 11, Unknown} << 3;
        // As high as the participants, also those without video.
        QTest::newRow("video only, without the user") << true << true << QList<qint64>{10} << 3;
    }

    // The rows follow the two choices; the first is selected at once, so accepting answers with it.
    void rows()
    {
        QFETCH(bool, excludeSelf);
        QFETCH(bool, videoOnly);
        QFETCH(QList<qint64>, ids);
        QFETCH(int, rowsHigh);
        conference(true);
        QPointer<ConferenceParticipantsDialog> dialog = show(excludeSelf, videoOnly);
        QCOMPARE(shownIds(dialog), ids);
        // Nothing has been clicked in the list yet, so an active accept button can only come from
        // the selection made at the start.
        QVERIFY(dialog->holder()->acceptButton()->isActive());
        QCOMPARE(dialog->contentHeight(), rowsHigh * 55);
        QSignalSpy selected(dialog.data(), &ConferenceParticipantsDialog::participantSelected);
        QSignalSpy canceled(dialog.data(), &ConferenceParticipantsDialog::canceled);
        QTest::mouseClick(dialog->holder()->acceptButton(), Qt::LeftButton);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().value<CallParticipantId>().id, ids.first());
        QCOMPARE(canceled.size(), 0);
        // Lets the event loop run until the dialog is gone, as the deletion need not happen within
        // the click.
        QTRY_VERIFY(dialog.isNull());
    }

    // Nobody to choose: accept stays off, the list is two rows high, and cancel answers once.
    void cancelWithNobody()
    {
        conference(false);
        QPointer<ConferenceParticipantsDialog> dialog = show(true, false);
        QCOMPARE(dialog->listView()->model()->rowCount(), 0);
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        QCOMPARE(dialog->contentHeight(), 2 * 55);
        QSignalSpy selected(dialog.data(), &ConferenceParticipantsDialog::participantSelected);
        QSignalSpy canceled(dialog.data(), &ConferenceParticipantsDialog::canceled);
        // Clicked although it is off: the dialog must neither answer nor close, as the cancel
        // clicks below still need it.
        QTest::mouseClick(dialog->holder()->acceptButton(), Qt::LeftButton);
        QCOMPARE(selected.size(), 0);
        QTest::mouseClick(dialog->holder()->cancelButton(), Qt::LeftButton);
        // Reaches the button through the dialog again, which therefore has to outlive the first
        // cancel. The count of 1 shows that the repeated click is not answered.
        QTest::mouseClick(dialog->holder()->cancelButton(), Qt::LeftButton);
        QCOMPARE(canceled.size(), 1);
        QCOMPARE(selected.size(), 0);
        QTRY_VERIFY(dialog.isNull());
    }

    // A participant whose user is not known is painted like a row without a participant: the
    // unknown avatar and "???"; a known one with her own name.
    void unknownUserRow()
    {
        conference(true);
        ConferenceParticipantsDelegate delegate(nullptr);
        QStandardItemModel rows;
        // Appends a row for the participant and paints that last row on a fresh white image, so
        // that two results differ just by what the delegate drew.
        auto paintRow = [&](P* participant) {
            auto* item = new QStandardItem;
            item->setData(QVariant::fromValue(static_cast<void*>(participant)),
                          cvd::ModelConferenceParticipants::ParticipantRole);
            rows.appendRow(item);
            QImage image(300, 55, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = image.rect();
            delegate.paint(&painter, option, rows.index(rows.rowCount() - 1, 0));
            return image;
        };
        P* unknown = nullptr;
        P* anna = nullptr;
        for (const auto& p : m_conference->participants()) {
            if (p->id().id == Unknown) {
                unknown = p.data();
            } else if (p->id().id == 10) {
                anna = p.data();
            }
        }
        // Without this check a participant that was not found would be painted as null, and the
        // comparison with the empty row would hold without testing anything.
        QVERIFY(unknown != nullptr && anna != nullptr);
        const QImage none = paintRow(nullptr);
        QCOMPARE(paintRow(unknown), none);
        QVERIFY(paintRow(anna) != none);
        // The height that rows() multiplies by its row count; the delegate gives it for an invalid
        // index too.
        QCOMPARE(delegate.sizeHint(QStyleOptionViewItem(), QModelIndex()).height(), 55);
    }
};

QTEST_MAIN(TestConferenceParticipantsDialog)
#include "tst_conferenceparticipantsdialog.moc"
