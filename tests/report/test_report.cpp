// Report engine: templates and their file format, the page model the preparer lays out, the
// default templates of the six documents, the operations the windows call, preview and designer.
#include "fixture.h"
#include "repair/printsets.h"

#include "report/designcanvas.h"
#include "report/designer.h"
#include "report/preview.h"
#include "report/reportpainter.h"
#include "report/reportprepare.h"
#include "report/treport.h"
#include "shell/paths.h"
#include "shell/utils.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QTreeWidget>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QPageSetupDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>

using namespace rpt;

namespace {

// Read from the environment on every call. When the variable is unset this returns an empty
// string, so template paths become "/report/<name>.xml"; initTestCase checks for sdg4.xml there
// and fails early with a message naming the variable.
QString sourceDir()
{
    return qEnvironmentVariable("QH_SOURCE_DIR");
}

// Where PDFs, PNGs and screenshots go when someone wants to look at them.
QString outDir()
{
    // Empty when the variable is unset. Callers test isEmpty() and then either skip saving the
    // image or write into a temporary directory that is removed after the test.
    return qEnvironmentVariable("QH_REPORT_OUT");
}

// Loads the delivered template <sourceDir>/report/<name>.xml. A failed load only prints a warning
// and returns a default Template with no bands, so the calling test fails on its own checks rather
// than here. designerCopiesAndPastesItems checks for bands explicitly for this reason.
Template loadDefault(const QString &name)
{
    Template t;
    QString error;
    if (!Template::load(sourceDir() + QStringLiteral("/report/") + name + QStringLiteral(".xml"), &t, &error))
        qWarning("%s", qPrintable(error));
    return t;
}

// Pages whose text primitives include text.
QList<int> pagesWith(const Prepared &p, const QString &text)
{
    // Page numbers are 1-based and in page order. QStringList::contains matches whole strings
    // only, so searching for "配件1号" does not match "配件12号" or "PJ0001". A text printed on both
    // pages gives {1, 2}.
    QList<int> out;
    for (int i = 0; i < p.pages.size(); ++i)
        if (p.pages.at(i).texts().contains(text))
            out << i + 1;
    return out;
}

// Adds a single qkhdb_s header row whose djh the line helpers share. jcsj defaults to a null
// QVariant so emptyDatesPrintEmpty can pass other values. zjedx is built with AmountInCapitals
// from the same amount as zje, so tests can look for AmountInCapitals("1595.5") instead of a
// literal.
void addRepairHeader(MemorySource &src, const QVariant &jcsj = {})
{
    src.add("qkhdb_s", {"djh", "WX2405010001", "khmc", "张建国", "khdh", "13912345678", "khdz", "青禾市东城区幸福路12号",
                        "wxsj", "2024-05-01", "jcsj", jcsj, "cx", "大众朗逸", "cjh", "LSVNV2182E2100001", "cphm",
                        "青A·12345", "fdjh", "CSS123456", "gmrq", "2019-03-01", "xxlc", "86500", "wgsj", QVariant(),
                        "czy", "管理员", "drq", "2024-05-01", "gsje", 380.0, "pjje", 1265.5, "zje", 1595.5, "zjedx",
                        AmountInCapitals("1595.5"), "wxlb", "一般维修", "yhje", 50.0, "zjez", 1645.5, "bzsm",
                        "刹车片磨损严重，建议下次保养时检查刹车盘。"});
}

// Labour rows go to qdddb_s and parts rows to qdddb2_s, all under the header's djh, with ixh
// counting from 1. Labour names cycle through the five entries with (i-1)%5, so labour=7 repeats
// the first two names. gsje is 100+i*20, for example 120 for i=1. Part numbers are zero-padded to
// four digits (i=12 gives PJ0012). sl cycles 2,3,1 from i%3+1, and je is 35.5*sl, for example 71
// for i=1.
void addRepairLines(MemorySource &src, int labour, int parts)
{
    const char *work[] = {"更换机油机滤", "四轮定位", "更换前刹车片", "空调清洗", "发动机检查"};
    for (int i = 1; i <= labour; ++i)
        src.add("qdddb_s", {"djh", "WX2405010001", "ixh", i, "wxmc", QString::fromUtf8(work[(i - 1) % 5]), "bzmc",
                            "机修一组", "gsje", 100.0 + i * 20, "ssje", 100.0 + i * 20, "zmlb", "自费"});
    for (int i = 1; i <= parts; ++i)
        src.add("qdddb2_s", {"djh", "WX2405010001", "ixh", i, "spbh", QStringLiteral("PJ%1").arg(i, 4, 10, QLatin1Char('0')),
                             "spmc", QStringLiteral("配件%1号").arg(i), "xhgg", "通用型", "dw", "个", "sl", double(i % 3 + 1),
                             "dj", 35.5, "je", 35.5 * (i % 3 + 1), "zmlb", "自费"});
}

void fillGoodsIn(MemorySource &src, int lines, bool issue = false)
{
    const QString djh = issue ? QStringLiteral("CK2405010001") : QStringLiteral("JH2405010001");
    // One header row per printed page. The division rounds up: 15 lines give (15+6)/7 = 3 pages, 8
    // lines give 2, and 0 lines give no header row. The seven lines per page here must match the
    // split that goodsInPagesByPageCode expects.
    const int pages = (lines + 6) / 7;
    for (int p = 1; p <= pages; ++p)
        src.add("qkh3db_s", {"djh", djh, "khmc", issue ? "李师傅" : "青禾汽配城", "zje", "2361.00", "drq", "2024-05-02",
                             "jsr", "管理员", "zdjh", QStringLiteral("%1_%2").arg(djh).arg(p), "zsl", 45.0, "jedx",
                             AmountInCapitals("2361"), "lxdh", "0571-88886666"});
    for (int i = 1; i <= lines; ++i)
        src.add("qdddb3_s", {"djh", djh, "spbh", QStringLiteral("SP%1").arg(i, 3, 10, QLatin1Char('0')), "spmc",
                             QStringLiteral("商品%1").arg(i), "xhgg", "标准", "dw", "件", "sl", 3.0, "dj", 52.0, "je",
                             "156.00", "bzsm", "", "zdjh", QStringLiteral("%1_%2").arg(djh).arg((i - 1) / 7 + 1)});
}

} // namespace

// Each private slot is one QtTest test function. A slot ending in _data supplies the rows for the
// slot of the same name without the suffix.
class TestReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void formatValue_data();
    void formatValue();
    void templatesLoadAndSaveUnchanged_data();
    void templatesLoadAndSaveUnchanged();
    void xmlLeavesDefaultsOut();

    void repairOrderPaginates();
    void repairOrderFromPrintTables_data();
    void repairOrderFromPrintTables();
    void emptyDatesPrintEmpty_data();
    void emptyDatesPrintEmpty();
    void approvalFormShowsPartsList();
    void goodsInPagesByPageCode();
    void teamCommissionGroupsByDate();
    void growingRowsAndRowTallerThanPage();

    void missingTemplateAndUnknownObject();
    void unknownDataSetRefused_data();
    void unknownDataSetRefused();
    void previewNavigatesAndExports();
    void previewFindsText();
    void previewOpensMaximisedAtPageWidth();
    void pageSetupLaysOutWithMargins();
    void designerEditsUndoesAndSavesEqual();
    void designerCopiesAndPastesItems();
    void deliveredTemplateReadUntilEdited();

    void exportDocuments();
    void longestValuesStayInTheirCells_data();
    void longestValuesStayInTheirCells();
    void pdfTextIsThePrintedText();
};

void TestReport::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
    // The repair order's print tables are the data sets these templates read.
    repair::registerPrintDataSets();
    // Runs before any test. A missing or wrong source directory stops the suite here with the
    // variable named, instead of failing later inside each template load.
    QVERIFY2(QFile::exists(sourceDir() + "/report/sdg4.xml"), "QH_SOURCE_DIR/report");
}

void TestReport::formatValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two decimals") << QVariant(140.0) << "0.00" << "140.00";
    QTest::newRow("rounds") << QVariant(35.555) << "0.00" << "35.56";
    QTest::newRow("thousands") << QVariant(1234567.5) << "#,##0.00" << "1,234,567.50";
    QTest::newRow("no minus zero") << QVariant(-0.001) << "0.00" << "0.00";
    QTest::newRow("number as text") << QVariant("156") << "0.00" << "156.00";
    QTest::newRow("null number") << QVariant() << "0.00" << "";
    QTest::newRow("empty number") << QVariant("") << "0.00" << "";
    QTest::newRow("general keeps decimals") << QVariant(12.5) << "" << "12.5";
    QTest::newRow("general whole") << QVariant(4.0) << "" << "4";
    QTest::newRow("date") << QVariant("2024-05-06") << "yyyy-MM-dd" << "2024-05-06";
    QTest::newRow("date time to date") << QVariant("2024-05-06 10:30:00") << "yyyy-MM-dd" << "2024-05-06";
    QTest::newRow("chinese date") << QVariant("2024-05-06") << "yyyy年M月d日" << "2024年5月6日";
    QTest::newRow("null date") << QVariant() << "yyyy-MM-dd" << "";
    QTest::newRow("1899-12-30") << QVariant("1899-12-30") << "yyyy-MM-dd" << "";
    QTest::newRow("1899-12-30 with time") << QVariant("1899-12-30 00:00:00") << "yyyy-MM-dd" << "";
    QTest::newRow("not a date") << QVariant("明天") << "yyyy-MM-dd" << "明天";
}

