// The goods-in and issue windows through their named controls: typing, changing and saving a
// document, the paid-0 question, Enter in the date field, the two item lookups, the list
// windows' void and refusals, red void rows, and the printed PDFs.
#include "fixture.h"
#include "shell/docnumbers.h"
#include "inventory/catalogue.h"
#include "inventory/stockrule.h"
#include "repair/dcspxx.h"
#include "repair/register.h"
#include "shell/listgrid.h"
#include "shell/main.h"
#include "inventory/suppliers.h"
#include "stockdocs/ckgl.h"
#include "stockdocs/dcrxx.h"
#include "stockdocs/docprint.h"
#include "report/treport.h"
#include "stockdocs/spjhcx.h"
#include "stockdocs/xsckcx.h"
#include "stockdocs/xzck.h"
#include "stockdocs/xzjh.h"

#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QtTest>

using namespace stockdocs;

namespace {
// Adds a product with unit "个", the given cost and price, and an opening stock of qty. If the
// catalogue does not report Added, the QCOMPARE fails and only returns from this helper; the
// calling test goes on but is marked failed.
void addItem(Fixture &fx, const QString &spbh, const QString &spmc, double cost, double price, double qty)
{
    QCOMPARE(catalogue::add(fx.house, {{spbh, spmc, QString()}, QStringLiteral("个"), cost, price, stock::kProduct}, qty),
             CatalogueAddResult::Added);
}

// The code, name and unit are set directly. The quantity and price are typed key by key because
// keyClicks emits textEdited and setText does not; the amount field follows those edits (typing 3
// against a cost of 20 gives 60 in goodsInEntryAndQuery). The add-line button then takes the line.
void typeGoodsInLine(TFormxzjh &w, const QString &spbh, const QString &spmc, const QString &sl, const QString &dj)
{
    w.Edit1->setText(spbh);
    w.Edit2->setText(spmc);
    w.Edit3->setText(QStringLiteral("个"));
    QTest::keyClicks(w.Edit4, sl);
    QTest::keyClicks(w.Edit5, dj);
    w.BitBtn2->click();
}

// Where the PDFs go: QH_STOCKDOCS_SHOTS when set (to look at them), else the program folder.
QString pdfPath(Fixture &fx, const QString &name)
{
    // With the variable unset this falls back to programDir. That folder ends with '/', and
    // QDir::filePath joins the name either way.
    const QString dir = qEnvironmentVariable("QH_STOCKDOCS_SHOTS", fx.programDir);
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

// With QH_STOCKDOCS_SHOTS set, the window as it is now goes into that folder as a picture.
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("QH_STOCKDOCS_SHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    // Pending layout and paint events are handled first so the grab shows the window as the test
    // left it.
    QApplication::processEvents();
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Key presses and QApplication::focusWidget checks need the window to be active, so a test that
// depends on focus verifies the result before it presses keys.
bool activate(QWidget *w)
{
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}
} // namespace

// QTest runs every private slot as a test case. itemPickerOnSeveralMatches_data supplies the rows
// for itemPickerOnSeveralMatches, which runs once for each row.
class TestStockDocsUi : public QObject {
    Q_OBJECT
private slots:
    void goodsInEntryAndQuery();
    void issueEntryAndList();
    void repairPartsQuery();
    void printedPdfs();
    void issuePrintShowsRemarks();
    void itemPickerOnSeveralMatches_data();
    void itemPickerOnSeveralMatches();
    void enterAfterALineStartsTheNext();
    void totalsSayWhenTheyIncludeVoid();
};

// Of the three inserted lines, only the product-class line of today's WX01 should be listed. The
// service line (50) and the year-2000 line of WX02 (25) are left out, which gives one row and a
// total of 70 = 2 × 35.
void TestStockDocsUi::repairPartsQuery()
{
    Fixture fx;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Both WX01 rows take today's date through the :d bind, so they fall within the window's
    // current date range whatever day the test runs.
    fx.exec(QStringLiteral("insert into wx_pjckb(djh,spbh,spmc,xhgg,dw,sl,dj,je,lb,drq,czy) values "
                           "('WX01','P1','刹车片','前','副',2,35,70,'产品类',:d,'管理员'),"
                           "('WX01','S1','更换刹车片','','次',1,50,50,'服务类',:d,'管理员'),"
                           "('WX02','P2','机油滤清器','','个',1,25,25,'产品类','2000-01-01','管理员')"),
            {{"d", today}});
    TFormxsckcx w;
    w.resize(1100, 500);
    w.show();
    QVERIFY(!w.DBGrid1->model() || w.DBGrid1->model()->rowCount() == 0); // empty until 查询
    w.BitBtn1->click();
    QCOMPARE(w.DBGrid1->model()->rowCount(), 1);
    // The last label in the status bar holds the amount total.
    QCOMPARE(w.StatusBar1->findChildren<QLabel *>().last()->text(), QStringLiteral("70"));
    shot(&w, QStringLiteral("xsckcx"));
    // Month 13 makes the "from" date invalid. The query is then refused with a prompt that quotes
    // the text as typed.
    w.Edit2->setText(QStringLiteral("2026-13-01"));
    w.BitBtn1->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("日期从不是有效的日期：2026-13-01"));
}

void TestStockDocsUi::goodsInEntryAndQuery()
{
    Fixture fx;
    // An opening stock of 1 at cost 20 is what the stock level must return to after the void
    // further down.
    addItem(fx, QStringLiteral("P1"), QStringLiteral("刹车片"), 20, 35, 1);
    // The telephone number stored here is what the supplier lookup later finds by a middle part,
    // "8877".
    suppliers::save(fx.house, {QStringLiteral("顺达商行"), QStringLiteral("0731-88776655"), QStringLiteral("陈"), QString()});
    TFormspjhcx list;
    list.resize(1280, 640);
    list.show();

    // The add button opens the entry window modally, so the checks inside it are queued as a
    // handler before m_add is clicked. The value the handler returns ends the dialog.
    fx.prompts.dialogHandlers.enqueue([&](QDialog *d) {
        auto &w = *qobject_cast<TFormxzjh *>(d);
        // The checks run inside an immediately called lambda. A failing QCOMPARE returns only from
        // that inner lambda, so the handler still returns Rejected and the dialog closes.
        [&] {
            // A new document shows the not-yet-taken number until it is saved.
            QCOMPARE(w.edjh->text(), docnumbers::notYetTaken());
            QVERIFY(activate(&w));
            // Enter in the date field moves on to the add-line button; no picker opens.
            w.Edit7->setFocus();
            QTest::keyClick(w.Edit7, Qt::Key_Return);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.BitBtn2));
            QVERIFY(!fx.prompts.log.join(',').contains(QStringLiteral("选择日期")));

            // The item lookup finds the name anywhere and the mnemonic anywhere ("cp" in "scp").
            w.Edit1->setText(QStringLiteral("cp"));
            // The lookup fills the name, the cost into Edit5 (20) and the selling price into
            // Edit11 (35).
            w.Button1->click();
            QCOMPARE(w.Edit2->text(), QStringLiteral("刹车片"));
            QCOMPARE(w.Edit5->text(), QStringLiteral("20"));
            QCOMPARE(w.Edit11->text(), QStringLiteral("35"));
            w.Edit4->setFocus();
            QTest::keyClicks(w.Edit4, QStringLiteral("3"));
            // Goods-in amounts use the cost, not the price: 3 × 20 = 60.
            QCOMPARE(w.Edit6->text(), QStringLiteral("60"));
            w.BitBtn2->click();
            typeGoodsInLine(w, QStringLiteral("N1"), QStringLiteral("雨刮器"), QStringLiteral("2"), QStringLiteral("15"));
            // There are two scratch lines: P1 with 3 × 20 and N1 with 2 × 15.
            QCOMPARE(w.DBGrid1->model()->rowCount(), 2);

            // Change the loaded line (the second), with every field the dialog shows.
            w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(1, 1));
            // loadLine copies the current row into the fields. BitBtn3 then updates that loaded
            // line even though the current row changes afterwards.
            w.loadLine();
            w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 1)); // moving on does not matter
            QCOMPARE(w.Edit2->text(), QStringLiteral("雨刮器"));
            w.Edit11->setText(QStringLiteral("25"));
            w.Edit4->setText(QStringLiteral("4"));
            w.Edit6->setText(QStringLiteral("60"));
            w.BitBtn3->click();
            QCOMPARE(fx.prompts.lastShown(), QStringLiteral("修改成功！"));
            // The amount stays as typed (60 = 4 × the cost of 15) and xsdj takes the new price of
            // 25. The scratch table holds numbers as REAL, hence the ".0" endings.
            QCOMPARE(fx.scalar(QStringLiteral("select sl||':'||je||':'||xsdj from jf_jhlsb where spmc='雨刮器'")).toString(),
                     QStringLiteral("4.0:60.0:25.0"));

            shot(&w, QStringLiteral("xzjh"));
            // The supplier lookup: telephone contains the text; the chosen row fills name and telephone.
            w.Edit8->setText(QStringLiteral("8877"));
            // The supplier picker opens modally inside Button2's click, so its handler must be
            // queued before the click. It picks the first row and accepts.
            fx.prompts.dialogHandlers.enqueue([](QDialog *p) {
                static_cast<TFormdcrxx *>(p)->setCurrentRow(0);
                return int(QDialog::Accepted);
            });
            w.Button2->click();
            QCOMPARE(w.Edit8->text(), QStringLiteral("顺达商行"));
            QCOMPARE(w.Edit9->text(), QStringLiteral("0731-88776655"));

            // Paid 0: the question; No writes nothing and keeps the lines.
            w.Edit8->setText(QStringLiteral("新供应商"));
            // The paid field still holds zero, so saving asks the question first. Neither jf_jhb
            // nor y_rkhzb gains a row, and both scratch lines stay in the grid.
            w.BitBtn6->click();
            QCOMPARE(fx.prompts.lastShown(), QStringLiteral("本次已付款金额为0，您确定要保存吗？"));
            QCOMPARE(fx.count(QStringLiteral("jf_jhb")), 0);
            QCOMPARE(fx.count(QStringLiteral("y_rkhzb")), 0);
            QCOMPARE(w.DBGrid1->model()->rowCount(), 2);

            // Text that is not a number is refused with a prompt that quotes it, and again nothing
            // is written.
            w.Edit57->setText(QStringLiteral("abc"));
            w.BitBtn6->click();
            QCOMPARE(fx.prompts.lastShown(), QStringLiteral("已付款金额不是有效的数字：abc"));
            QCOMPARE(fx.count(QStringLiteral("jf_jhb")), 0);

            w.Edit57->setText(QStringLiteral("50"));
            w.BitBtn6->click();
            // With 50 paid, no question is asked and the whole document is saved. The grid and the
            // supplier field are cleared afterwards, ready for the next document.
            QVERIFY2(fx.prompts.lastShown().startsWith(QStringLiteral("整张单据保存成功！单据号：")), qPrintable(fx.prompts.lastShown()));
            QCOMPARE(w.DBGrid1->model()->rowCount(), 0);
            QVERIFY(w.Edit8->text().isEmpty());
        }();
        // The save has already been written, so Rejected only closes the window.
        return int(QDialog::Rejected);
    });
    list.m_add->click();
    // There is one jf_jhb row for each of the two lines. The unknown supplier name is added to
    // y_khmcb, and the scratch table is left empty.
    QCOMPARE(fx.count(QStringLiteral("jf_jhb")), 2);
    QCOMPARE(fx.count(QStringLiteral("y_khmcb"), QStringLiteral("khmc='新供应商'")), 1);
    QCOMPARE(fx.count(QStringLiteral("jf_jhlsb")), 0);
    QCOMPARE(list.m_lines->model()->rowCount(), 2);
    QVERIFY(!IsRedRow(list.m_lines, 0));

    // Void: question, stock back, rows red; then refusals.
    fx.prompts.questionAnswers.enqueue(true);
    list.m_voidDocument->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("数据作废成功！"));
    QVERIFY(fx.prompts.shown.join('|').contains(QStringLiteral("您确定要作废流水号为：JH")));
    // Both lines of the voided document are now drawn red.
    QVERIFY(IsRedRow(list.m_lines, 0) && IsRedRow(list.m_lines, 1));
    shot(&list, QStringLiteral("spjhcx"));
    double q = 0, v = 0;
    QVERIFY(stock::level(fx.house, {QStringLiteral("P1"), QStringLiteral("刹车片"), QString()}, &q, &v));
    // The void takes the 3 received items back out: the level returns to the opening 1 at a value
    // of 20.
    QCOMPARE(q, 1.0);
    QCOMPARE(v, 20.0);
    // A second void of the same document, and deleting one of its lines, are both refused, and no
    // rows are removed.
    list.m_voidDocument->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("此单据已经作废了，不用再作废了！"));
    list.m_deleteLine->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("此单据已经作废，不能删除单行记录！"));
    QCOMPARE(fx.count(QStringLiteral("jf_jhb")), 2);

    // Deleting void documents is refused for the non-admin operator. It works after logging back
    // in as admin and answering Yes, which removes both rows and empties the list.
    fx.addOperator(QStringLiteral("zhang"), QStringLiteral("张三"), QStringLiteral("02"), QStringLiteral("1"));
    fx.loginAs(QStringLiteral("zhang"));
    list.m_deleteVoid->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("您不是admin操作员，没有此功能！"));
    fx.loginAs(QStringLiteral("admin"));
    fx.prompts.questionAnswers.enqueue(true);
    list.m_deleteVoid->click();
    QCOMPARE(fx.count(QStringLiteral("jf_jhb")), 0);
    QCOMPARE(list.m_lines->model()->rowCount(), 0);
}

