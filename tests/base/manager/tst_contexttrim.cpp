/*
 * Builds an account whose four users belong to one organization, gives each user a large decoded
 * avatar, then runs the memory check and expects the static decoded-byte count to fall to zero.
 * The users are reached through the organization's context model, so the account has to be set
 * before any avatar can be attached.
 */
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvuser.h"
#include "base/objects/photolocal.h"
#include "managerrig.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"

#include <QtTest>

// The photo memory watch makes every context's registry let go of its decoded photos.
class TestContextTrim : public QObject
{
    Q_OBJECT

private:
    ManagerRig m_rig;
    QStringList m_contextLog;

private slots:
    void init() { m_rig.setUp(&m_contextLog); }
    void cleanup() { m_rig.tearDown(); }

    void overTheBudgetTheAvatarsAreReleased()
    {
        auto account = tl::Ptr<tl::TL_account>::create();
        account->id = 7;
        account->joinedOrganizations.append(organization(5, true));
        for (qint32 id = 1; id <= 4; ++id) {
            auto user = tl::Ptr<tl::TL_user>::create();
            user->id = id;
            // Matches the joined organization's id, so these users can be looked up in the model
            // of context 5.
            user->organizationId = 5;
            account->users.append(user);
        }
        m_rig.accounts->setAccount(*account);
        cvd::base::ContextModel* model = m_rig.manager->findContext(5)->model();

        // 4 × 3000 × 1600 × 4 bytes of decoded avatars: above the 72 MiB budget.
        QPixmap pixmap(3000, 1600);
        pixmap.fill(Qt::darkCyan);
        // All four are needed: each pixmap counts 19,200,000 bytes, so three give 57,600,000,
        // under the budget of 75,497,472, while four give 76,800,000.
        for (qint64 id = 1; id <= 4; ++id) {
            cvd::base::CVUser* user = model->user(id);
            QVERIFY(user != nullptr);
            user->setAvatarPhoto(QSharedPointer<cvd::base::PhotoLocal>::create(5, pixmap));
        }
        // Exact equality also proves that no other decoded photo is being counted before the
        // check.
        QCOMPARE(cvd::base::AbstractPhoto::decodedBytes(), qint64(4) * 3000 * 1600 * 4);
        cvd::base::AbstractPhoto::checkMemory();
        QCOMPARE(cvd::base::AbstractPhoto::decodedBytes(), qint64(0));
        // Shown again, a photo is decoded again.
        QVERIFY(!model->user(1)->avatarPhoto()->pixmap(0, 0, 0).isNull());
    }
};

QTEST_MAIN(TestContextTrim)
#include "tst_contexttrim.moc"