void TestReport::formatValue()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // The free function has to be qualified with rpt:: because inside the class the slot of the
    // same name hides it.
    QCOMPARE(rpt::formatValue(value, format), expected);
}

void TestReport::templatesLoadAndSaveUnchanged_data()
{
    QTest::addColumn<QString>("name");
    for (const char *n : {"sdg4", "sdg4w", "sttz", "sdgr3z", "sdgr3", "104"})
        QTest::newRow(n) << QString::fromLatin1(n);
}

// Checks a round trip: load from file, serialise, parse back, then require both operator==
// equality and byte-identical XML. Together these show that toXml is deterministic and that
// fromXml drops nothing toXml writes.
void TestReport::templatesLoadAndSaveUnchanged()
{
    QFETCH(QString, name);
    Template t;
    QString error;
    QVERIFY2(Template::load(sourceDir() + "/report/" + name + ".xml", &t, &error), qPrintable(error));
    QVERIFY(!t.bands.isEmpty());
    Template back;
    QVERIFY(Template::fromXml(t.toXml(), &back, &error));
    QVERIFY(back == t);
    QCOMPARE(back.toXml(), t.toXml());
    // what the program fills must be there
    if (name.startsWith("sdg4")) {
        // These are the object names setText fills at run time in repairOrderFromPrintTables.
        // findText returns null when a name is absent, which would make setText fail there.
        for (const char *memo : {"memo1", "memo2", "memo5", "memo6"})
            QVERIFY2(t.findText(QString::fromLatin1(memo)), memo);
    }
}

// Builds a template in code so the exact serialised text can be checked against attribute
// defaults.
void TestReport::xmlLeavesDefaultsOut()
{
    Template t;
    Band b;
    b.kind = BandKind::DetailData;
    b.dataSet = "qdddb2_s";
    // A default Item. The expected line at the first check shows its defaults: x 0, y 0, w 30, h
    // 6. It also shows that only these attributes and text are written, in that order.
    Item plain;
    plain.text = "[qdddb2_s.je:0.00]";
    Item odd;
    odd.name = "memo5";
    // 10.5 equals the default size, so it must not appear in the XML. The 10.25 of the copy below
    // must appear.
    odd.font.size = 10.5; // default
    odd.font.family = "Noto Serif CJK SC";
    odd.hAlign = Qt::AlignRight;
    odd.border = BorderLeft | BorderBottom;
    odd.grow = true;
    odd.wordWrap = false;
    // A newline inside the text has to survive the attribute round trip. The check after parsing
    // compares it exactly.
    odd.text = "甲\n乙";
    Item big = plain;
    big.font.size = 10.25;
    b.items << plain << odd << big;
    t.bands << b;
    const QString xml = QString::fromUtf8(t.toXml());
    QVERIFY(xml.contains("<text x=\"0\" y=\"0\" w=\"30\" h=\"6\" text=\"[qdddb2_s.je:0.00]\"/>"));
    QVERIFY(xml.contains("size=\"10.25\""));
    QVERIFY(!xml.contains("size=\"10.5\""));
    // The left and bottom flags are written as the letters l and b in one attribute.
    QVERIFY(xml.contains("border=\"lb\""));
    Template back;
    QVERIFY(Template::fromXml(t.toXml(), &back));
    QVERIFY(back == t);
    QCOMPARE(back.bands.at(0).items.at(1).text, QString("甲\n乙"));
    QCOMPARE(back.bands.at(0).items.at(2).font.size, 10.25);

    QString error;
    // An unknown band kind is rejected, and the error text names the bad value. A document whose
    // root is not <report> is refused as well.
    QVERIFY(!Template::fromXml("<report><band kind=\"nonsense\"/></report>", &back, &error));
    QVERIFY(error.contains("nonsense"));
    QVERIFY(!Template::fromXml("<html/>", &back, &error));
}

// Lays out 3 labour and 12 parts lines on the repair order, an A5 landscape sheet of 210 by 148
// mm.
void TestReport::repairOrderPaginates()
{
    MemorySource src;
    addRepairHeader(src);
    addRepairLines(src, 3, 12);
    Template t = loadDefault("sdg4");
    const Prepared p = prepareReport(t, &src);
    QCOMPARE(p.pages.size(), 2);
    QCOMPARE(p.page.size(), QSizeF(210, 148));
    // page header and the parts column header on every page
    QCOMPARE(pagesWith(p, "通用汽车维修"), QList<int>({1, 2}));
    QCOMPARE(pagesWith(p, "配件名称"), QList<int>({1, 2}));
    QCOMPARE(pagesWith(p, "第 1 页 / 共 2 页"), QList<int>({1}));
    QCOMPARE(pagesWith(p, "第 2 页 / 共 2 页"), QList<int>({2}));
    // customer block once, labour lines on page 1, totals and signatures at the end
    QCOMPARE(pagesWith(p, "张建国"), QList<int>({1}));
    QCOMPARE(pagesWith(p, "四轮定位"), QList<int>({1}));
    QCOMPARE(pagesWith(p, AmountInCapitals("1595.5")), QList<int>({2}));
    QCOMPARE(pagesWith(p, "客户签字："), QList<int>({2}));
    // every parts line exactly once, in order, split 7 + 5, each row whole on its page
    int onPage1 = 0;
    double lastY = -1;
    int lastPage = 0;
    // For each part, finds the single page it prints on and its row's y. Within one page the rows
    // must go strictly downward. The first row after a page change is not compared with the
    // previous page.
    for (int i = 1; i <= 12; ++i) {
        const QList<int> pg = pagesWith(p, QStringLiteral("配件%1号").arg(i));
        QCOMPARE(pg.size(), 1);
        onPage1 += pg.first() == 1;
        double y = -1;
        for (const Prim &pr : p.pages.at(pg.first() - 1).prims)
            if (pr.text == QStringLiteral("配件%1号").arg(i))
                y = pr.rect.y();
        if (pg.first() == lastPage)
            QVERIFY(y > lastY);
        lastY = y;
        lastPage = pg.first();
    }
    QCOMPARE(onPage1, 7); // what the half sheet holds below the header and the labour lines
    // nothing reaches into the page footer or off the paper, and no two rows overlap
    for (const Page &pg : p.pages) {
        QList<QRectF> cells;
        for (const Prim &pr : pg.prims) {
            QVERIFY(pr.rect.bottom() <= 148 - p.page.bottom + 1e-6);
            QVERIFY(pr.rect.right() <= 210 - p.page.right + 1e-6);
            // Everything outside the page footer band must end at least 6 mm above the bottom
            // margin. The test keeps that strip for the footer.
            if (pr.band != BandKind::PageFooter)
                QVERIFY2(pr.rect.bottom() <= 148 - p.page.bottom - 6 + 1e-6, qPrintable(pr.text));
            // Bordered cells are shrunk by 0.05 mm on every side. Neighbours that only share an
            // edge then do not count as intersecting, while any real overlap still does.
            if (pr.kind == Prim::Text && pr.border == BorderAll)
                cells << pr.rect.adjusted(0.05, 0.05, -0.05, -0.05);
        }
        for (int a = 0; a < cells.size(); ++a)
            for (int b = a + 1; b < cells.size(); ++b)
                QVERIFY(!cells.at(a).intersects(cells.at(b)));
    }
    // a labour-only order prints through the template without parts bands on one page
    MemorySource w;
    addRepairHeader(w);
    addRepairLines(w, 3, 0);
    const Prepared pw = prepareReport(loadDefault("sdg4w"), &w);
    QCOMPARE(pw.pages.size(), 1);
    QVERIFY(pagesWith(pw, "配件名称").isEmpty());
    QCOMPARE(pagesWith(pw, "更换前刹车片"), QList<int>({1}));
}

void TestReport::repairOrderFromPrintTables_data()
{
    QTest::addColumn<bool>("quotation");
    QTest::newRow("order") << false;
    QTest::newRow("quotation") << true;
}

