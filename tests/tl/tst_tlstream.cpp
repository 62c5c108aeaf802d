#include <QtTest>
class TestTLstream : public QObject { Q_OBJECT };
QTEST_APPLESS_MAIN(TestTLstream)
#include "tst_tlstream.moc"