void TestStockDocsUi::issueEntryAndList()
{
    Fixture fx;
    addItem(fx, QStringLiteral("P1"), QStringLiteral("刹车片"), 20, 35, 2);
    TFormckgl list;
    list.resize(1280, 640);
    list.show();
    // The document picker's first entry is the all-documents choice.
    QCOMPARE(list.m_picker->itemText(0), QStringLiteral("所有"));
    fx.prompts.dialogHandlers.enqueue([&](QDialog *d) {
        auto &w = *qobject_cast<TFormxzck *>(d);
        [&] {
            // The issue window looks items up on Enter in the code field, and it needs the
            // mnemonic at its start.
            QCOMPARE(w.edjh->text(), docnumbers::notYetTaken());
            // The issue's lookup wants the mnemonic at the start: "cp" finds nothing, "sc" does.
            w.Edit1->setText(QStringLiteral("cp"));
            QTest::keyClick(w.Edit1, Qt::Key_Return);
            QCOMPARE(fx.prompts.lastShown(), QStringLiteral("没有查询到您需要的记录！"));
            w.Edit1->setText(QStringLiteral("sc"));
            QTest::keyClick(w.Edit1, Qt::Key_Return);
            QCOMPARE(w.Edit2->text(), QStringLiteral("刹车片"));
            // The issue line takes the selling price (35) into Edit5 and the cost (20) into
            // Edit10. Typing a quantity of 3 then gives 3 × 35 = 105.
            QCOMPARE(w.Edit5->text(), QStringLiteral("35"));
            QCOMPARE(w.Edit10->text(), QStringLiteral("20"));
            QTest::keyClicks(w.Edit4, QStringLiteral("3"));
            QCOMPARE(w.Edit6->text(), QStringLiteral("105"));
            w.Edit8->setText(QStringLiteral("换前片"));
            w.BitBtn2->click();
            QCOMPARE(w.DBGrid1->model()->rowCount(), 1);

            shot(&w, QStringLiteral("xzck"));
            // An empty receiver name is refused before anything is saved.
            w.ComboBox1->setCurrentText(QString());
            w.BitBtn6->click();
            QCOMPARE(fx.prompts.lastShown(), QStringLiteral("领料人不能为空！"));
            // Any typed name is accepted, even one not in the list.
            w.ComboBox1->setCurrentText(QStringLiteral("王师傅")); // typed, not in the list
            w.BitBtn6->click();
            QVERIFY2(fx.prompts.lastShown().startsWith(QStringLiteral("整张单据保存成功！单据号：")), qPrintable(fx.prompts.lastShown()));
        }();
        return int(QDialog::Rejected);
    });
    list.m_add->click();
    QCOMPARE(list.m_lines->model()->rowCount(), 1);
    double q = 0, v = 0;
    QVERIFY(stock::level(fx.house, {QStringLiteral("P1"), QStringLiteral("刹车片"), QString()}, &q, &v));
    // Issuing 3 against a stock of 2 is allowed. The quantity goes to 2 − 3 = −1 and the value to
    // 40 − 3 × 20 = −20.
    QCOMPARE(q, -1.0);
    QCOMPARE(v, -20.0);
    QCOMPARE(fx.scalar(QStringLiteral("select llr||':'||bzsm from jf_ckmxb")).toString(), QStringLiteral("王师傅:换前片"));
    // The typed receiver is stored on the issue line, together with the remark, but it is not
    // added to the x_llr list.
    QCOMPARE(fx.count(QStringLiteral("x_llr"), QStringLiteral("llr='王师傅'")), 0);

    fx.prompts.questionAnswers.enqueue(true);
    list.m_voidDocument->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("数据作废成功！"));
    QVERIFY(IsRedRow(list.m_lines, 0));
    shot(&list, QStringLiteral("ckgl"));
    QVERIFY(stock::level(fx.house, {QStringLiteral("P1"), QStringLiteral("刹车片"), QString()}, &q, &v));
    // Voiding the issue puts the 3 back, so the level returns to 2 at a value of 40.
    QCOMPARE(q, 2.0);
    QCOMPARE(v, 40.0);
}

