/*
 * Drives the business dialogs as a user would, by clicks, keys and typed text, and checks what
 * they show and what reaches the back end's store. The rig is started once; before each test, and
 * each data row, it gets a new store, an ordinary account and a new main window, and the windows
 * are destroyed afterwards. Dialogs open in the main window's overlay, where BusinessRig::shown
 * finds the current one. Fades run on an AnimationClock, so a test has to settle it after an
 * action before it looks at the outcome. Tests of saving take a mark first and then look only at
 * requests that arrived after it.
 */
#include "../animationclock.h"
#include "../widgetfixture.h"
#include "businessrig.h"
#include "gui/business/accountupgradedialog.h"
#include "gui/business/businesscategoriesdialog.h"
#include "gui/business/businesscategoriesproxymodel.h"
#include "gui/business/businessprofileeditdialog.h"
#include "gui/screens/businesssearchfilterwidget.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/pages/settingspage.h"
#include "gui/screens/pages/settingspagecontent.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/popups/autocompletebox.h"
#include "gui/widgets/popups/popuplist.h"
#include "gui/widgets/searchablelist.h"
#include "gui/widgets/searchfield.h"
#include "gui/widgets/textbutton.h"
#include "gui/widgets/textinput.h"
#include "gui/widgets/tiles/tagsbox.h"
#include "models/modelbusinesscategories.h"
#include "tests/support/logcapture.h"

#include <QSignalSpy>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Reads the proxy and not its source, so the names come filtered and in the order the user sees.
QStringList shownNames(const BusinessCategoriesProxyModel* proxy)
{
    QStringList names;
    for (int row = 0; row < proxy->rowCount(); ++row) {
        names.append(proxy->index(row, 0).data(ModelBusinessCategories::NameRole).toString());
    }
    return names;
}

// The category chooser the specialization field opened, its rows laid out.
BusinessCategoriesDialog* openChooser(LineInput* field, AnimationClock& clock)
{
    // The press alone opens the chooser; no release is sent.
    QTest::mousePress(field, Qt::LeftButton, {}, field->rect().center());
    // Steps the clock by 3 x (10 + 1000) = 3030 ms without real waiting, then runs the deferred
    // deletions, so an earlier dialog that was closing is gone too.
    clock.settle();
    // Null when no dialog is open or the open one is of another type, so callers check the result
    // before using it.
    return BusinessRig::shown<BusinessCategoriesDialog>();
}

// Clicks the chooser's row of the name with the pointer over the dialog.
void pickCategory(BusinessCategoriesDialog* chooser, const QString& name)
{
    ListView* view = chooser->list()->listView();
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        if (index.data(ModelBusinessCategories::NameRole).toString() == name) {
            // The chooser ignores clicks while the pointer is not over it, and a simulated click
            // does not move the pointer there, so the attribute is set by hand.
            chooser->setAttribute(Qt::WA_UnderMouse, true);
            // visualRect is in viewport coordinates, so the click has to go to the viewport and
            // not to the view. The rows must be laid out by then, which openChooser sees to.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            return;
        }
    }
    // QFAIL returns from this helper only; the calling test goes on with the failure already
    // recorded.
    QFAIL("no such category row");
}

// Fills the fields that validate demands: name, category, description, one tag and location. Email
// and website stay as they are, since both may be empty. The clock is the caller's, because the
// chooser has to fade in and out on the way.
void fillForm(BusinessProfileEditDialog::Content* form, AnimationClock& clock, const QString& category)
{
    form->nameInput()->setText(QStringLiteral("Dana's Clinic"));
    BusinessCategoriesDialog* chooser = openChooser(form->specializationInput(), clock);
    QVERIFY(chooser != nullptr);
    pickCategory(chooser, category);
    // Lets the chooser close before the form is filled further, so that the form is again the
    // dialog in front when the caller goes on.
    clock.settle();
    form->descriptionInput()->setPlainText(QStringLiteral("Hearts and vessels."));
    form->tagsInput()->setText(QStringLiteral("heart"));
    // Text in the tag field is not a tag yet; addTag moves it to the tags box and empties the
    // field.
    form->addTag();
    form->locationInput()->setText(QStringLiteral("Springfield"));
}

} // namespace