// Runs the real path: rows in the database tables, the delivered sdg4 template copied into the
// program's report/ folder, then load, setText and prepare through TReport.
void TestReport::repairOrderFromPrintTables()
{
    QFETCH(bool, quotation);
    Fixture f;
    f.settings->strjbt = "青禾汽车维修服务中心";
    f.settings->strjdh = "电话：0571-88886666 手机：13900000000";
    f.settings->strjdz = "地址：青禾市西湖路88号";
    // The amount in words is bound as a parameter rather than written into the SQL text.
    f.exec("insert into wx_khwxbdy(djh,khmc,cphm,wxsj,jcsj,zje,zjedx,drq) values('WX1','王五','青B·54321','2024-05-01',null,"
           "1005.5,:dx,'2024-05-01')",
           {{"dx", AmountInCapitals("1005.5")}});
    f.exec("insert into wx_gsmxbdy(djh,wxmc,ixh,gsje) values('WX1','更换机油',1,80)");
    // A labour row under another order number. It must not print, which shows detail rows are
    // filtered by djh.
    f.exec("insert into wx_gsmxbdy(djh,wxmc,ixh,gsje) values('WX2','别的单子',1,99)");
    // Parts are inserted in reverse: i=1 stores ixh 3 named 零件3. The ordered comparison further
    // down therefore proves that sorting is by ixh and not by insertion order.
    for (int i = 1; i <= 3; ++i)
        f.exec("insert into wx_pjckbdy(djh,ixh,spmc,sl,dj,je) values('WX1',:i,:n,2,10.25,20.5)",
               {{"i", 4 - i}, {"n", QStringLiteral("零件%1").arg(4 - i)}});
    QDir().mkpath(f.programDir + "report");
    QVERIFY(QFile::copy(sourceDir() + "/report/sdg4.xml", f.programDir + "report/sdg4.xml"));

    TReport r;
    r.setProgramDir(f.programDir);
    QVERIFY(r.load("sdg4"));
    QVERIFY(r.setText("memo1", global->strjbt));
    QVERIFY(r.setText("memo2", global->strjdh));
    QVERIFY(r.setText("memo6", global->strjdz));
    if (quotation)
        QVERIFY(r.setText("memo5", "报价单"));
    QVERIFY(r.prepare());
    // prepare() reports problems through prompts. An empty list means nothing was refused and
    // nothing is missing.
    QVERIFY(f.prompts.shown.isEmpty());
    const Prepared &p = r.prepared();
    const Page &pg = p.pages.first();
    QCOMPARE(pg.findNamed("memo1")->text, QString("青禾汽车维修服务中心"));
    QCOMPARE(pg.findNamed("memo2")->text, QString("电话：0571-88886666 手机：13900000000"));
    QCOMPARE(pg.findNamed("memo6")->text, QString("地址：青禾市西湖路88号"));
    // Without the quotation row memo5 keeps whatever the template holds, which this test expects
    // to be empty text.
    QCOMPARE(pg.findNamed("memo5")->text, quotation ? QString("报价单") : QString());
    QStringList texts;
    for (const Page &page : p.pages)
        texts << page.texts();
    QVERIFY(texts.contains("青B·54321"));
    QVERIFY(texts.contains("壹仟零伍元伍角整") || texts.contains(AmountInCapitals("1005.5")));
    // Either spelling passes, with or without the thousands separator.
    QVERIFY(texts.contains("1,005.50") || texts.contains("1005.50"));
    // detail rows follow their order number and run by ixh
    QVERIFY(texts.contains("更换机油"));
    QVERIFY(!texts.contains("别的单子"));
    QStringList parts;
    for (const QString &t : texts)
        if (t.startsWith("零件"))
            parts << t;
    QCOMPARE(parts, QStringList({"零件1", "零件2", "零件3"}));
    // dj 10.25 already has two decimals, and je 20.5 is padded to 20.50 by the two-decimal format.
    QVERIFY(texts.contains("10.25"));
    QVERIFY(texts.contains("20.50"));
}

void TestReport::emptyDatesPrintEmpty_data()
{
    QTest::addColumn<QVariant>("jcsj");
    QTest::addColumn<QString>("printed");
    QTest::newRow("null") << QVariant() << "";
    QTest::newRow("empty text") << QVariant("") << "";
    QTest::newRow("1899-12-30") << QVariant("1899-12-30") << "";
    QTest::newRow("a date") << QVariant("2024-05-03 17:30:00") << "2024-05-03";
}

// Puts jcsj into the header of a one-line order and reads the text printed next to its label on
// page 1.
void TestReport::emptyDatesPrintEmpty()
{
    QFETCH(QVariant, jcsj);
    QFETCH(QString, printed);
    MemorySource src;
    addRepairHeader(src, jcsj);
    addRepairLines(src, 1, 1);
    const Prepared p = prepareReport(loadDefault("sdg4"), &src);
    // the value cell right of the label "承诺交车"
    const Page &pg = p.pages.first();
    QRectF label;
    for (const Prim &pr : pg.prims)
        if (pr.text == "承诺交车")
            label = pr.rect;
    QVERIFY(!label.isNull());
    const Prim *value = nullptr;
    // The value cell is the text primitive whose left edge meets the label's right edge at the
    // same top, within 0.01 mm. If several match, the last one in page order wins.
    for (const Prim &pr : pg.prims)
        if (pr.kind == Prim::Text && qAbs(pr.rect.left() - label.right()) < 0.01 && qAbs(pr.rect.top() - label.top()) < 0.01)
            value = &pr;
    QVERIFY(value);
    QCOMPARE(value->text, printed);
    // No cell on the page may show the year of that special date, not only the value cell.
    for (const QString &t : pg.texts())
        QVERIFY(!t.contains("1899"));
}

// The approval form's list field holds CRLF-separated lines. They must come out as separate lines
// of the bxxm box.
void TestReport::approvalFormShowsPartsList()
{
    MemorySource src;
    const QString list = QStringLiteral("1.机油 4升*35=140.00\r\n2.机油滤清器 1个*25.5=25.50\r\n3.火花塞 4个*18=72.00\r\n");
    src.add("qkdst_s", {"djh", "WX2405010001", "drq", "2024-05-01", "khmc", "张建国", "cphm", "青A·12345", "bxxm", list,
                        "yjje", 300.0, "sjje", 237.5, "gls", "86500", "dyrq", "2024-05-02", "bzsm1", "", "bzsm2", ""});
    const Prepared p = prepareReport(loadDefault("sttz"), &src);
    QCOMPARE(p.pages.size(), 1);
    const Page &pg = p.pages.first();
    const Prim *bx = pg.findNamed("bxxm");
    QVERIFY(bx);
    // Only the first three lines are compared. The trailing CRLF may leave an empty last line,
    // depending on how the preparer splits the text.
    QCOMPARE(bx->lines.mid(0, 3), QStringList({"1.机油 4升*35=140.00", "2.机油滤清器 1个*25.5=25.50", "3.火花塞 4个*18=72.00"}));
    QVERIFY(pg.texts().contains("300.00 元"));
    QVERIFY(pg.texts().contains("237.50 元"));
    QVERIFY(pg.texts().contains("车 辆 维 修 审 批 单"));
    QVERIFY(pg.texts().contains("客户审批意见"));
    QVERIFY(pg.texts().contains("审批人签字："));
    // Kept so the longer list below can be shown to make the same box taller.
    const double shortBox = bx->rect.height();

    // a long list grows its box; what follows moves down and stays on the paper
    MemorySource longer;
    QString many;
    for (int i = 1; i <= 30; ++i)
        many += QStringLiteral("%1.配件%1 1个*10=10.00\r\n").arg(i);
    longer.add("qkdst_s", {"djh", "WX1", "bxxm", many, "yjje", 300.0, "sjje", 300.0});
    const Prepared q = prepareReport(loadDefault("sttz"), &longer);
    const Prim *bx2 = nullptr;
    // The last page carrying bxxm is taken. The grown box may end up on a later page than the
    // first.
    for (const Page &page : q.pages)
        if (page.findNamed("bxxm"))
            bx2 = page.findNamed("bxxm");
    QVERIFY(bx2);
    QVERIFY(bx2->rect.height() > shortBox);
    QVERIFY(bx2->lines.contains("30.配件30 1个*10=10.00"));
    // 297 less 15 is the lowest point allowed by this check for the A4 page, so a growing box must
    // not push anything past it.
    for (const Page &page : q.pages)
        for (const Prim &pr : page.prims)
            QVERIFY(pr.rect.bottom() <= 297 - 15 + 1e-6);
}

void TestReport::goodsInPagesByPageCode()
{
    MemorySource src;
    // 15 lines give three header rows with page codes _1 to _3, and lines split 7, 7 and 1 across
    // them.
    fillGoodsIn(src, 15);
    const Prepared p = prepareReport(loadDefault("sdgr3z"), &src);
    QCOMPARE(p.pages.size(), 3);
    for (int i = 1; i <= 3; ++i) {
        const QStringList texts = p.pages.at(i - 1).texts();
        QVERIFY(texts.contains(QStringLiteral("页码：JH2405010001_%1").arg(i)));
        QVERIFY(texts.contains("商 品 入 库 单"));
        QVERIFY(texts.contains("商品名称"));
        QVERIFY(texts.contains("送货人签字："));
        QVERIFY(texts.contains(AmountInCapitals("2361")));
    }
    // lines sit on the page of their page code and are numbered on through the print
    for (int i = 1; i <= 15; ++i) {
        QCOMPARE(pagesWith(p, QStringLiteral("商品%1").arg(i)), QList<int>({(i - 1) / 7 + 1}));
        QCOMPARE(pagesWith(p, QStringLiteral("SP%1").arg(i, 3, 10, QLatin1Char('0'))), QList<int>({(i - 1) / 7 + 1}));
    }
    // Row numbers continue across pages. Page 2 holds 8, and page 3 holds 15 but not 14, so
    // numbering does not restart per page and no line is repeated.
    QVERIFY(p.pages.at(1).texts().contains("8"));
    QVERIFY(p.pages.at(2).texts().contains("15"));
    QVERIFY(!p.pages.at(2).texts().contains("14"));

    // the issue document: same grouping, its own title and the picker
    MemorySource issue;
    // Eight issue lines give two page codes, so two pages. The title and the picker name must
    // repeat on both.
    fillGoodsIn(issue, 8, true);
    const Prepared q = prepareReport(loadDefault("sdgr3"), &issue);
    QCOMPARE(q.pages.size(), 2);
    QCOMPARE(pagesWith(q, "仓 库 出 库 单"), QList<int>({1, 2}));
    QCOMPARE(pagesWith(q, "李师傅"), QList<int>({1, 2}));
}

