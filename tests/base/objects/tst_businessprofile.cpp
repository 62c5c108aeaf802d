#include "base/objects/businessschedule.h"
#include "base/objects/cvbusinessavailability.h"
#include "base/objects/cvbusinesscard.h"
#include "base/objects/cvbusinessextendedprofile.h"
#include "base/objects/cvbusinessprofile.h"
#include "base/objects/cvbusinessprofilesubscriber.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvphotomediacollection.h"
#include "base/objects/cvphotomediacollectionsubscriber.h"
#include "base/objects/cvuser.h"

#include "core/datetimeutils.h"
#include "tests/base/support/contextfixture.h"
#include "tests/support/logcapture.h"
#include "tl/generated/business.h"
#include "tl/generated/tl.h"
#include "tl/generated/users_availability.h"

#include <QTest>

#include <ctime>

using namespace cvd::base;

namespace {

// Today's date fixed: the 31st of a month, so that "+1" crosses into the next month.
const QDate Today(2026, 1, 31);

QString closedLines(int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral("CLOSED\n");
    }
    return text;
}

QString doctorJson(const QString& doctor)
{
    return QStringLiteral("{\"data\":{\"doctor\":%1}}").arg(doctor);
}

class CountingSubscriber : public CVBusinessProfileSubscriber
{
public:
    void onBusinessProfileChanged() override { ++changes; }
    int changes = 0;
};

class CollectionJournal : public CVPhotoMediaCollectionSubscriber
{
public:
    void onCollectionChanged() override { events.append("changed"); }
    void onPhotoAdded(CVPhotoMedia*) override { events.append("added"); }
    void onPhotoRemoved(qint64 id) override { events.append(QStringLiteral("removed %1").arg(id)); }
    QStringList events;
};

CVUser* addUser(ContextModel* model)
{
    auto object = tl::Ptr<tl::TL_user>::create();
    object->id = 1;
    return model->addUser(object, true);
}

tl::Ptr<tl::business::TL_businessProfile> profileObject(const QStringList& tags)
{
    auto info = tl::Ptr<tl::business::TL_businessInfo>::create();
    info->name = "Clinic";
    for (const QString& tag : tags) {
        info->tags.append(tl::core::TLstring(tag));
    }
    auto profile = tl::Ptr<tl::business::TL_businessProfile>::create();
    profile->info = info;
    profile->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    profile->availability = tl::Ptr<tl::business::TL_businessAvailabilityBusy>::create();
    return profile;
}

} // namespace

class TestBusinessProfile : public QObject
{
    Q_OBJECT

private slots:
    void emptySchedule();
    void rangesInLocalTime();
    void rangesSortedByLocalStart();
    void scheduleRoundTrip();
    void toUtc();
    void jsonFailures_data();
    void jsonFailures();
    void doctor();
    void workingHours();
    void personalDataStaysOutOfTheLog();
    void profileUpdatesInPlace();
    void availabilities();
    void collections();
    void extendedProfileOfOwner();
    void businessCards();
};

void TestBusinessProfile::emptySchedule()
{
    QCOMPARE(BusinessSchedule::workingHoursText({}, Today), closedLines(7));
}

void TestBusinessProfile::rangesInLocalTime()
{
    // The process runs in UTC+2 (set in main).
    BusinessSchedule::Items items;
    BusinessSchedule::append(items, TimeInterval{QTime(20, 0), QTime(23, 0)}, {1});
    BusinessSchedule::append(items, TimeInterval{QTime(22, 0), QTime(2, 0)}, {2});
    const QString text = BusinessSchedule::workingHoursText(items, Today);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int monday = int(cvd::weekDays().indexOf(1));
    const int tuesday = int(cvd::weekDays().indexOf(2));
    QCOMPARE(lines.at(monday), QStringLiteral("22:00 - 01:00 (+1)"));
    QCOMPARE(lines.at(tuesday), QStringLiteral("00:00 - 04:00"));
    QVERIFY(text.endsWith(QLatin1Char('\n')));
    QCOMPARE(text.count(QStringLiteral("CLOSED")), 5);
}