void TestStockDocsUi::printedPdfs()
{
    Fixture fx;
    // Printing looks for its templates under the program folder's report directory, so both XML
    // templates are first copied there from the source tree named by QH_SOURCE_DIR.
    TFormmain::setProgramDir(fx.programDir);
    QDir().mkpath(fx.programDir + QStringLiteral("report"));
    for (const char *name : {"sdgr3z.xml", "sdgr3.xml"})
        QVERIFY(QFile::copy(qEnvironmentVariable("QH_SOURCE_DIR") + QStringLiteral("/report/") + QLatin1String(name),
                            fx.programDir + QStringLiteral("report/") + QLatin1String(name)));
    for (int i = 1; i <= 9; ++i)
        addItem(fx, QStringLiteral("P%1").arg(i), QStringLiteral("配件%1号").arg(i), 10 + i, 20 + i, 10);
    // Both document types get nine scratch lines. Line i has a quantity of i and a price of 10 +
    // i, with the amount left to proposedAmount. The document numbers JH01 and CK01 are the ones
    // the print headers below name.
    for (const Doc doc : {Doc::GoodsIn, Doc::Issue}) {
        for (int i = 1; i <= 9; ++i) {
            TypedLine t;
            t.spbh = QStringLiteral("P%1").arg(i);
            t.spmc = QStringLiteral("配件%1号").arg(i);
            t.dw = QStringLiteral("个");
            t.sl = QString::number(i);
            t.dj = QString::number(10 + i);
            t.je = proposedAmount(t.sl, t.dj);
            t.drq = QStringLiteral("2026-03-05");
            t.bzsm = QStringLiteral("备注%1").arg(i);
            addScratchLine(fx.house, doc, convertLine(doc, t, doc == Doc::GoodsIn ? "JH01" : "CK01", QStringLiteral("管理员")));
        }
    }
    const QString in = pdfPath(fx, QStringLiteral("goods-in.pdf"));
    const QString out = pdfPath(fx, QStringLiteral("issue.pdf"));
    QVERIFY(printStockDocument(nullptr, Doc::GoodsIn, true,
                               {QStringLiteral("JH01"), QStringLiteral("顺达商行"), QStringLiteral("13800000000"),
                                QStringLiteral("2026-03-05"), QStringLiteral("管理员")},
                               in));
    QVERIFY(printStockDocument(nullptr, Doc::Issue, true,
                               {QStringLiteral("CK01"), QStringLiteral("机修组"), QString(), QStringLiteral("2026-03-05"),
                                QStringLiteral("管理员")},
                               out));
    // Each output file must exist and start with the PDF signature.
    for (const QString &f : {in, out}) {
        QFile file(f);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
    }
    // Without a date the entry window prints nothing.
    QVERIFY(!printStockDocument(nullptr, Doc::Issue, true, {QStringLiteral("CK01"), {}, {}, {}, {}}, out + "x"));
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("日期不能为空！"));
}