// One team row, three dated OrdersDS rows, and ItemsDS rows keyed to them by the date in orderno.
// perDate gives 2, 3 and 1 items, six in all. ixh counts over all dates, so numbering does not
// restart for each date.
void TestReport::teamCommissionGroupsByDate()
{
    MemorySource src;
    src.add("CustomersDS", {"custno", "机修一组", "company", "机修一组", "drq", "2024-05-31", "jsr", "管理员"});
    const QStringList dates = {"2024-05-03", "2024-05-10", "2024-05-21"};
    for (const QString &d : dates)
        src.add("OrdersDS", {"orderno", d, "CustNo", "机修一组", "sgdh", "", "EmpNo", 1});
    int ixh = 0;
    const int perDate[3] = {2, 3, 1};
    for (int d = 0; d < 3; ++d)
        for (int k = 0; k < perDate[d]; ++k) {
            ++ixh;
            src.add("ItemsDS", {"orderno", dates.at(d), "spmc", QStringLiteral("项目%1").arg(ixh), "xhgg", "", "dw", "", "sl",
                                "12.5", "dj", "200.00", "je", "25.00", "bzsm", "", "ixh", ixh});
        }
    const Prepared p = prepareReport(loadDefault("104"), &src);
    QCOMPARE(p.pages.size(), 1);
    const Page &pg = p.pages.first();
    // in page order: date heading, its lines; numbering runs over all dates
    QStringList seq;
    // Primitives are collected in the order they are stored, which the test treats as their order
    // on the page.
    for (const Prim &pr : pg.prims)
        if (pr.text.startsWith("日期：") || pr.text.startsWith("项目"))
            seq << pr.text;
    QCOMPARE(seq, QStringList({"日期：2024-05-03", "项目1", "项目2", "日期：2024-05-10", "项目3", "项目4", "项目5",
                               "日期：2024-05-21", "项目6"}));
    QStringList numbers;
    // In the detail band only the row numbers are centred, so centred detail texts are the
    // numbering.
    for (const Prim &pr : pg.prims)
        if (pr.hAlign == Qt::AlignHCenter && pr.band == BandKind::DetailData)
            numbers << pr.text;
    QCOMPARE(numbers, QStringList({"1", "2", "3", "4", "5", "6"}));
    QVERIFY(pg.texts().contains("12.5"));
    // The sum of the six je values of 25.00. The next check is the sum of the six dj values of
    // 200.00, which is 1200.00.
    QVERIFY(pg.texts().contains("150.00")); // commission total
    QVERIFY(pg.texts().contains("1200.00"));
    QVERIFY(pg.texts().contains("班组：机修一组"));
}

// Builds a 100 by 100 mm page with 10 mm margins, leaving 80 mm of height. The 10 mm header leaves
// 70 mm for 6 mm rows.
void TestReport::growingRowsAndRowTallerThanPage()
{
    Template t;
    t.page.width = 100;
    t.page.height = 100;
    t.page.left = t.page.right = t.page.top = t.page.bottom = 10;
    Band head;
    head.kind = BandKind::PageHeader;
    head.height = 10;
    Item h;
    h.text = "表头";
    head.items << h;
    Band data;
    data.kind = BandKind::MasterData;
    data.dataSet = "rows";
    data.height = 6;
    Item cell;
    cell.text = "[rows.t]";
    cell.w = 40;
    cell.h = 6;
    // Only the left cell may grow. The side cell is fixed, so any height it gains must come from
    // stretching to the row.
    cell.grow = true;
    cell.border = BorderAll;
    Item side;
    side.x = 40;
    side.w = 20;
    side.h = 6;
    side.border = BorderAll;
    side.text = "[rows.n]";
    data.items << cell << side;
    t.bands << head << data;

    MemorySource src;
    src.declare("rows");
    src.add("rows", {"n", 1, "t", "短"});
    src.add("rows", {"n", 2, "t", QString(60, QChar(0x5b57))}); // wraps to several lines
    QString huge;
    for (int i = 0; i < 80; ++i)
        huge += QStringLiteral("第%1行\n").arg(i);
    src.add("rows", {"n", 3, "t", huge});
    src.add("rows", {"n", 4, "t", "后"});
    const Prepared p = prepareReport(t, &src);
    // row 2 grew and its neighbour cell stretched with it; the huge row got a page of its own
    // and the next row follows on a fresh page
    const Prim *r2 = nullptr, *n2 = nullptr;
    for (const Prim &pr : p.pages.first().prims) {
        if (pr.text.startsWith(QChar(0x5b57)))
            r2 = &pr;
        // The exact text "2" is the side cell of row 2. pagesWith below relies on the same exact
        // match: "3" and "4" hit only the number cells, because the huge text contains newlines.
        if (pr.text == "2")
            n2 = &pr;
    }
    QVERIFY(r2 && n2);
    QVERIFY(r2->lines.size() >= 3);
    QVERIFY(r2->rect.height() > 6);
    // The neighbour cell takes the grown row's height, so the row's borders line up.
    QCOMPARE(n2->rect.height(), r2->rect.height());
    QCOMPARE(p.pages.size(), 3);
    QCOMPARE(pagesWith(p, "3"), QList<int>({2}));
    QCOMPARE(pagesWith(p, "4"), QList<int>({3}));
    QCOMPARE(pagesWith(p, "表头"), QList<int>({1, 2, 3}));
}

void TestReport::missingTemplateAndUnknownObject()
{
    // No template is copied into the fixture's program directory, so loading fails.
    Fixture f;
    TReport r;
    r.setProgramDir(f.programDir);
    QVERIFY(!r.load("sdg4"));
    QCOMPARE(f.prompts.shown.size(), 1);
    QVERIFY(f.prompts.lastShown().startsWith("报表模板文件不存在："));
    QVERIFY(f.prompts.lastShown().contains("report/sdg4.xml"));
    QVERIFY(!r.setText("memo1", "x"));
    // After the failed load, each further call shows one message and does nothing more. load plus
    // the five calls give six messages in all.
    QVERIFY(!r.prepare());
    r.showPreview();
    QVERIFY(!r.printWithDialog());
    r.design();
    QVERIFY(f.prompts.dialogHandlers.isEmpty());
    QCOMPARE(f.prompts.shown.size(), 6);

    f.prompts.clearShown();
    QDir().mkpath(f.programDir + "report");
    // A template loaded after a failure works. Only the unknown object name is refused, with a
    // message naming it and the template.
    QVERIFY(QFile::copy(sourceDir() + "/report/sttz.xml", f.programDir + "report/sttz.xml"));
    QVERIFY(r.load("sttz"));
    QVERIFY(!r.setText("memo9", "x"));
    QCOMPARE(f.prompts.shown, QStringList({"报表模板sttz中没有名为“memo9”的文本对象"}));

    // a damaged file is a message too
    QFile bad(f.programDir + "report/bad.xml");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // Truncated XML, cut off inside an element.
    bad.write("<report><band kind=\"masterData\"><text x=\"1\"");
    bad.close();
    f.prompts.clearShown();
    QVERIFY(!r.load("bad"));
    QVERIFY(f.prompts.lastShown().startsWith("报表模板格式错误"));
    // The failed load also drops the sttz template loaded before, so the report is no longer
    // usable until a load succeeds.
    QVERIFY(!r.isLoaded());
}

void TestReport::unknownDataSetRefused_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("refused");
    QTest::newRow("master band") << R"(<band kind="masterData" height="6" dataset="qnobody_s">)" << "qnobody_s";
    QTest::newRow("detail band") << R"(<band kind="detailData" height="6" dataset="qlines_x">)" << "qlines_x";
    // A set that is registered: preparing succeeds and prints the djh of the row inserted into
    // tb_khb.
    QTest::newRow("registered set") << R"(<band kind="masterData" height="6" dataset="qkh3db_s">)" << "";
}

// A template over a data set nobody registered is refused with its name (it would print an
// empty body as if the document had no rows); nothing is previewed.
void TestReport::unknownDataSetRefused()
{
    QFETCH(QString, band);
    QFETCH(QString, refused);
    Fixture f;
    f.exec("insert into tb_khb (djh, khmc, zdjh) values ('CK01', '机修组', 'CK01_1')");
    QDir().mkpath(f.programDir + "report");
    QFile file(f.programDir + "report/odd.xml");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The band snippet is placed between the page element and the single text item, so each row's
    // template has one band with one text.
    file.write(QStringLiteral(R"(<report title="x"><page width="210" height="148"/>%1)"
                              R"(<text x="0" y="0" w="50" h="6" text="单号[qkh3db_s.djh]"/></band></report>)")
                   .arg(band)
                   .toUtf8());
    file.close();
    TReport r;
    r.setProgramDir(f.programDir);
    QVERIFY(r.load("odd"));
    QCOMPARE(r.prepare(), refused.isEmpty());
    if (!refused.isEmpty()) {
        QCOMPARE(f.prompts.shown, QStringList{QStringLiteral("报表用到的数据集“%1”没有登记，不能打印").arg(refused)});
        r.showPreview();
        // Nothing in the prompt log marks a dialog, so no preview window was opened for the
        // refused template.
        QVERIFY(!f.prompts.log.join(' ').contains("dialog|"));
        MemorySource mem;
        // The refusal also comes from prepareReport itself when it is given a MemorySource, not
        // only through TReport.
        QVERIFY_THROWS_EXCEPTION(Refusal, prepareReport(r.templ(), &mem));
    } else {
        QVERIFY(f.prompts.shown.isEmpty());
        QCOMPARE(r.prepared().pages.value(0).texts(), QStringList{"单号CK01"});
    }
}