void TestBusinessProfile::rangesSortedByLocalStart()
{
    BusinessSchedule::Items items;
    BusinessSchedule::append(items, TimeInterval{QTime(12, 0), QTime(14, 0)}, {3});
    BusinessSchedule::append(items, TimeInterval{QTime(6, 0), QTime(8, 0)}, {3});
    const QString text = BusinessSchedule::workingHoursText(items, Today);
    QVERIFY(text.contains(QStringLiteral("08:00 - 10:00\n14:00 - 16:00\n")));
}

void TestBusinessProfile::scheduleRoundTrip()
{
    BusinessSchedule::Items items;
    BusinessSchedule::append(items, TimeInterval{QTime(8, 30, 15, 500), QTime(17, 0)}, {1, 9, 7});
    tl::business::TL_businessSchedule schedule;
    for (const auto& item : BusinessSchedule::toTL(items)) {
        schedule.items.append(item);
    }
    const auto* first = schedule.items.first()->asBusinessScheduleItem();
    QCOMPARE(first->repeatOn.size(), 2);
    const auto* from = first->interval->asTimeInterval()->from->asTime();
    QCOMPARE(from->hours.value, 8);
    QCOMPARE(from->minutes.value, 30);
    QCOMPARE(from->seconds.value, 15);
    const BusinessSchedule::Items back = BusinessSchedule::fromTL(schedule);
    QCOMPARE(back.first().days, (QList<int>{1, 7}));
    QCOMPARE(back.first().interval.from, QTime(8, 30, 15));
    QCOMPARE(BusinessSchedule::intervalsForDay(back, 7).size(), 1);
    QVERIFY(BusinessSchedule::intervalsForDay(back, 2).isEmpty());
}

void TestBusinessProfile::toUtc()
{
    const TimeInterval interval = TimeInterval::make(QTime(9, 0), QTime(1, 0), true, Today);
    QCOMPARE(interval.from, QTime(7, 0));
    QCOMPARE(interval.to, QTime(23, 0));
    QCOMPARE(TimeInterval::make(QTime(9, 0), QTime(1, 0), false).from, QTime(9, 0));
}

void TestBusinessProfile::jsonFailures_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("line");
    QTest::newRow("empty") << ""
                           << "CVBusinessExtendedProfile::fromJson() json is empty:";
    QTest::newRow("no json") << "{oops"
                             << "CVBusinessExtendedProfile::fromJson() json doc is invalid:";
    QTest::newRow("no data") << "{\"x\":1}"
                             << "CVBusinessExtendedProfile::fromJson() data field is empty:";
    QTest::newRow("no doctor") << "{\"data\":{\"x\":1}}"
                               << "CVBusinessExtendedProfile::fromJson() doctor field is empty:";
}

void TestBusinessProfile::jsonFailures()
{
    QFETCH(QString, json);
    QFETCH(QString, line);
    LogCapture log;
    QVERIFY(CVBusinessExtendedProfile::fromJson(nullptr, json).isNull());
    QCOMPARE(log.lines().filter(QStringLiteral("ERROR ") + line).size(), 1);
}

void TestBusinessProfile::doctor()
{
    const auto profile = CVBusinessExtendedProfile::fromJson(
        nullptr,
        doctorJson(QStringLiteral(
            R"({"averageRating":4.75,"totalRatings":12,"specializations":[{"name":"GP"},{"name":"ENT"}],)"
            R"("user":{"firstName":"Ann","lastName":"Lee","email":"ann@example.org"},)"
            R"("address":{"city":"Oslo","country":{"country":"Norway","countryCode":"NO"}},)"
            R"("qualifications":[{"code":"MD","issuer":"Board","toDate":"2030-05-01T00:00:00.000Z"}],)"
            R"("languages":["fr","zz","ar"]})")));
    QVERIFY(profile);
    QCOMPARE(profile->name(), QStringLiteral("Ann Lee"));
    QCOMPARE(profile->averageRating(), 4.75f);
    QCOMPARE(profile->totalRatings(), 12);
    QCOMPARE(profile->specializations(), (QStringList{"GP", "ENT"}));
    QCOMPARE(profile->addressText(), QStringLiteral("Norway, Oslo"));
    QCOMPARE(profile->qualifications(), QStringList{"MD\nBoard - 2030-05-01"});
    QCOMPARE(profile->languages().size(), 2);
    QCOMPARE(profile->languages().first(), QStringLiteral("French"));
    QCOMPARE(profile->languages().last(), QStringLiteral("Arabic"));
    QCOMPARE(profile->availabilityStatus().kind(), -1);
    QCOMPARE(profile->availabilityStatus().expiresAt(), 2147483647);

    const auto third =
        CVBusinessExtendedProfile::fromJson(nullptr, doctorJson(R"({"user":{"thirdName":"Solo"}})"));
    QCOMPARE(third->name(), QStringLiteral("Solo"));
}