// The issue document prints each line's remark beside its amount, on every page.
void TestStockDocsUi::issuePrintShowsRemarks()
{
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    QDir().mkpath(fx.programDir + QStringLiteral("report"));
    QVERIFY(QFile::copy(qEnvironmentVariable("QH_SOURCE_DIR") + QStringLiteral("/report/sdgr3.xml"),
                        fx.programDir + QStringLiteral("report/sdgr3.xml")));
    for (int i = 1; i <= 8; ++i) {
        TypedLine t;
        t.spbh = QStringLiteral("P%1").arg(i);
        t.spmc = QStringLiteral("配件%1号").arg(i);
        t.sl = QStringLiteral("1");
        t.dj = QStringLiteral("10");
        t.je = QStringLiteral("10");
        t.drq = QStringLiteral("2026-03-05");
        t.bzsm = QStringLiteral("给%1号车").arg(i);
        addScratchLine(fx.house, Doc::Issue, convertLine(Doc::Issue, t, "CK01", QStringLiteral("管理员")));
    }
    // The print tables are filled for CK01 and then laid out by TReport directly, so the test can
    // read the text that lands on every prepared page.
    fillPrintTables(fx.house, Doc::Issue, true,
                    {QStringLiteral("CK01"), QStringLiteral("机修组"), QString(), QStringLiteral("2026-03-05"), QStringLiteral("管理员")});
    TReport report;
    report.setProgramDir(fx.programDir);
    QVERIFY(report.load(kIssueTemplate));
    QVERIFY(report.prepare());
    QStringList texts;
    for (const rpt::Page &p : report.prepared().pages)
        texts << p.texts();
    // The remark column caption and all eight remarks must appear somewhere across the pages.
    QVERIFY(texts.contains(QStringLiteral("备注")));
    for (int i = 1; i <= 8; ++i)
        QVERIFY2(texts.contains(QStringLiteral("给%1号车").arg(i)), qPrintable(texts.join(QLatin1Char('|'))));
}