void TestReport::previewNavigatesAndExports()
{
    Fixture f;
    MemorySource src;
    addRepairHeader(src);
    addRepairLines(src, 3, 12);
    QDir().mkpath(f.programDir + "report");
    QVERIFY(QFile::copy(sourceDir() + "/report/sdg4.xml", f.programDir + "report/sdg4.xml"));
    TReport r;
    r.setProgramDir(f.programDir);
    r.setDataSource(&src);
    QVERIFY(r.load("sdg4"));
    QVERIFY(r.setText("memo1", "青禾汽车维修服务中心"));
    QVERIFY(r.setText("memo5", "报价单"));
    const QString pdf = f.programDir + "导出.pdf";
    const QString png = f.programDir + "导出.png";
    bool ran = false;
    // The queued handler runs when showPreview opens the preview dialog. The inner lambda exists
    // because QCOMPARE and QVERIFY return from the function they sit in, while the handler itself
    // must still return an int.
    f.prompts.dialogHandlers.enqueue([&](QDialog *d) {
        auto *pv = qobject_cast<TReportPreview *>(d);
        if (pv)
            [&] {
        ran = true;
        pv->resize(1100, 720);
        QCOMPARE(pv->pageCount(), 2);
        QCOMPARE(pv->currentPage(), 1);
        pv->findChild<QAction *>("acNext")->trigger();
        QCOMPARE(pv->currentPage(), 2);
        // Next on the last page stays on the last page instead of wrapping or going past it.
        pv->findChild<QAction *>("acNext")->trigger();
        QCOMPARE(pv->currentPage(), 2);
        pv->findChild<QAction *>("acFirst")->trigger();
        const double z = pv->zoom();
        pv->findChild<QAction *>("acZoomIn")->trigger();
        QVERIFY(pv->zoom() > z);
        pv->findChild<QAction *>("acFitPage")->trigger();
        // Each export asks for a file name through the prompts, so the answer is queued before its
        // action is triggered.
        f.prompts.fileAnswers.enqueue(pdf);
        pv->findChild<QAction *>("acPdf")->trigger();
        f.prompts.fileAnswers.enqueue(png);
        pv->findChild<QAction *>("acPng")->trigger();
        // printing: the print dialog goes through the prompts; cancelled, nothing happens
        pv->findChild<QAction *>("acPrint")->trigger();
        pv->findChild<QAction *>("acFitWidth")->trigger();
        if (!outDir().isEmpty())
            pv->grab().save(outDir() + "/preview.png");
            }();
        // Rejected closes the preview. The exports already written stay on disk for the checks
        // below.
        return int(QDialog::Rejected);
    });
    r.showPreview();
    QVERIFY(ran);
    QVERIFY(f.prompts.shown.isEmpty());
    QFile out(pdf);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QVERIFY(out.read(5).startsWith("%PDF"));
    // The PNG export writes one file per page, inserting _1, _2 before the extension of the chosen
    // name.
    QImage first(f.programDir + "导出_1.png");
    QVERIFY(!first.isNull());
    QVERIFY(QFile::exists(f.programDir + "导出_2.png"));
    // 210 mm at 150 dpi: 210 / 25.4 * 150 = 1240.16, rounded to 1240 px.
    QCOMPARE(first.width(), qRound(210 / 25.4 * 150));
    // the page is not blank: the shop title is drawn in dark pixels near the top centre
    int dark = 0;
    // Scans the band from 8 to 17 mm down (rows 47 to 100 at 150 dpi) across the middle third of
    // the width, counting pixels darker than gray 100.
    for (int y = int(8 / 25.4 * 150); y < int(17 / 25.4 * 150); ++y)
        for (int x = first.width() / 3; x < first.width() * 2 / 3; ++x)
            dark += qGray(first.pixel(x, y)) < 100;
    QVERIFY(dark > 200);
}

namespace {

// The repair order template over 3 labour and 12 parts lines: two pages.
struct TwoPageOrder {
    MemorySource src;
    TReport report;
    // src is declared before report, so it is destroyed after it. The report can keep using the
    // source for as long as it exists. The copy's result is not checked here; callers check load()
    // instead.
    explicit TwoPageOrder(const Fixture &f)
    {
        addRepairHeader(src);
        addRepairLines(src, 3, 12);
        QDir().mkpath(f.programDir + "report");
        QFile::copy(sourceDir() + "/report/sdg4.xml", f.programDir + "report/sdg4.xml");
        report.setProgramDir(f.programDir);
        report.setDataSource(&src);
    }
};

// Pixels of the preview's page image inside the found text box that carry the yellow mark.
int markedPixels(TReportPreview *pv)
{
    auto *canvas = pv->findChild<QLabel *>("lbPage");
    const QImage img = canvas->pixmap().toImage();
    const Prim &p = pv->prepared().pages.at(pv->foundPage() - 1).prims.at(pv->foundPrim());
    // Pixels per millimetre, from the rendered image width and the width of the first page.
    const double px = img.width() / pv->prepared().pages.at(0).size.width();
    const QRect r = QRectF(p.rect.x() * px, p.rect.y() * px, p.rect.width() * px, p.rect.height() * px).toRect();
    int marked = 0;
    // An inset of 3 px keeps the box's border lines out of the count.
    for (int y = r.top() + 3; y < r.bottom() - 3; ++y)
        for (int x = r.left() + 3; x < r.right() - 3; ++x) {
            const QRgb c = img.pixel(x, y);
            marked += qRed(c) > 200 && qGreen(c) > 190 && qBlue(c) < 200;
        }
    return marked;
}

} // namespace

void TestReport::previewOpensMaximisedAtPageWidth()
{
    Fixture f;
    TwoPageOrder order(f);
    QVERIFY(order.report.load("sdg4"));
    bool ran = false;
    f.prompts.dialogHandlers.enqueue([&](QDialog *d) {
        auto *pv = qobject_cast<TReportPreview *>(d);
        [&] {
            QVERIFY(pv);
            ran = true;
            QVERIFY(pv->windowState() & Qt::WindowMaximized);
            QVERIFY(QTest::qWaitForWindowExposed(pv));
            QApplication::processEvents();
            const QWidget *viewport = pv->findChild<QScrollArea *>("saPage")->viewport();
            QVERIFY(viewport->width() > 600);
            // the page fills the visible width (less a small margin), not a quarter of it
            const double pageWidth = pv->zoom() * 210 / 25.4 * 96;
            QVERIFY2(pageWidth <= viewport->width() && pageWidth >= viewport->width() - 40,
                     qPrintable(QStringLiteral("page %1 px in %2 px").arg(pageWidth).arg(viewport->width())));
            // the keyboard turns the pages
            QTest::keyClick(pv, Qt::Key_PageDown);
            QCOMPARE(pv->currentPage(), 2);
            QTest::keyClick(pv, Qt::Key_Home);
            QCOMPARE(pv->currentPage(), 1);
        }();
        return int(QDialog::Rejected);
    });
    order.report.showPreview();
    QVERIFY(ran);
}

void TestReport::previewFindsText()
{
    Fixture f;
    TwoPageOrder order(f);
    QVERIFY(order.report.load("sdg4"));
    QVERIFY(order.report.prepare());
    const Prepared &prep = order.report.prepared();
    QCOMPARE(prep.pages.size(), 2);
    QCOMPARE(pagesWith(prep, "配件12号"), QList<int>({2}));
    QCOMPARE(pagesWith(prep, "配件1号"), QList<int>({1}));

    // Built directly on the prepared pages instead of through showPreview, so no dialog handler is
    // needed and the test drives it between steps.
    TReportPreview pv(prep);
    pv.resize(1000, 720);
    pv.show();
    pv.fitWidth();
    QAction *find = pv.findChild<QAction *>("acFind");
    QAction *next = pv.findChild<QAction *>("acFindNext");
    QCOMPARE(find->shortcut(), QKeySequence(QKeySequence::Find));
    QCOMPARE(next->shortcut(), QKeySequence(QKeySequence::FindNext));

    // a text on page 2 only: the preview goes there and marks its box
    f.prompts.inputAnswers.enqueue("配件12");
    find->trigger();
    QCOMPARE(pv.currentPage(), 2);
    QCOMPARE(pv.foundPage(), 2);
    QCOMPARE(pv.prepared().pages.at(1).prims.at(pv.foundPrim()).text, QString("配件12号"));
    QVERIFY(markedPixels(&pv) > 50);
    QVERIFY(f.prompts.shown.isEmpty());

    // found again further on, case-insensitively: the part numbers PJ0001.. run over both pages
    pv.goToPage(1);
    f.prompts.inputAnswers.enqueue("pj00");
    find->trigger();
    QCOMPARE(pv.currentPage(), 1);
    const int firstHit = pv.foundPrim();
    QCOMPARE(pv.prepared().pages.at(0).prims.at(firstHit).text, QString("PJ0001"));
    next->trigger();
    QCOMPARE(pv.foundPage(), 1);
    QVERIFY(pv.foundPrim() > firstHit);
    QCOMPARE(pv.prepared().pages.at(0).prims.at(pv.foundPrim()).text, QString("PJ0002"));
    QStringList hits{"PJ0001", "PJ0002"};
    // Steps on until the search reports no hit (foundPage 0). The cap of 20 stops the loop if the
    // search never ends.
    while (pv.foundPage() != 0 && hits.size() < 20) {
        next->trigger();
        if (pv.foundPage() != 0)
            hits << pv.prepared().pages.at(pv.foundPage() - 1).prims.at(pv.foundPrim()).text;
    }
    // Twelve parts, one hit each. The step after the last hit shows the not-found message once,
    // quoting the text as typed.
    QCOMPARE(hits.size(), 12); // each part once, then the end
    QCOMPARE(hits.last(), QString("PJ0012"));
    QCOMPARE(f.prompts.shown, QStringList({"没有找到“pj00”"}));

    // from page 2 on, a text of page 1 is not found; a text nowhere is not found either
    f.prompts.clearShown();
    // From page 2 the search does not go back to page 1, so the page-1 text counts as not found.
    pv.goToPage(2);
    f.prompts.inputAnswers.enqueue("配件1号");
    find->trigger();
    f.prompts.inputAnswers.enqueue("不存在的内容");
    find->trigger();
    QCOMPARE(f.prompts.shown, QStringList({"没有找到“配件1号”", "没有找到“不存在的内容”"}));
    QCOMPARE(pv.currentPage(), 2);
    // A failed search leaves the current page where it was and clears the found position.
    QCOMPARE(pv.foundPage(), 0);
    // a cancelled input box searches nothing
    find->trigger();
    QCOMPARE(f.prompts.shown.size(), 2);
    // Only to produce a screenshot when an output directory is given. Nothing is checked.
    if (!outDir().isEmpty()) {
        pv.goToPage(1);
        pv.findText("张建国");
        pv.grab().save(outDir() + "/preview-find.png");
    }
}