void TestBusinessProfile::workingHours()
{
    const auto profile = CVBusinessExtendedProfile::fromJson(
        nullptr,
        doctorJson(QStringLiteral(
            R"({"workingHours":[{"day":"MON","openTimeRanges":[{"openTime":"08:00:00","closeTime":"12:00:00"},)"
            R"({"openTime":"13:00","closeTime":"17:00:00"}]},{"day":"Monday","openTimeRanges":[{"openTime":"08:00:00"}]}]})")));
    QCOMPARE(profile->workingHours().size(), 2);
    QCOMPARE(profile->workingHours().first().days, QList<int>{1});
    QCOMPARE(profile->workingHours().first().interval.to, QTime(12, 0));
    QVERIFY(!profile->workingHours().last().interval.from.isValid());
}

void TestBusinessProfile::personalDataStaysOutOfTheLog()
{
    LogCapture log;
    const QString json = doctorJson(
        R"({"mobile":"+4799999999","user":{"email":"secret@example.org","healthLicenseNumber":"LIC-123"},"address":{"streetAddress1":"Main St 5"}})");
    QVERIFY(CVBusinessExtendedProfile::fromJson(nullptr, json));
    CVBusinessExtendedProfile::fromJson(nullptr, json + QStringLiteral("garbage"));
    const QString all = log.lines().join(QLatin1Char('\n'));
    for (const char* secret : {"4799999999", "secret@example.org", "LIC-123", "Main St"}) {
        QVERIFY2(!all.contains(QLatin1String(secret)), secret);
    }
    QVERIFY(all.contains(QStringLiteral("Profile JSON")));
}

void TestBusinessProfile::profileUpdatesInPlace()
{
    ContextFixture f;
    CVUser* user = addUser(f.model());
    CountingSubscriber subscriber;
    subscriber.setOwner(user);
    QVERIFY(!user->hasBusinessProfile());
    user->updateProfile(profileObject({"a"}));
    const auto profile = user->businessProfile();
    user->updateProfile(profileObject({"a"}));
    QCOMPARE(user->businessProfile(), profile);
    QCOMPARE(subscriber.changes, 2);
    QCOMPARE(profile->availability().kind(), int(CVBusinessAvailability::Busy));
    QVERIFY(profile->photo(0).isNull());
    profile->setInfo(profile->info());
    QCOMPARE(subscriber.changes, 2);
    CVBusinessInfo other = profile->info();
    other.setTags({"b"});
    profile->setInfo(other);
    QCOMPARE(subscriber.changes, 3);
    QCOMPARE(other.toInput()->tags.size(), 1);
    {
        CountingSubscriber leaving;
        leaving.setOwner(user);
    }
    user->notifyChanged();
    QCOMPARE(subscriber.changes, 4);
}

void TestBusinessProfile::availabilities()
{
    QCOMPARE(CVBusinessAvailability(CVBusinessAvailability::Available).text(), QStringLiteral("Available"));
    const CVBusinessAvailability open(CVBusinessAvailability::Available, QTime(8, 0), QTime(17, 0));
    const QLocale locale = QLocale::system();
    QCOMPARE(open.text(), QStringLiteral("Open Now  %0 - %1")
                              .arg(locale.toString(QTime(10, 0), QLocale::ShortFormat),
                                   locale.toString(QTime(19, 0), QLocale::ShortFormat)));
    QVERIFY(CVBusinessAvailability().toTL()->asBusinessAvailabilityScheduled());
    QCOMPARE(CVBusinessAvailability().color(), QColor(46, 125, 106));
    auto current = tl::Ptr<tl::business::TL_businessCurrentAvailabilityOpen>::create();
    auto interval = tl::Ptr<tl::TL_timeInterval>::create();
    interval->from = tl::Ptr<tl::TL_time>::create();
    interval->to = tl::Ptr<tl::TL_time>::create();
    current->interval = interval;
    const auto fromCurrent = CVBusinessAvailability::fromCurrentAvailability(current);
    QCOMPARE(fromCurrent.kind(), int(CVBusinessAvailability::Available));
    QCOMPARE(fromCurrent.from(), QTime(0, 0));
}

