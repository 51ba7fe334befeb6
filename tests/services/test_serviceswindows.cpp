#include <QtTest>
class TestServicesWindows : public QObject { Q_OBJECT };
QTEST_MAIN(TestServicesWindows)
#include "test_serviceswindows.moc"