void TestReport::pageSetupLaysOutWithMargins()
{
    Fixture f;
    TwoPageOrder order(f);
    QVERIFY(order.report.load("sdg4"));
    QVERIFY(order.report.setText("memo1", "青禾汽车维修服务中心"));
    // Copied before the preview opens. It is what the page setup dialog should show and what an
    // accepted dialog without changes should leave in place.
    const PageSpec before = order.report.templ().page;
    bool ran = false;
    f.prompts.dialogHandlers.enqueue([&](QDialog *d) {
        auto *pv = qobject_cast<TReportPreview *>(d);
        if (!pv)
            return int(QDialog::Rejected);
        [&] {
        ran = true;
        const Prim title = *pv->prepared().pages.at(0).findNamed("memo1");
        const int pages = pv->pageCount();

        // the page setup dialog starts from the template's paper and margins; what it gives
        // back is laid out
        QMarginsF shownMargins;
        // A second handler, queued while the preview is open, answers the page setup dialog that
        // the action opens. The check after it shows the handler was used.
        f.prompts.dialogHandlers.enqueue([&](QDialog *dd) {
            auto *setup = qobject_cast<QPageSetupDialog *>(dd);
            if (!setup)
                return int(QDialog::Rejected);
            shownMargins = setup->printer()->pageLayout().margins(QPageLayout::Millimeter);
            return int(QDialog::Accepted);
        });
        pv->findChild<QAction *>("acPageSetup")->trigger();
        QVERIFY(f.prompts.dialogHandlers.isEmpty());
        // QMarginsF takes left, top, right, bottom, and the PageSpec fields are passed in that
        // order.
        QCOMPARE(shownMargins, QMarginsF(before.left, before.top, before.right, before.bottom));
        QVERIFY(pv->prepared().page == before);

        // the same paper with wider margins: the template takes them and the pages are laid
        // out again, lower pages holding fewer parts lines
        pv->goToPage(2);
        pv->applyPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(25, 18, 12, 20), QPageLayout::Millimeter));
        // PageSpec keeps the portrait sheet size, 148 by 210 for A5, and a landscape flag. The
        // laid-out pages below are 210 by 148.
        const PageSpec &now = pv->prepared().page;
        QCOMPARE(now.landscape, true);
        QCOMPARE(now.width, 148.0);
        QCOMPARE(now.height, 210.0);
        QCOMPARE(QMarginsF(now.left, now.top, now.right, now.bottom), QMarginsF(25, 18, 12, 20));
        QVERIFY(order.report.templ().page == now);
        QCOMPARE(pv->prepared().pages.at(0).size, QSizeF(210, 148));
        QVERIFY(pv->pageCount() > pages);
        // The preview stays on page 2 after the pages are laid out again.
        QCOMPARE(pv->currentPage(), 2);
        const Prim *moved = pv->prepared().pages.at(0).findNamed("memo1");
        QVERIFY(moved);
        // The title shifts by the change in margins: its left becomes old left minus the old left
        // margin plus 25, and its top is handled the same way with 18.
        QCOMPARE(moved->rect.left(), title.rect.left() - before.left + 25);
        QCOMPARE(moved->rect.top(), title.rect.top() - before.top + 18);
        QCOMPARE(moved->text, QString("青禾汽车维修服务中心"));
        for (const Page &p : pv->prepared().pages)
            for (const Prim &prim : p.prims) {
                QVERIFY2(prim.rect.left() >= 25 - 1e-6, qPrintable(prim.text));
                QVERIFY2(prim.rect.top() >= 18 - 1e-6, qPrintable(prim.text));
                QVERIFY2(prim.rect.bottom() <= 148 - 20 + 1e-6, qPrintable(prim.text));
            }
        // another paper and orientation
        pv->applyPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        QCOMPARE(pv->prepared().page.landscape, false);
        QCOMPARE(pv->prepared().pages.at(0).size, QSizeF(210, 297));
        // On A4 portrait with 10 mm margins the count is at most what the original layout
        // produced.
        QVERIFY(pv->pageCount() < pages + 1);
        }();
        return int(QDialog::Rejected);
    });
    order.report.showPreview();
    QVERIFY(ran);
    QVERIFY(f.prompts.shown.isEmpty());
    // the report goes on with the new page
    QCOMPARE(order.report.templ().page.width, 210.0);
    QVERIFY(!order.report.templ().page.landscape);
    QVERIFY(order.report.exportPdf(f.programDir + "横向.pdf"));
}

void TestReport::designerEditsUndoesAndSavesEqual()
{
    Fixture f;
    QDir().mkpath(f.programDir + "report");
    const QString file = f.programDir + "report/sdg4.xml";
    QVERIFY(QFile::copy(sourceDir() + "/report/sdg4.xml", file));
    // Makes the copy writable by its owner so the designer's save can overwrite it.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    TReport r;
    r.setProgramDir(f.programDir);
    QVERIFY(r.load("sdg4"));
    const Template original = r.templ();
    bool ran = false;
    Template saved;
    f.prompts.dialogHandlers.enqueue([&](QDialog *d) {
        auto *ds = qobject_cast<TReportDesigner *>(d);
        if (!ds)
            return int(QDialog::Rejected);
        [&] {
        ran = true;
        ds->resize(1280, 760);
        // the field picker lists the print tables' columns
        auto *tree = ds->findChild<QTreeWidget *>("tvFields");
        // The field tree lists one top-level entry per data set, with its columns as children.
        QVERIFY(tree->topLevelItemCount() >= 9);
        QTreeWidgetItem *parts = tree->findItems("qdddb2_s", Qt::MatchExactly).value(0);
        QVERIFY(parts);
        QStringList cols;
        for (int i = 0; i < parts->childCount(); ++i)
            cols << parts->child(i)->text(0);
        QVERIFY(cols.contains("spmc"));
        QVERIFY(cols.contains("je"));

        // drag the shop title 10 mm down by mouse
        auto *canvas = ds->findChild<TDesignCanvas *>("canvas");
        ds->select(0, 0);
        const QRectF r0 = canvas->itemRect(0, 0);
        // The press point is a quarter of the item's width left of its centre, inside the item.
        // The release point is 10 mm lower, converted with the canvas scale in pixels per mm.
        const QPoint from = r0.center().toPoint() - QPoint(int(r0.width() / 4), 0);
        const QPoint to = from + QPoint(0, int(std::round(canvas->scale() * 10)));
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        // The move carries the left button as held, so the canvas treats it as a drag and not as a
        // hover.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
        QCOMPARE(ds->templ().bands.at(0).items.at(0).y, 10.0);
        // The whole press, move and release makes one undo step.
        QCOMPARE(ds->undoStack()->count(), 1);

        // add a band and a text with a picked field, change its font through the panel
        ds->select(1);
        // The new band is inserted after the selected band 1, at index 2. A new item goes into
        // that band.
        ds->addBand(BandKind::Summary);
        QCOMPARE(ds->templ().bands.at(2).kind, BandKind::Summary);
        ds->addItem(ItemKind::Text);
        ds->findChild<QPlainTextEdit *>("edText")->setPlainText("合计：");
        ds->findChild<QPlainTextEdit *>("edText")->moveCursor(QTextCursor::End);
        // The field is inserted at the text cursor as [set.column], after the text already typed.
        ds->insertField("qkhdb_s", "zje");
        QCOMPARE(ds->templ().bands.at(2).items.at(0).text, QString("合计：[qkhdb_s.zje]"));
        ds->findChild<QDoubleSpinBox *>("sbSize")->setValue(12.5);
        ds->findChild<QCheckBox *>("chBorderB")->setChecked(true);
        ds->setItemRect(QRectF(20.26, 1.1, 50, 7));
        const Item &added = ds->templ().bands.at(2).items.at(0);
        QCOMPARE(added.font.size, 12.5);
        QCOMPARE(added.border, int(BorderBottom));
        // x 20.26 is stored as 20.5, the nearest half millimetre.
        QCOMPARE(added.x, 20.5);
        // delete an item of the customer block, then undo and redo it
        const int before = int(ds->templ().bands.at(1).items.size());
        ds->select(1, 0);
        ds->deleteSelected();
        QCOMPARE(ds->templ().bands.at(1).items.size(), before - 1);
        ds->findChild<QAction *>("acUndo")->trigger();
        QCOMPARE(ds->templ().bands.at(1).items.size(), before);
        ds->findChild<QAction *>("acRedo")->trigger();
        QCOMPARE(ds->templ().bands.at(1).items.size(), before - 1);
        // undo everything: back to the file
        while (ds->undoStack()->canUndo())
            ds->undoStack()->undo();
        QVERIFY(ds->templ() == original);
        while (ds->undoStack()->canRedo())
            ds->undoStack()->redo();
        QVERIFY(!(ds->templ() == original));
        if (!outDir().isEmpty()) {
            ds->select(2, 0);
            ds->grab().save(outDir() + "/designer.png");
        }
        ds->findChild<QAction *>("acSave")->trigger();
        saved = ds->templ();
        }();
        // Accepted ends the designer. The test then reads the file back and compares it with the
        // template taken at save time.
        return int(QDialog::Accepted);
    });
    r.design();
    QVERIFY(ran);
    QVERIFY(f.prompts.shown.isEmpty());
    Template back;
    QString error;
    QVERIFY2(Template::load(file, &back, &error), qPrintable(error));
    QVERIFY(back == saved);
    QVERIFY(r.templ() == saved); // the report goes on with what was saved
    QCOMPARE(back.bands.at(0).items.at(0).y, 10.0);
}