void TestBusinessProfile::collections()
{
    ContextFixture f;
    auto photoObject = tl::Ptr<tl::TL_photo>::create();
    photoObject->id = 5;
    CVPhotoMedia* photo = f.model()->addPhoto(photoObject);
    CollectionJournal journal;
    {
        CVPhotoMediaCollection collection;
        journal.setCollection(&collection);
        collection.append(photo);
        collection.removePhoto(99);
        collection.removePhoto(5);
        QCOMPARE(collection.at(0), nullptr);
        {
            CollectionJournal early;
            early.setCollection(&collection);
        }
        collection.setPhotos({photo});
        QCOMPARE(collection.at(0), photo);
        QCOMPARE(collection.at(-1), nullptr);
    }
    QCOMPARE(journal.events, (QStringList{"changed", "added", "removed 5", "changed", "changed"}));
    QVERIFY(journal.collection() == nullptr);
}

void TestBusinessProfile::extendedProfileOfOwner()
{
    ContextFixture f;
    CVUser* user = addUser(f.model());
    CountingSubscriber subscriber;
    subscriber.setOwner(user);
    tl::users::availability::TL_availabilityStatus status;
    status.type = tl::Ptr<tl::users::availability::TL_availabilityStatusTypeUnavailable>::create();
    user->setExtendedProfileJson(doctorJson(R"({"user":{"firstName":"Ann"}})"));
    QVERIFY(user->hasExtendedProfile());
    user->setAvailabilityStatus(status);
    QCOMPARE(user->extendedProfile()->availabilityStatus().kind(), 3);
    QCOMPARE(subscriber.changes, 2);
    user->setExtendedProfileJson("not json");
    QVERIFY(!user->hasExtendedProfile());
    user->setAvailabilityStatus(status);
    QCOMPARE(subscriber.changes, 3);
}

void TestBusinessProfile::businessCards()
{
    ContextFixture f;
    CVUser* user = addUser(f.model());
    tl::business::TL_businessCard object;
    object.name = "Dr. Pane";
    auto photo = tl::Ptr<tl::TL_photo>::create();
    photo->id = 70;
    object.photo = photo;
    object.categoryId = 9000000001LL;
    object.availability = tl::Ptr<tl::business::TL_businessCurrentAvailabilityBusy>::create();
    object.address = "Main St. 1";
    object.userId = 1;
    const QSharedPointer<CVBusinessCard> card = CVBusinessCard::fromTL(object, f.model());
    QVERIFY(card);
    QCOMPARE(card->user(), user);
    QCOMPARE(card->name(), QStringLiteral("Dr. Pane"));
    QCOMPARE(card->photo(), f.model()->photo(70));
    QVERIFY(card->photo());
    QCOMPARE(card->categoryId(), 9000000001LL);
    QCOMPARE(card->availability().kind(), qint32(CVBusinessAvailability::Busy));
    QCOMPARE(card->address(), QStringLiteral("Main St. 1"));

    // A card of a user the registry does not know is skipped.
    object.userId = 2;
    QVERIFY(CVBusinessCard::fromTL(object, f.model()).isNull());

    const CVBusinessCard blank(user);
    QCOMPARE(blank.photo(), nullptr);
    QVERIFY(blank.name().isEmpty());
    QCOMPARE(blank.categoryId(), 0);
    QCOMPARE(blank.availability().kind(), 0);
}

int main(int argc, char** argv)
{
    qputenv("TZ", "UTC-2");
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCoreApplication app(argc, argv);
    TestBusinessProfile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_businessprofile.moc"