// Several matches open the repair room's stocked-product picker with the typed text (the issue's
// matching the mnemonic at the start); the chosen row fills the line, a cancel leaves it empty.
void TestStockDocsUi::itemPickerOnSeveralMatches_data()
{
    // There are three runs: goods-in with the second row chosen, issue with the second row chosen,
    // and issue with the picker cancelled.
    QTest::addColumn<bool>("issue");
    QTest::addColumn<bool>("choose");
    QTest::newRow("goods-in, second chosen") << false << true;
    QTest::newRow("issue, second chosen") << true << true;
    QTest::newRow("issue, cancelled") << true << false;
}

void TestStockDocsUi::itemPickerOnSeveralMatches()
{
    QFETCH(bool, issue);
    QFETCH(bool, choose);
    Fixture fx;
    // The repair hooks are installed before the entry window is built.
    installRepairHooks();
    addItem(fx, QStringLiteral("P1"), QStringLiteral("刹车片"), 20, 35, 2);
    // Both items match "sc", so the lookup has two candidates and opens the picker instead of
    // filling the line.
    addItem(fx, QStringLiteral("P2"), QStringLiteral("刹车盘"), 80, 120, 1);
    bool shown = false;
    fx.prompts.dialogHandlers.enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TFormdcspxx *>(d);
        // shown records whether the opened dialog was the picker. Any other dialog is rejected,
        // and QVERIFY(shown) then fails.
        shown = p != nullptr;
        if (!p)
            return int(QDialog::Rejected);
        [&] {
            QCOMPARE(p->Edit1->text(), QStringLiteral("sc"));
            // Only the issue asks the picker to match the mnemonic at its start.
            QCOMPARE(p->pinyinStartsWith, issue);
            QCOMPARE(p->gridModel()->rowCount(), 2);
        }();
        if (!choose)
            return int(QDialog::Rejected);
        // The second row is P2. Accepting fills its name into the line; a cancel leaves the name
        // field empty.
        p->setCurrentRow(1);
        return int(QDialog::Accepted);
    });
    // The unique_ptr owns whichever window is built and deletes it when the test ends. The lookup
    // works without the window being shown.
    std::unique_ptr<QWidget> w;
    QLineEdit *code = nullptr, *name = nullptr;
    QPushButton *lookup = nullptr; // goods-in: its ">>>"; the issue looks up on Enter
    if (issue) {
        auto *x = new TFormxzck;
        code = x->Edit1;
        name = x->Edit2;
        w.reset(x);
    } else {
        auto *x = new TFormxzjh;
        lookup = x->Button1;
        code = x->Edit1;
        name = x->Edit2;
        w.reset(x);
    }
    code->setText(QStringLiteral("sc"));
    if (lookup)
        lookup->click();
    else
        QTest::keyClick(code, Qt::Key_Return);
    QVERIFY(shown);
    QCOMPARE(name->text(), choose ? QStringLiteral("刹车盘") : QString());
}

