#include "models/countrytable.h"

#include <QTest>

using namespace cvd;

// The built-in countries and the look-up of their calling codes.
class TestCountryTable : public QObject
{
    Q_OBJECT

private slots:
    void rowsInTableOrder()
    {
        const QList<CountryRow>& rows = countryRows();
        QCOMPARE(rows.size(), 241);
        QCOMPARE(rows.first().code, QStringLiteral("AW"));
        QCOMPARE(rows.first().name, QStringLiteral("Aruba"));
        QCOMPARE(rows.first().callingCode, QStringLiteral("297"));
        QCOMPARE(rows.last().name, QStringLiteral("Zimbabwe"));
        const auto aland = std::find_if(
            rows.begin(), rows.end(), [](const CountryRow& row) { return row.code == QLatin1String("AX"); });
        QVERIFY(aland != rows.end());
        QCOMPARE(aland->name, QString::fromUtf8("\xc3\x85land Islands"));
        for (const CountryRow& row : rows) {
            QCOMPARE(row.code.size(), 2);
            QVERIFY2(!row.callingCode.isEmpty() && row.callingCode.size() <= 4, qPrintable(row.name));
        }
    }

    void lookUp_data()
    {
        QTest::addColumn<QString>("callingCode");
        QTest::addColumn<QString>("country");
        QTest::newRow("shared by four, the last") << "44"
                                                  << "JE";
        QTest::newRow("North America") << "1"
                                       << "US";
        QTest::newRow("shared by two") << "7"
                                       << "RU";
        QTest::newRow("area code in the code") << "1264"
                                               << "AI";
        QTest::newRow("four digits") << "5999"
                                     << "CW";
        QTest::newRow("three digits") << "380"
                                      << "UA";
        QTest::newRow("unknown") << "999"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void lookUp()
    {
        QFETCH(QString, callingCode);
        QFETCH(QString, country);
        const CountryRow* row = findCountryByCallingCode(callingCode);
        QCOMPARE(row ? row->code : QString(), country);
        QCOMPARE(isCountryCallingCode(callingCode), !country.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCountryTable)
#include "tst_countrytable.moc"