// The business dialogs of the signed-in user: the category chooser with its openers, the
// account upgrade and the business profile editor against the back end's business profiles.
class TestBusinessDialogs : public QObject
{
    Q_OBJECT

private slots:
    // When a check in here fails, QTest runs none of the tests.
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
    }

    void init()
    {
        // Account status and stored profiles start afresh here, but the context with its users and
        // three categories lives for the whole run.
        QVERIFY(m_rig.reset());
        // Dialogs appear inside this window, so checks of visibility and focus would fail if it
        // stayed hidden.
        UiFacade::instance()->mainWindow()->show();
    }

    // The rig also runs the deferred deletions, so no widget of one test lives on into the next.
    void cleanup() { m_rig.closeWindows(); }
    void cleanupTestCase() { m_rig.stop(); }

    void theChooserFindsAnyPartOfAName_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all, by name") << QString() << QStringList{"Cardiology", "Dentistry", "Pediatrics"};
        QTest::newRow("inner part") << "ardio" << QStringList{"Cardiology"};
        QTest::newRow("other case") << "DENT" << QStringList{"Dentistry"};
        QTest::newRow("several") << "IaT" << QStringList{"Pediatrics"};
        QTest::newRow("none") << "xyz" << QStringList{};
        // Typed text is matched as text, never as a pattern.
        QTest::newRow("pattern characters") << ".*" << QStringList{};
    }

    void theChooserFindsAnyPartOfAName()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        // The chooser is given no context, so the test first makes sure that the active one is the
        // rig's and holds the three categories.
        QCOMPARE(base::activeContext(), m_rig.rig.active());
        QCOMPARE(m_rig.rig.active()->model()->businessCategories().categories().size(), 3);
        BusinessCategoriesDialog chooser;
        // The source keeps all three rows whatever is typed; only the proxy's rows shrink.
        QCOMPARE(chooser.proxy()->sourceModel()->rowCount(), 3);
        QTest::keyClicks(chooser.list()->searchField()->input(), query);
        // Polls, so the filter may follow the typing with a delay.
        QTRY_COMPARE(shownNames(chooser.proxy()), shown);
        // The text is set whether or not rows are shown, so it holds for each query.
        QCOMPARE(chooser.list()->listView()->emptyText(), QStringLiteral("No business categories found"));
    }

    void theSearchFilterTakesTheChosenCategory()
    {
        AnimationClock clock;
        BusinessSearchFilterWidget filter(m_rig.rig.active(), UiFacade::instance()->mainWindow());
        filter.setActivated(true);
        filter.resize(400, filter.sizeHint().height());
        filter.show();
        QSignalSpy changed(&filter, &BusinessSearchFilterWidget::filterChanged);
        // Takes the first LineInput found among the children, which has to be the specialization
        // field; another one found before it would break this test.
        BusinessCategoriesDialog* chooser = openChooser(filter.findChild<LineInput*>(), clock);
        QVERIFY(chooser != nullptr);
        QSignalSpy selected(chooser, &BusinessCategoriesDialog::categorySelected);
        pickCategory(chooser, QStringLiteral("Dentistry"));
        // One click must give one choice and one change of the filter, hence the counts of both
        // signals.
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toULongLong(), 2ull);
        QCOMPARE(filter.filter().categoryId, 2);
        QCOMPARE(changed.count(), 1);
        clock.settle();
        // The chooser closes by itself once a category is chosen.
        QCOMPARE(BusinessRig::shownDialog(), nullptr);
        // A click while the pointer is elsewhere is none of the chooser's.
        chooser = openChooser(filter.findChild<LineInput*>(), clock);
        QVERIFY(chooser != nullptr);
        // This is a new chooser without the attribute that pickCategory sets. Row 0 is Cardiology,
        // id 1, so a click wrongly taken would change the filter from 2 to 1 and close the dialog.
        ListView* view = chooser->list()->listView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, 0)).center());
        QCOMPARE(filter.filter().categoryId, 2);
        QVERIFY(BusinessRig::shownDialog() == chooser);
    }

    // Tab reaches the specialization field, where Return or Space opens the chooser.
    void theChooserOpensFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void theChooserOpensFromTheKeyboard()
    {
        QFETCH(int, key);
        AnimationClock clock;
        BusinessSearchFilterWidget filter(m_rig.rig.active(), UiFacade::instance()->mainWindow());
        filter.setActivated(true);
        filter.resize(400, filter.sizeHint().height());
        filter.show();
        UiFacade::instance()->mainWindow()->activateWindow();
        // Only a widget in an active window gets the keyboard focus, so the focus checks below
        // depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(UiFacade::instance()->mainWindow()));
        filter.locationField()->setFocus();
        QTRY_VERIFY(filter.locationField()->hasFocus());
        // One step back from the location field must land on the specialization field, which ties
        // the test to their tab order.
        QTest::keyClick(filter.locationField(), Qt::Key_Backtab);
        LineInput* field = filter.specializationField();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key(key));
        clock.settle();
        QVERIFY(BusinessRig::shown<BusinessCategoriesDialog>() != nullptr);
    }

    void tagsKeepTheirRules()
    {
        // The dialog is never shown; the rules for tags work on the form alone.
        BusinessProfileEditDialog dialog(m_rig.account());
        BusinessProfileEditDialog::Content* form = dialog.content();
        LineInput* input = form->tagsInput();
        // The field is mandatory only while no tag is held: the first tag lifts this, as checked
        // below.
        QVERIFY(input->isMandatory());
        // Goes the way of typed input, through the field and addTag, so trimming and error marks
        // are tested as well.
        const auto add = [&](const QString& text) {
            input->setText(text);
            form->addTag();
        };
        add(QStringLiteral("   "));
        // Blank text is dropped quietly, neither added nor marked as an error.
        QVERIFY(form->tagsBox()->tags().isEmpty());
        QVERIFY(!input->isErrorShown());
        add(QStringLiteral(" alpha "));
        QCOMPARE(form->tagsBox()->tags(), QStringList{"alpha"});
        QVERIFY(!input->isMandatory());
        QVERIFY(input->text().isEmpty());
        // Blanks are trimmed before the comparison, so this is the tag already held.
        add(QStringLiteral("alpha  "));
        QVERIFY(input->isErrorShown());
        QCOMPARE(input->titleText(), QStringLiteral("Tag already exist"));
        // Case makes a different tag, and a tag that is accepted clears the error of the one
        // before.
        add(QStringLiteral("Alpha"));
        QCOMPARE(form->tagsBox()->tags().size(), 2);
        QVERIFY(!input->isErrorShown());
        // Two tags are held, and i runs from 2 to 18, adding 17: that makes 19, one below the
        // limit of 20.
        for (int i = 2; i < BusinessProfileEditDialog::Content::TagsLimit - 1; ++i) {
            add(QStringLiteral("tag%1").arg(i));
        }
        // With room for one more, a repeated tag is still reported as repeated, and the count
        // stays at 19.
        add(QStringLiteral("tag2"));
        QCOMPARE(input->titleText(), QStringLiteral("Tag already exist"));
        add(QStringLiteral("last"));
        QCOMPARE(form->tagsBox()->tags().size(), 20);
        QVERIFY(!input->isErrorShown());
        add(QStringLiteral("one more"));
        QCOMPARE(form->tagsBox()->tags().size(), 20);
        QCOMPARE(input->titleText(), QStringLiteral("Tags count is limited to 20"));
        // The limit comes first, also for a tag already held.
        add(QStringLiteral("alpha"));
        QCOMPARE(input->titleText(), QStringLiteral("Tags count is limited to 20"));
        // Drops "alpha", the first tag, and then sends the signal of its deletion by hand. With 19
        // tags left the error about the limit has to go.
        form->tagsBox()->setTags(form->tagsBox()->tags().mid(1));
        emit form->tagsBox()->tagDeleted(0, QStringLiteral("alpha"));
        QVERIFY(!input->isErrorShown());
    }

    void theFormMarksWhatIsMissing()
    {
        AnimationClock clock;
        BusinessProfileEditDialog dialog(m_rig.account());
        BusinessProfileEditDialog::Content* form = dialog.content();
        form->emailInput()->setText(QStringLiteral("no at sign"));
        // All fields are checked in one go instead of stopping at the first bad one, so each of
        // the five below must carry its mark.
        QVERIFY(!form->validate());
        for (QLineEdit* input : std::initializer_list<QLineEdit*>{
                 form->nameInput(), form->specializationInput(), form->tagsInput(), form->emailInput(),
                 form->locationInput()}) {
            QVERIFY2(static_cast<LineInput*>(input)->isErrorShown(),
                     qPrintable(static_cast<LineInput*>(input)->title()));
        }
        // The description is no LineInput and has its own way to tell an error, so it stays out of
        // the loop.
        QVERIFY(form->descriptionInput()->isError());
        QVERIFY(!form->websiteInput()->isErrorShown());
        QCOMPARE(form->emailInput()->titleText(), QStringLiteral("Must be a valid email address"));
        fillForm(form, clock, QStringLiteral("Cardiology"));
        // Email is optional but checked when filled: "no at sign" was refused above, while an
        // empty field passes.
        form->emailInput()->clear();
        QVERIFY(form->validate());
        // A stored category the context no longer lists still counts as chosen.
        form->setCategory(99);
        // The context knows ids 1 to 3, so 99 has no name to show, yet it is an id and satisfies
        // validate.
        QCOMPARE(form->specializationInput()->text(), QStringLiteral("Unknown"));
        QVERIFY(form->validate());
    }

    // A stored profile shows at once what it misses for "Save"; "Save" then keeps the form in
    // sight, nothing over it, and takes the keyboard to the first field to mend.
    void aStoredProfileShowsWhatItMisses()
    {
        AnimationClock clock;
        tl::Ptr<tl::business::TL_businessProfile> stored =
            BusinessRig::profile(QStringLiteral("Dana's Clinic"), 2, QStringLiteral("Springfield"));
        // Tags are the one thing taken from an otherwise complete profile, so no other field may
        // be marked.
        stored->info->asBusinessInfo()->tags.clear();
        m_rig.store->add(BusinessRig::SelfId, stored);
        // Waits until the client has the profile before the dialog is built; false means that the
        // request failed or took too long.
        QVERIFY(m_rig.load(m_rig.rig.active()->model()->selfUser()));
        UiFacade::instance()->mainWindow()->show();
        auto* dialog = new BusinessProfileEditDialog(m_rig.account());
        // The dialog is handed over here and is deleted after it closes, so the test does not
        // delete it.
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        clock.settle();
        BusinessProfileEditDialog::Content* form = dialog->content();
        QCOMPARE(form->nameInput()->text(), QStringLiteral("Dana's Clinic"));
        QVERIFY(form->tagsInput()->isErrorShown());
        QCOMPARE(form->tagsInput()->titleText(), QStringLiteral("Tags is mandatory"));
        QVERIFY(!form->nameInput()->isErrorShown());
        QVERIFY(!form->locationInput()->isErrorShown());
        widgetfixture::saveScreenshot(UiFacade::instance()->mainWindow()->grab().toImage(),
                                      QStringLiteral("business-profile-missing-tags"));

        // Remembers how far the record of requests has come, so the check at the end sees only
        // what the click sent.
        const int mark = m_rig.rig.mark();
        // The accept button belongs to the holder around the dialog, so it exists only once the
        // dialog is shown.
        click(dialog->holder()->acceptButton());
        clock.settle();
        QCOMPARE(BusinessRig::shownDialog(), dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(form->tagsInput()->hasFocus());
        // The account is still an ordinary one, so a save that got through would have shown up as
        // an upgrade.
        QVERIFY(m_rig.rig.arrived(tl::business::TLPUpgradeToBusiness::TypeId, mark).isEmpty());
    }

    // The state of the account picks the request: an ordinary account is upgraded with the data of
    // the form, a business account has its info edited.
    void saveUpgradesOrEdits_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<quint32>("request");
        QTest::newRow("ordinary account") << false << tl::business::TLPUpgradeToBusiness::TypeId;
        QTest::newRow("business account") << true << tl::business::TLPEditBusinessInfo::TypeId;
    }

    void saveUpgradesOrEdits()
    {
        QFETCH(bool, active);
        QFETCH(quint32, request);
        AnimationClock clock;
        // Both sides have to agree: the store holds an active profile, and the account knows that
        // it is active. The profile gets no info here, so what is compared later can only come
        // from the form.
        if (active) {
            auto status = tl::Ptr<tl::business::TL_businessProfileStatusActive>::create();
            auto profile = tl::Ptr<tl::business::TL_businessProfile>::create();
            profile->status = status;
            m_rig.store->add(BusinessRig::SelfId, profile);
            m_rig.account()->setBusinessProfileActive(true);
        }
        auto* dialog = new BusinessProfileEditDialog(m_rig.account());
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        clock.settle();
        fillForm(dialog->content(), clock, QStringLiteral("Dentistry"));
        dialog->content()->websiteInput()->setText(QStringLiteral("clinic.example.org"));
        const int mark = m_rig.rig.mark();
        // The dialog is deleted during the test, so it is watched through a QPointer, which turns
        // null then.
        QPointer<BusinessProfileEditDialog> watched(dialog);
        click(dialog->holder()->acceptButton());
        QVERIFY(m_rig.rig.waitFor(request, 1, mark));
        QVERIFY(m_rig.rig.fence());
        clock.settle();
        // Gone, not just hidden: settle has run the deferred deletions.
        QVERIFY(watched.isNull());
        const tl::Ptr<tl::business::TL_businessProfile> stored = m_rig.store->profile(BusinessRig::SelfId);
        QVERIFY(stored && stored->info);
        const tl::business::TL_businessInfo* info = stored->info->asBusinessInfo();
        QCOMPARE(info->name.toQString(), QStringLiteral("Dana's Clinic"));
        // Dentistry was picked by name; the request carries its id, 2.
        QCOMPARE(info->categoryId.value, 2);
        QCOMPARE(info->address.toQString(), QStringLiteral("Springfield"));
        QCOMPARE(info->site.toQString(), QStringLiteral("clinic.example.org"));
        QCOMPARE(info->tags.size(), 1);
        QVERIFY(m_rig.store->isActive(BusinessRig::SelfId));
        // Looks for the other request of the pair, which must not have been sent.
        QVERIFY(m_rig.rig
                    .arrived(active ? tl::business::TLPUpgradeToBusiness::TypeId
                                    : tl::business::TLPEditBusinessInfo::TypeId,
                             mark)
                    .isEmpty());
    }

    void wrongInputKeepsTheForm()
    {
        AnimationClock clock;
        // The back end does not take the third category.
        QVERIFY(m_rig.reset({1, 2}));
        // reset asked for the main window once more after init had shown one, so it is shown
        // again.
        UiFacade::instance()->mainWindow()->show();
        // Has to exist before the click to catch the error line written when the answer comes.
        LogCapture log;
        auto* dialog = new BusinessProfileEditDialog(m_rig.account());
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        clock.settle();
        // The client's own list still offers category 3, so the form accepts it and the refusal
        // comes from the back end.
        fillForm(dialog->content(), clock, QStringLiteral("Pediatrics"));
        const int mark = m_rig.rig.mark();
        click(dialog->holder()->acceptButton());
        QVERIFY(m_rig.rig.waitFor(tl::business::TLPUpgradeToBusiness::TypeId, 1, mark));
        // Waits until the form can be used again after the refused request.
        QTRY_VERIFY(dialog->isEnabled());
        clock.settle();
        // The message is now the dialog in front; the form is kept with what was typed.
        auto* box = BusinessRig::shown<MessageBox>();
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), QStringLiteral("Invalid data entered."));
        // The log names the request that was sent.
        QVERIFY(
            log.contains("ERROR", "api",
                         QStringLiteral("TLPUpgradeToBusiness Error::BusinessProfileErrorInputDataIsWrong")));
        QVERIFY(!m_rig.store->isActive(BusinessRig::SelfId));
        QCOMPARE(dialog->content()->nameInput()->text(), QStringLiteral("Dana's Clinic"));
    }

    void onlyAProfileThatStopsClosesTheForm()
    {
        AnimationClock clock;
        auto* dialog = new BusinessProfileEditDialog(m_rig.account());
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        clock.settle();
        QPointer<BusinessProfileEditDialog> watched(dialog);
        // Marks the form, so that one rebuilt or filled again by an update would be noticed.
        dialog->content()->nameInput()->setText(QStringLiteral("Half typed"));
        // Other changes of an ordinary account while the upgrade is being written.
        m_rig.account()->notifyAccountUpdated();
        m_rig.account()->setUnreadCount(3);
        m_rig.account()->notifyAccountUpdated();
        clock.settle();
        QVERIFY(BusinessRig::shownDialog() == dialog);
        QCOMPARE(dialog->content()->nameInput()->text(), QStringLiteral("Half typed"));
        // Becoming active leaves the form open; only the way back from active to ordinary closes
        // it.
        m_rig.account()->setBusinessProfileActive(true);
        clock.settle();
        QVERIFY(BusinessRig::shownDialog() == dialog);
        m_rig.account()->setBusinessProfileActive(false);
        clock.settle();
        // The null check comes first for a reason: once the form is deleted, both sides of the
        // comparison may be null, and it alone would never hold.
        QTRY_VERIFY(watched.isNull() || BusinessRig::shownDialog() != watched);
    }

    void settingsOfferTheUpgrade()
    {
        AnimationClock clock;
        auto* main = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        MainScreen screen(nullptr, m_rig.rig.active());
        screen.show();
        PageSettings page(&screen);
        page.resize(1000, 700);
        page.show();
        PageSettingsContent* content = page.content();
        // Makes the page take up the account type; init left the account ordinary, so the upgrade
        // is offered.
        content->updateAccountType();
        // isVisible also needs the parents shown, which is why the screen is shown before the
        // page.
        QVERIFY(content->upgradeButton()->isVisible());
        QCOMPARE(content->upgradeButton()->displayedText(), QStringLiteral("Upgrade to Business"));
        click(content->upgradeButton());
        clock.settle();
        auto* offer = BusinessRig::shown<AccountUpgradeDialog>();
        QVERIFY(offer != nullptr);
        QVERIFY(offer->holder()->closeButton()->isVisible());
        // Accepting the offer upgrades nothing yet; it puts the profile form in its place.
        click(offer->holder()->acceptButton());
        clock.settle();
        auto* form = BusinessRig::shown<BusinessProfileEditDialog>();
        QVERIFY(form != nullptr);
        QCOMPARE(form->title(), QStringLiteral("Business Profile"));
        Q_UNUSED(main);
    }

    void theOfferClosesOnceTheProfileIsActive()
    {
        AnimationClock clock;
        auto* offer = new AccountUpgradeDialog(m_rig.account());
        UiFacade::instance()->showDialog(offer, OutsideClick::Closes, OtherDialogs::Kept);
        clock.settle();
        QVERIFY(BusinessRig::shownDialog() == offer);
        // An update without a change of status must leave the offer open.
        m_rig.account()->notifyAccountUpdated();
        clock.settle();
        QVERIFY(BusinessRig::shownDialog() == offer);
        // Unlike the profile form, the offer has no more use once the profile is active, so it
        // closes at this point.
        m_rig.account()->setBusinessProfileActive(true);
        clock.settle();
        QCOMPARE(BusinessRig::shownDialog(), nullptr);
    }

private:
    // Shared by all tests, so whatever a test changes in the context's model outlasts it.
    BusinessRig m_rig;
};

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestBusinessDialogs)
#include "tst_businessdialogs.moc"