// An installed program reads a delivered template from its share folder; the first save in the
// designer keeps the edited copy in the data folder (making its report/), which is read from
// then on. The delivered file stays as it was.
void TestReport::deliveredTemplateReadUntilEdited()
{
    Fixture f;
    const QString share = f.programDir + "share/";
    QDir().mkpath(share + "report");
    QVERIFY(QFile::copy(sourceDir() + "/report/sttz.xml", share + "report/sttz.xml"));
    // The delivered bytes are kept to prove afterwards that the save did not touch the share copy.
    const QByteArray delivered = [&] { QFile d(share + "report/sttz.xml"); return d.open(QIODevice::ReadOnly) ? d.readAll() : QByteArray(); }();
    paths::Layout layout;
    layout.mode = paths::Mode::Installed;
    layout.dataDir = f.programDir + "data/";
    layout.shareDir = share;
    paths::install(layout);
    // Restores the default path layout when the test ends, whether it passes or fails, so later
    // tests see the usual folders.
    const auto restore = qScopeGuard([] { paths::install(paths::Layout()); });

    TReport r;
    r.setProgramDir(paths::dataDir());
    QCOMPARE(r.templateFile("sttz"), share + "report/sttz.xml");
    QVERIFY(r.load("sttz"));
    f.prompts.dialogHandlers.enqueue([](QDialog *d) {
        auto *ds = qobject_cast<TReportDesigner *>(d);
        if (!ds)
            return int(QDialog::Rejected);
        ds->select(0, 0);
        // Moves the first item of the first band to x 30. The second report below reads that value
        // back from the edited copy.
        ds->setItemRect(QRectF(30, 2, 60, 8));
        ds->findChild<QAction *>("acSave")->trigger();
        return int(QDialog::Accepted);
    });
    r.design();
    QVERIFY2(f.prompts.shown.isEmpty(), qPrintable(f.prompts.shown.join('\n')));
    const QString edited = f.programDir + "data/report/sttz.xml";
    QVERIFY(QFile::exists(edited));
    // Once the data folder holds a copy, the template path resolves there and no longer to the
    // share folder.
    QCOMPARE(r.templateFile("sttz"), edited);

    TReport again;
    again.setProgramDir(paths::dataDir());
    QVERIFY(again.load("sttz"));
    QCOMPARE(again.templ().bands.at(0).items.at(0).x, 30.0);
    QFile d(share + "report/sttz.xml");
    QVERIFY(d.open(QIODevice::ReadOnly));
    QCOMPARE(d.readAll(), delivered);
}

void TestReport::designerCopiesAndPastesItems()
{
    Fixture f;
    MemorySource src;
    const Template original = loadDefault("sdg4");
    QVERIFY(!original.bands.isEmpty());
    // Built directly with a file name and a template, so no dialog handler is involved.
    TReportDesigner ds(f.programDir + "copy.xml", original);
    ds.setDataSource(&src);
    QAction *copy = ds.findChild<QAction *>("acCopy");
    QAction *paste = ds.findChild<QAction *>("acPaste");
    QCOMPARE(copy->shortcut(), QKeySequence(QKeySequence::Copy));
    QCOMPARE(paste->shortcut(), QKeySequence(QKeySequence::Paste));

    // the shop title into the customer block: 2 mm right and down, a free name, one undo step
    const Item title = original.bands.at(0).items.at(0);
    QCOMPARE(title.name, QString("memo1"));
    ds.select(0, 0);
    copy->trigger();
    ds.select(1);
    const qsizetype count = original.bands.at(1).items.size();
    paste->trigger();
    QCOMPARE(ds.templ().bands.at(1).items.size(), count + 1);
    QCOMPARE(ds.selectedBand(), 1);
    // The pasted item is appended to the selected band and becomes the selection, at index count.
    QCOMPARE(ds.selectedItem(), int(count));
    Item pasted = ds.templ().bands.at(1).items.last();
    QCOMPARE(pasted.x, title.x + 2);
    QCOMPARE(pasted.y, title.y + 2);
    QVERIFY(pasted.name.startsWith("memo"));
    QVERIFY(pasted.name != "memo1");
    // The new name is not used by any other item, so findText resolves it to the pasted copy
    // itself.
    QCOMPARE(ds.templ().findText(pasted.name), &ds.templ().bands.at(1).items.last());
    pasted.x = title.x;
    pasted.y = title.y;
    pasted.name = title.name;
    // Offset and name restored, the copy must equal the source item in every other field.
    QVERIFY(pasted == title); // everything else as copied
    QCOMPARE(ds.templ().bands.at(0).items.at(0), title);
    QCOMPARE(ds.undoStack()->count(), 1);

    // a second paste lies 2 mm further; undo takes the pastes back one at a time
    paste->trigger();
    QCOMPARE(ds.templ().bands.at(1).items.size(), count + 2);
    // Each paste adds another 2 mm: the second copy sits 4 mm right of the title, and gets a name
    // different from the first copy.
    QCOMPARE(ds.templ().bands.at(1).items.last().x, title.x + 4);
    QVERIFY(ds.templ().bands.at(1).items.last().name != ds.templ().bands.at(1).items.at(count).name);
    ds.findChild<QAction *>("acUndo")->trigger();
    QCOMPARE(ds.templ().bands.at(1).items.size(), count + 1);
    ds.findChild<QAction *>("acUndo")->trigger();
    QVERIFY(ds.templ() == original);
    ds.findChild<QAction *>("acRedo")->trigger();
    QCOMPARE(ds.templ().bands.at(1).items.size(), count + 1);

    // a line keeps its (empty) name; with no band chosen there is nowhere to paste
    Template withLine = ds.templ();
    Item line;
    line.kind = ItemKind::Line;
    line.w = 40;
    line.h = 0;
    withLine.bands[2].items << line;
    // change() applies a whole template as one undoable step, under the given step name.
    ds.change(withLine, "线条");
    ds.select(2, int(withLine.bands.at(2).items.size()) - 1);
    copy->trigger();
    paste->trigger();
    QCOMPARE(ds.templ().bands.at(2).items.last().kind, ItemKind::Line);
    QCOMPARE(ds.templ().bands.at(2).items.last().name, QString());
    // The line was added at y 0 and pasted 2 mm lower, into the same band 2.
    QCOMPARE(ds.templ().bands.at(2).items.last().y, 2.0);
    QVERIFY(f.prompts.shown.isEmpty());
    const Template kept = ds.templ();
    // With no band selected, paste shows a message and leaves the template as it was.
    ds.select(-1);
    paste->trigger();
    QCOMPARE(f.prompts.shown, QStringList({"请先选择一个带区"}));
    QVERIFY(ds.templ() == kept);
}

