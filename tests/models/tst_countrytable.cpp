/*
 * Checks the built-in country table, the functions that find and split calling codes, and the list
 * model that presents the table. None of it needs a context or an event loop, so most tests feed
 * data rows to one short check. The expected count, first and last entries and row numbers follow
 * the table's content and order, so adding, removing or moving a country means changing them too.
 */
#include "models/countriesmodel.h"
#include "models/countrytable.h"

#include <QTest>

using namespace cvd;

// The built-in countries, the look-up of their calling codes and the list model over them.
class TestCountryTable : public QObject
{
    Q_OBJECT

private slots:
    void rowsInTableOrder()
    {
        // The same count is expected of the model in model(), where it also serves as the first
        // row past the end.
        QCOMPARE(CountryTable.size(), size_t(241));
        QCOMPARE(QString::fromUtf8(CountryTable.front().code), QStringLiteral("AW"));
        QCOMPARE(QString::fromUtf8(CountryTable.front().name), QStringLiteral("Aruba"));
        QCOMPARE(QString::fromUtf8(CountryTable.front().callingCode), QStringLiteral("297"));
        QCOMPARE(QString::fromUtf8(CountryTable.back().name), QStringLiteral("Zimbabwe"));
        const auto aland = std::find_if(CountryTable.begin(), CountryTable.end(),
                                        [](const CountryRow& row) { return qstrcmp(row.code, "AX") == 0; });
        QVERIFY(aland != CountryTable.end());
        // The two escaped bytes are the letter Å in UTF-8. The escape ends before the l because
        // that is no hexadecimal digit.
        QCOMPARE(QString::fromUtf8(aland->name), QString::fromUtf8("\xc3\x85land Islands"));
        for (const CountryRow& row : CountryTable) {
            // Country codes have exactly two characters and calling codes one to four; on failure
            // the message names the country.
            QCOMPARE(qstrlen(row.code), 2u);
            QVERIFY2(qstrlen(row.callingCode) >= 1 && qstrlen(row.callingCode) <= 4, row.name);
        }
    }

    void lookUp_data()
    {
        QTest::addColumn<QString>("callingCode");
        QTest::addColumn<QString>("country");
        // A code shared by several countries still gives a single row, here the last of the four.
        QTest::newRow("shared by four, the last") << "44"
                                                  << "JE";
        QTest::newRow("North America") << "1"
                                       << "US";
        QTest::newRow("shared by two") << "7"
                                       << "RU";
        // The code is matched as a whole: 1264 gives AI and not US, although it begins with 1.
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
        // No row found becomes a null QString, which compares equal to the empty text in the data
        // rows.
        QCOMPARE(row ? QString::fromUtf8(row->code) : QString(), country);
        // Both functions must agree: a code counts as a calling code exactly when the look-up
        // finds a country.
        QCOMPARE(isCountryCallingCode(callingCode), !country.isEmpty());
    }

    void prefixOfLongerCode_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("prefix");
        // True means that a longer code begins with these digits, whether or not they are a code
        // themselves: 1 is one and 126 is not.
        QTest::newRow("North America begins 1264") << "1" << true;
        QTest::newRow("the first digits of 1264") << "126" << true;
        // A code is no prefix of itself, and nothing longer begins with 1264.
        QTest::newRow("four digits") << "1264" << false;
        QTest::newRow("no longer code") << "7" << false;
        QTest::newRow("a code and a digit") << "15" << false;
        QTest::newRow("no code at all") << "999" << false;
        // Before the first digit is typed any code is still possible.
        QTest::newRow("empty: every code") << "" << true;
    }

    void prefixOfLongerCode()
    {
        QFETCH(QString, digits);
        QFETCH(bool, prefix);
        QCOMPARE(isCallingCodePrefix(digits), prefix);
    }

    void split_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("rest");
        QTest::newRow("two digits") << "4930123456"
                                    << "49"
                                    << "30123456";
        QTest::newRow("one digit") << "12125550100"
                                   << "1"
                                   << "2125550100";
        // The longest matching code wins: 1264 is taken here, not 1. The number above,
        // 12125550100, has no longer match and is split after the 1.
        QTest::newRow("area code in the code") << "12645550100"
                                               << "1264"
                                               << "5550100";
        // No code begins the number, so one digit is cut off anyway and the other six become the
        // rest.
        QTest::newRow("no code: the first digit") << "9991234"
                                                  << "9"
                                                  << "991234";
        QTest::newRow("a single digit") << "7"
                                        << "7"
                                        << "";
        // An empty number returns without writing, so both outputs keep what the caller had in
        // them.
        QTest::newRow("empty keeps the outputs") << ""
                                                 << "old"
                                                 << "old";
    }

    void split()
    {
        QFETCH(QString, number);
        QFETCH(QString, code);
        QFETCH(QString, rest);
        // Starting from a text that no split produces shows whether an output was written, even
        // when the result is empty.
        QString gotCode = QStringLiteral("old");
        QString gotRest = QStringLiteral("old");
        splitPhoneNumber(number, gotCode, gotRest);
        QCOMPARE(gotCode, code);
        QCOMPARE(gotRest, rest);
    }

    void model_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("first name") << 0 << int(CountriesModel::CountryNameRole)
                                    << QVariant(QStringLiteral("Aruba"));
        QTest::newRow("first code") << 0 << int(CountriesModel::CountryCodeRole)
                                    << QVariant(QStringLiteral("AW"));
        QTest::newRow("first calling code")
            << 0 << int(CountriesModel::CallingCodeRole) << QVariant(QStringLiteral("297"));
        QTest::newRow("name with spaces") << 23 << int(CountriesModel::CountryNameRole)
                                          << QVariant(QStringLiteral("Bosnia and Herzegovina"));
        // The model leaves DisplayRole empty; names come under CountryNameRole and, for screen
        // readers, AccessibleTextRole.
        QTest::newRow("display role") << 0 << int(Qt::DisplayRole) << QVariant();
        QTest::newRow("what a screen reader reads")
            << 0 << int(Qt::AccessibleTextRole) << QVariant(QStringLiteral("Aruba"));
        // Rows run from 0 to 240, so 241 is the first one outside and gives an invalid value.
        QTest::newRow("past the end") << 241 << int(CountriesModel::CountryNameRole) << QVariant();
    }

    void model()
    {
        QFETCH(int, row);
        QFETCH(int, role);
        QFETCH(QVariant, value);
        // The one shared model, which the test only reads and does not own.
        CountriesModel* model = CountriesModel::instance();
        QCOMPARE(model->rowCount(), 241);
        QCOMPARE(model->data(model->index(row, 0), role), value);
    }
};

QTEST_GUILESS_MAIN(TestCountryTable)
#include "tst_countrytable.moc"