QTEST_MAIN(TestStockDocsUi)
#include "test_stockdocs_ui.moc"

// Enter in the amount adds the line; the focus goes back to the first field, so a second Enter
// starts the next line instead of adding an empty one ("商品名称不能为空！").
void TestStockDocsUi::enterAfterALineStartsTheNext()
{
    Fixture fx;
    TFormxzjh w;
    w.show();
    QVERIFY(activate(&w));
    // The amount field holds 30 = 2 × 15. The item code is left empty, and only the name is
    // required.
    w.Edit2->setText(QStringLiteral("雨刮器"));
    w.Edit4->setText(QStringLiteral("2"));
    w.Edit5->setText(QStringLiteral("15"));
    w.Edit6->setText(QStringLiteral("30"));
    w.Edit6->setFocus();
    QTest::keyClick(w.Edit6, Qt::Key_Return);
    // Enter in the amount field adds exactly one scratch line.
    QCOMPARE(fx.count(QStringLiteral("jf_jhlsb")), 1);
    // The focus moves after the key has been handled, so the check waits for it with QTRY.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.Edit1));
    QVERIFY(!fx.prompts.shown.contains(QStringLiteral("商品名称不能为空！")));
}

// "所有" lists void documents too, and so do the totals: their captions say so.
void TestStockDocsUi::totalsSayWhenTheyIncludeVoid()
{
    Fixture fx;
    // The item starts at zero stock, so each saved document adds 1 at a cost of 20.
    addItem(fx, QStringLiteral("P1"), QStringLiteral("刹车片"), 20, 35, 0);
    for (const char *djh : {"JH1", "JH2"}) {
        TypedLine t;
        t.spbh = QStringLiteral("P1");
        t.spmc = QStringLiteral("刹车片");
        t.sl = QStringLiteral("1");
        t.dj = QStringLiteral("20");
        t.drq = QDate::currentDate().toString(Qt::ISODate);
        addScratchLine(fx.house, Doc::GoodsIn, convertLine(Doc::GoodsIn, t, QString::fromLatin1(djh), QStringLiteral("管理员")));
        // Each document is saved after its single scratch line is added.
        QVERIFY(saveGoodsIn(fx.house, {QString::fromLatin1(djh), QStringLiteral("顺达"), {}, t.drq, QStringLiteral("1"),
                                       QStringLiteral("管理员"), QStringLiteral("01")}));
    }
    // Voiding JH1 leaves JH2 as the only valid document.
    voidDocument(fx.house, Doc::GoodsIn, QStringLiteral("JH1"));
    TFormspjhcx list;
    list.show();
    const auto captions = [&] {
        QStringList texts;
        for (QLabel *l : list.m_statusBar->findChildren<QLabel *>())
            texts << l->text();
        return texts.join(QLatin1Char('|'));
    };
    // The list opens on the all choice, so both documents are counted: 2 items and 40 in amount,
    // and the captions are marked as including void.
    QCOMPARE(captions(), QStringLiteral("总数量(含作废)|2|总金额(含作废)|40"));
    list.m_voidChoice->setCurrentText(kValid);
    list.m_query->click();
    // With only valid documents queried, the totals drop to JH2 alone (1 and 20), and the captions
    // lose the mark.
    QCOMPARE(captions(), QStringLiteral("总数量|1|总金额|20"));
}