void TestReport::exportDocuments()
{
    // The three repair documents and a goods-in document as PDF (and PNG when asked for).
    QTemporaryDir tmp;
    // Writes into the output directory when one is given; otherwise into the temporary directory,
    // which is removed at the end.
    const QString dir = outDir().isEmpty() ? tmp.path() : outDir();
    struct Doc {
        QString name, file;
        std::function<void(MemorySource &)> fill;
        QString memo5;
    };
    const QList<Doc> docs = {
        {"sdg4", "repair_order", [](MemorySource &s) { addRepairHeader(s); addRepairLines(s, 3, 12); }, ""},
        {"sdg4", "quotation", [](MemorySource &s) { addRepairHeader(s); addRepairLines(s, 2, 5); }, "报价单"},
        {"sttz", "approval", [](MemorySource &s) {
             s.add("qkdst_s", {"djh", "WX2405010001", "drq", "2024-05-01", "khmc", "张建国", "cphm", "青A·12345", "bxxm",
                               "1.机油 4升*35=140.00\r\n2.机油滤清器 1个*25.5=25.50\r\n3.前刹车片 1套*320=320.00\r\n",
                               "yjje", 500.0, "sjje", 485.5, "gls", "86500", "dyrq", "2024-05-02"});
         }, ""},
        {"sdgr3z", "goods_in", [](MemorySource &s) { fillGoodsIn(s, 15); }, ""},
    };
    for (const Doc &d : docs) {
        Template t = loadDefault(d.name);
        // Every template here is expected to have memo1. memo6 is only set where memo2 exists, the
        // pair the repair order templates carry.
        t.findText("memo1")->text = "青禾汽车维修服务中心";
        if (t.findText("memo2")) {
            t.findText("memo2")->text = "电话：0571-88886666 手机：13900000000";
            t.findText("memo6")->text = "地址：青禾市西湖路88号";
        }
        if (t.findText("memo5"))
            t.findText("memo5")->text = d.memo5;
        MemorySource src;
        d.fill(src);
        const Prepared p = prepareReport(t, &src);
        QVERIFY(!p.pages.isEmpty());
        // every text fits its box: no line wider than the box, no block taller than it
        for (const Page &pg : p.pages)
            for (const Prim &pr : pg.prims) {
                if (pr.kind != Prim::Text)
                    continue;
                // The usable width is the box width minus padding on both sides. The 0.01 mm
                // tolerance absorbs rounding in the measurement.
                for (const QString &l : pr.lines)
                    QVERIFY2(TextMetrics::width(pr.font, l) <= pr.rect.width() - 2 * TextMetrics::padX + 0.01,
                             qPrintable(d.file + ": " + l));
                QVERIFY2(pr.lines.size() * TextMetrics::lineHeight(pr.font) <= pr.rect.height() + 0.01,
                         qPrintable(d.file + ": " + pr.text));
            }
        QString error;
        QVERIFY2(exportPdf(p, dir + "/" + d.file + ".pdf", &error), qPrintable(error));
        // A size above 1000 bytes rules out an empty or truncated PDF.
        QVERIFY(QFileInfo(dir + "/" + d.file + ".pdf").size() > 1000);
    }
}

void TestReport::longestValuesStayInTheirCells_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("23-character company name") << "khmc" << "青禾市东城区幸福汽车运输服务有限责任公司一车队";
    QTest::newRow("two telephone numbers") << "khdh" << "0571-88886666 13912345678";
    QString remark;
    // The sentence is repeated until it reaches at least 248 characters, then cut to exactly 248.
    while (remark.size() < 248)
        remark += QStringLiteral("刹车片磨损严重，建议下次保养时检查刹车盘；");
    QTest::newRow("248-character remark") << "bzsm" << remark.left(248);
    QTest::newRow("1000-character name") << "khmc" << QString(1000, QChar(0x6C7D));
    QTest::newRow("1000 letters without a break") << "cjh" << QString(1000, QLatin1Char('W'));
}

void TestReport::longestValuesStayInTheirCells()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    MemorySource src;
    addRepairHeader(src);
    addRepairLines(src, 2, 1); // an order that fills most of its half sheet
    // The usual header row is read back from the first source, and one field is replaced with the
    // long value. Both prepared orders then differ only in that field.
    const Row header = src.rows("qkhdb_s", {}).first();
    Row longHeader = header;
    longHeader.insert(field, value);
    MemorySource longSrc;
    longSrc.addRow("qkhdb_s", longHeader);
    addRepairLines(longSrc, 2, 1);
    const Template t = loadDefault("sdg4");
    const Prepared usual = prepareReport(t, &src);
    const Prepared p = prepareReport(t, &longSrc);
    QCOMPARE(usual.pages.size(), 1);
    // the signature block stays on the page of its order
    QCOMPARE(p.pages.size(), 1);
    QCOMPARE(pagesWith(p, "客户签字："), QList<int>({1}));
    const Prim *cell = nullptr;
    for (const Prim &pr : p.pages.first().prims) {
        if (pr.kind != Prim::Text)
            continue;
        if (pr.text == value)
            cell = &pr;
        // every text stays inside its box: lines no wider, the block no taller, a readable size
        QVERIFY2(pr.font.size >= TextMetrics::minShrinkSize, qPrintable(pr.text.left(30)));
        QVERIFY2(pr.lines.size() * TextMetrics::lineHeight(pr.font) <= pr.rect.height() + 0.01, qPrintable(pr.text.left(30)));
        for (const QString &l : pr.lines)
            if (pr.text != value || !l.contains(QLatin1Char('W'))) // an unbreakable word is cut at the edge
                QVERIFY2(TextMetrics::width(pr.font, l) <= pr.rect.width() - 2 * TextMetrics::padX + 0.01, qPrintable(l.left(30)));
    }
    QVERIFY(cell);
    if (!outDir().isEmpty())
        QVERIFY(exportPdf(p, outDir() + "/longest-" + field + "-" + QString::number(value.size()) + ".pdf"));
    // a fixed cell keeps its box whatever it holds (the remark's band may grow, within the page)
    if (field != "bzsm")
        for (const Prim &pr : usual.pages.first().prims)
            if (pr.kind == Prim::Text && pr.text == header.value(field).toString())
                QCOMPARE(pr.rect, cell->rect);
    QVERIFY(cell->rect.right() <= 210 - p.page.right + 1e-6);
    QVERIFY(!cell->lines.isEmpty());
    // drawn, nothing of the cell's text lands outside it
    const double dpi = 96, k = dpi / 25.4;
    Page only;
    only.size = p.pages.first().size;
    // Only this cell is drawn, with a full border and no fill. Any dark pixel outside it must then
    // come from overflowing text.
    Prim alone = *cell;
    alone.border = BorderAll;
    alone.fill = QColor();
    only.prims << alone;
    const QImage img = renderPage(only, dpi);
    const QRect inside = QRectF(cell->rect.x() * k, cell->rect.y() * k, cell->rect.width() * k, cell->rect.height() * k)
                             .toAlignedRect()
                             .adjusted(-2, -2, 2, 2);
    // Every second pixel outside the cell's rectangle, widened by 2 px for the border's
    // antialiasing, must stay lighter than gray 200.
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (!inside.contains(x, y))
                QVERIFY2(qGray(img.pixel(x, y)) > 200, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
}

void TestReport::pdfTextIsThePrintedText()
{
    // An order with letters followed by digits, a plate, a VIN and ideographs that CJK fonts
    // share with the radicals blocks: searching the PDF must find what is printed.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // The test fails rather than skips when the tool is missing.
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is one of the packages the build needs");
    MemorySource src;
    src.add("qkhdb_s", {"djh", "WX261201000001", "khmc", "通用汽车维修有限公司", "khdh", "13912345678", "khdz",
                        "京A路一号", "wxsj", "2026-12-01", "cx", "大众朗逸", "cjh", "LSVAB2182E2100001", "cphm", "京A12345",
                        "fdjh", "CSS123456", "xxlc", "86500", "czy", "管理员", "drq", "2026-12-01", "gsje", 380.0, "pjje",
                        1265.5, "zje", 1645.5, "zjedx", AmountInCapitals("1645.5"), "wxlb", "一般维修", "yhje", 0.0,
                        "bzsm", "手工车间：汽车维修后请试车。"});
    addRepairLines(src, 2, 1);
    Template t = loadDefault("sdg4");
    t.findText("memo1")->text = "通用汽车维修服务中心";
    const Prepared p = prepareReport(t, &src);
    QTemporaryDir tmp;
    const QString file = (outDir().isEmpty() ? tmp.path() : outDir()) + "/searchable.pdf";
    QString error;
    QVERIFY2(exportPdf(p, file, &error), qPrintable(error));
    for (int page = 1; page <= p.pages.size(); ++page) {
        QProcess run;
        // Extracts one page at a time in raw order and writes it to standard output ("-").
        run.start(pdftotext, {"-raw", "-f", QString::number(page), "-l", QString::number(page), file, "-"});
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitCode(), 0);
        QString text = QString::fromUtf8(run.readAllStandardOutput());
        // Whitespace is removed from both the extracted text and each printed line, since
        // extraction may add or drop spaces and line breaks.
        text.remove(QRegularExpression("\\s"));
        int checked = 0;
        for (const Prim &pr : p.pages.at(page - 1).prims)
            for (QString line : pr.lines) {
                line.remove(QRegularExpression("\\s"));
                if (line.isEmpty())
                    continue;
                QVERIFY2(text.contains(line), qPrintable(QStringLiteral("page %1 lacks %2").arg(page).arg(line)));
                ++checked;
            }
        // More than 20 checked lines per page, so a nearly empty page cannot pass by accident.
        QVERIFY(checked > 20);
    }
    QVERIFY(pagesWith(p, "京A12345") == QList<int>({1}));
}

// QTEST_MAIN supplies main() with an application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestReport)
#include "test_report.moc"
