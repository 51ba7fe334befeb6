// A reprint from a stored order (what the order query does) in a process where no window of the
// repair room was opened: the order and approval documents print with their rows. This program
// must never call repair::registerPrintDataSets() itself.
#include "fixture.h"
#include "repair/wxprintops.h"
#include "report/treport.h"
#include "shell/dbware.h"
#include "shell/main.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Runs a reprint from a stored order, in the order path and in the approval path, with no repair
// window opened.
class TestPrintSets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void storedOrderPrints_data();
    void storedOrderPrints();
};

void TestPrintSets::initTestCase()
{
    // Before any print, the print-data-set registry must hold neither repair report name.
    // Otherwise the later prints could pass on sets registered elsewhere rather than by the print
    // path itself.
    for (const PrintDataSet &s : Tdbhouse::printDataSets())
        QVERIFY2(s.reportName != QLatin1String("qkhdb_s") && s.reportName != QLatin1String("qkdst_s"),
                 "the repair room's print sets are registered before any print");
}

void TestPrintSets::storedOrderPrints_data()
{
    QTest::addColumn<bool>("parts");
    QTest::addColumn<bool>("approval");
    QTest::addColumn<QString>("printed");
    // Each row gives three things: whether the order has a parts line, whether the approval form
    // is printed instead of the order, and a text the printed pages must contain.
    QTest::newRow("order with parts") << true << false << "火花塞";
    // Without parts the order still prints its header, so the pages are checked for the order
    // number.
    QTest::newRow("order without parts") << false << false << "WX2412020000001";
    // The approval line shows the parts row worked out: 4 × 65 = 260.00.
    QTest::newRow("approval form") << true << true << "1.火花塞 4个*65=260.00";
}

void TestPrintSets::storedOrderPrints()
{
    QFETCH(bool, parts);
    QFETCH(bool, approval);
    QFETCH(QString, printed);
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    // QFile::copy does not create folders, so the report folder is made first.
    QDir().mkpath(fx.programDir + QStringLiteral("report"));
    // The three templates come from the source tree's report folder, named by QH_SOURCE_DIR. A
    // failed copy stops the row.
    for (const char *name : {"sdg4.xml", "sdg4w.xml", "sttz.xml"})
        QVERIFY(QFile::copy(qEnvironmentVariable("QH_SOURCE_DIR") + QStringLiteral("/report/") + QLatin1String(name),
                            fx.programDir + QStringLiteral("report/") + QLatin1String(name)));
    // The header amounts match the single parts line: total 260, received 0, owed 260 − 0 = 260.
    fx.exec(QStringLiteral("insert into wx_khwxb (djh,drq,khmc,cphm,zje,fkje,qkje,czy) "
                           "values ('WX2412020000001','2024-12-02','张三','浙A12345',260,0,260,'管理员')"));
    if (parts)
        fx.exec(QStringLiteral("insert into wx_pjckb (djh,spbh,spmc,dw,sl,dj,je,lb) "
                               "values ('WX2412020000001','C3','火花塞','个',4,65,260,'产品类')"));
    repair::OrderDocument doc;
    QVERIFY(repair::readStoredOrder(fx.house, QStringLiteral("WX2412020000001"), &doc));
    // The approval path keeps this template name. The order path replaces it with the name
    // returned by fillOrderPrintTables.
    QString name = repair::kApprovalTemplate;
    if (approval)
        repair::fillApprovalPrintTable(fx.house, doc, QDate(2024, 12, 3));
    else
        name = repair::fillOrderPrintTables(fx.house, doc);

    TReport report;
    QVERIFY(loadShopTemplate(report, name, {}, approval));
    QVERIFY(report.prepare());
    QString texts;
    // The texts of all pages are joined, so a match can come from any page. On failure the whole
    // text is printed.
    for (const rpt::Page &p : report.prepared().pages)
        texts += p.texts().join(QLatin1Char('|'));
    QVERIFY2(texts.contains(printed), qPrintable(texts));
    QVERIFY(texts.contains(QStringLiteral("张三")));
    // No prompt may be shown while filling and printing.
    QVERIFY(fx.prompts.shown.isEmpty());
}

QTEST_MAIN(TestPrintSets)
#include "test_printsets.moc"
