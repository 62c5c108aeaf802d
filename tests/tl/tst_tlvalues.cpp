#include <QtTest>
class TestTLvalues : public QObject { Q_OBJECT };
QTEST_APPLESS_MAIN(TestTLvalues)
#include "tst_tlvalues.moc"
