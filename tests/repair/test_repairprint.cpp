// Printing from the repair order editor through its named controls: the checks and messages of
// preview, quotation and approval form, the print tables and template each fills, printing and
// the approval form after a save, the designer commands, and the blank lines the grid gets back.
#include "fixture.h"
#include "report/designer.h"
#include "report/preview.h"
#include "repair/wxgl.h"
#include "repair/wxprint.h"
#include "shell/docnumbers.h"
#include "shell/main.h"
#include "shell/session.h"
#include "shell/utils.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QtTest>

namespace {

// Gives the local date in the same year-month-day text form that the print tables store in wxsj
// and dyrq, so a test can compare it directly.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Program folder with the delivered templates, the shop's settings and printing installed.
void preparePrinting(Fixture &fx)
{
    // The program folder has to be set before the templates are copied, because the printing code
    // looks for its templates under the report folder of the program directory.
    TFormmain::setProgramDir(fx.programDir);
    QDir().mkpath(fx.programDir + QStringLiteral("report"));
    const QString src = qEnvironmentVariable("QH_SOURCE_DIR") + QStringLiteral("/report/");
    // Copies the three delivered templates from QH_SOURCE_DIR. A failed copy stops the test
    // through QVERIFY, so a test never runs without them.
    for (const char *name : {"sdg4.xml", "sdg4w.xml", "sttz.xml"})
        QVERIFY(QFile::copy(src + QString::fromLatin1(name), fx.programDir + QStringLiteral("report/")
                                                                  + QString::fromLatin1(name)));
    // The shop's title, phone and address settings come out on the printed page in memo1, memo2
    // and memo6, and the tests check them there.
    fx.settings->strjbt = QStringLiteral("青禾汽车维修服务中心");
    fx.settings->strjdh = QStringLiteral("电话：0571-12345678");
    fx.settings->strjdz = QStringLiteral("地址：杭州市拱墅区莫干山路888号");
    // Installed last, after the templates and the settings are in place.
    installRepairPrinting();
}

// Opens the repair order editor at a fixed size and waits until its window is active. Typing into
// grid cells depends on keyboard focus, and a window that is not active may not get it. The editor
// is deleted when the Editor goes out of scope.
struct Editor {
    TFormwxgl *w;
    Editor()
    {
        w = new TFormwxgl;
        w->resize(1366, 768);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    ~Editor() { delete w; }
    // Lets a test call the editor's members as w->m_preview and so on, while the raw pointer w.w
    // goes to the helpers.
    TFormwxgl *operator->() const { return w; }
};

// Replaces the scratch lines: parts as given (an empty name is a blank line), then n blank lines.
void setParts(Fixture &fx, TFormwxgl *w, const QList<QVariantList> &parts, int blanks)
{
    // Pending edits in the grid model are dropped first, so they cannot be written over the rows
    // that are inserted next.
    w->partsModel()->revertAll();
    fx.exec(QStringLiteral("delete from wx_pjckbbd"));
    // Each list holds the code, name, unit, quantity and price. The amount je is quantity times
    // price, for example 4 × 35 = 140. When the quantity is null, the amount stays null, which
    // makes the line blank in the sense that blankParts uses.
    for (const QVariantList &p : parts)
        fx.exec(QStringLiteral("insert into wx_pjckbbd (spbh, spmc, xhgg, dw, sl, dj, je, jhdj, lb, zmlb) values "
                               "(:b, :m, '', :d, :s, :p, :j, 0, '产品类', '')"),
                {{"b", p.value(0)}, {"m", p.value(1)}, {"d", p.value(2)}, {"s", p.value(3)}, {"p", p.value(4)},
                 {"j", p.value(3).isNull() ? QVariant() : QVariant(p.value(3).toDouble() * p.value(4).toDouble())}});
    // Blank lines leave sl and dj null, which is exactly what blankParts counts.
    for (int i = 0; i < blanks; ++i)
        fx.exec(QStringLiteral("insert into wx_pjckbbd (spbh, spmc, xhgg, dw, lb, zmlb, jhdj) values "
                               "('', '', '', '', '', '', 0)"));
    // The rows were changed in the database directly, so the grids have to be reopened to show
    // them.
    w->reopenGrids();
}

void addLabour(Fixture &fx, TFormwxgl *w, const QString &wxmc, double ssje)
{
    fx.exec(QStringLiteral("insert into wx_gsmxbbd (wxmc, bzmc, gsje, ssje, zmlb) values (:m, '机修一组', :s, :s, '')"),
            {{"m", wxmc}, {"s", ssje}});
    w->reopenGrids();
}

void fillHeader(TFormwxgl *w)
{
    w->m_customer->setText(QStringLiteral("王建国"));
    w->m_phone->setText(QStringLiteral("13900001111"));
    w->m_plate->setText(QStringLiteral("浙A88888"));
    w->m_mileage->setText(QStringLiteral("52000"));
}

// A line counts as blank when it has no name and a null quantity. A line whose name is filled in
// or whose quantity is set is not counted.
int blankParts(Fixture &fx)
{
    return fx.count(QStringLiteral("wx_pjckbbd"), QStringLiteral("coalesce(spmc, '') = '' and sl is null"));
}

int dialogsRun(Fixture &fx)
{
    // Each dialog that the fixture intercepts leaves a log entry containing "dialog|". The count
    // tells whether any preview, print dialog or designer was opened.
    return int(fx.prompts.log.filter(QStringLiteral("dialog|")).size());
}

// What a preview showed: the prepared pages, or nothing when no preview ran.
struct Seen {
    // This stays false when no dialog was intercepted. The tests use it to tell a refused print
    // apart from one that went ahead.
    bool shown = false;
    QString cls;
    rpt::Prepared prep;
    QString named(const QString &object) const
    {
        const rpt::Prim *p = prep.pages.isEmpty() ? nullptr : prep.pages.first().findNamed(object);
        return p ? p->text : QStringLiteral("<none>");
    }
};

// Handlers are queued in order, one per expected dialog. With two calls, the first handles the
// first dialog that opens and the second handles the next one, as in the save-then-approval test.
void expectDialog(Fixture &fx, Seen *seen)
{
    fx.prompts.dialogHandlers.enqueue([seen](QDialog *d) {
        seen->shown = true;
        // The class name is recorded so the print dialog opened by a save can be told apart from a
        // preview or a designer.
        seen->cls = QString::fromLatin1(d->metaObject()->className());
        // A preview's prepared pages are copied out before the dialog is rejected, so their texts
        // can be checked afterwards.
        if (auto *p = qobject_cast<TReportPreview *>(d)) {
            seen->prep = p->prepared();
            const QString dir = qEnvironmentVariable("QH_SHOTS_DIR");
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                d->resize(1366, 768);
                QApplication::processEvents();
                // When QH_SHOTS_DIR is set, a screenshot is saved under a file name built from the
                // prepared title.
                d->grab().save(dir + QStringLiteral("/preview-") + p->prepared().title + QStringLiteral(".png"));
            }
        }
        // A designer has no prepared pages, so only the title of its template is kept.
        if (auto *ds = qobject_cast<TReportDesigner *>(d))
            seen->prep.title = ds->templ().title;
        // Every dialog is rejected, so nothing is actually printed or saved from a designer.
        return int(QDialog::Rejected);
    });
}
// Writes text into a cell of the parts grid through its editor, then Enter.
void typeCell(TFormwxgl *w, int row, const QString &field, const QString &text)
{
    // The grid must have focus before edit(). Only then does the cell editor become the focus
    // widget that the next line looks up.
    w->DBGrid2->setFocus();
    w->DBGrid2->selectField(field, row);
    w->DBGrid2->edit(w->DBGrid2->currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->setText(text);
    // Enter commits the editor's text into the row, as a user would.
    QTest::keyClick(editor, Qt::Key_Return);
}
} // namespace

// Each test builds its own Fixture and editor. Database rows and dialog queues therefore never
// carry over from one test to the next.
class TestRepairPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void headerChecks_data();
    void headerChecks();
    void previewWithoutPartsLines();
    void quotationWithoutAnyLine();
    void previewPrintsWhatTheEditorShows();
    void previewWritesTheLineBeingTyped();
    void failedPrintGivesTheBlankLinesBack_data();
    void failedPrintGivesTheBlankLinesBack();
    void approvalFromTheMenu();
    void saveThenPrintAndApproval();
    void storedTotalIsThePrintedTotal_data();
    void storedTotalIsThePrintedTotal();
    void designCommands_data();
    void designCommands();
};

void TestRepairPrint::initTestCase()
{
    // Every test needs the database server, so the whole class is skipped when none is available.
    QH_SKIP_WITHOUT_SERVER();
}

void TestRepairPrint::headerChecks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    // BitBtn19 is the preview button and BitBtn24 is the quotation button, as the rows of
    // failedPrintGivesTheBlankLinesBack show. Both check the same four header fields.
    for (const char *button : {"BitBtn19", "BitBtn24"}) {
        const QByteArray b(button);
        QTest::newRow(b + " number") << button << "Edit2" << "维修单号不能为空！";
        QTest::newRow(b + " form date") << button << "Edit15" << "填单日期不能为空！";
        QTest::newRow(b + " customer") << button << "Edit3" << "客户姓名不能为空！";
        QTest::newRow(b + " repair time") << button << "Edit6" << "维修时间不能为空！";
    }
}

void TestRepairPrint::headerChecks()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, message);
    Fixture fx;
    preparePrinting(fx);
    Editor w;
    fillHeader(w.w);
    setParts(fx, w.w, {{"A1", "机油", "升", 4, 35}}, 10);
    // Only one field is emptied per row. The message then names that field alone, because
    // fillHeader and the fresh order fill in the rest.
    w->findChild<QLineEdit *>(field)->clear();
    w->findChild<QPushButton *>(button)->click();
    QCOMPARE(fx.prompts.shown, QStringList{message});
    QCOMPARE(dialogsRun(fx), 0);
    // A refused check writes no print header, and the grid keeps its 1 line plus 10 blank lines.
    QCOMPARE(fx.count(QStringLiteral("wx_khwxbdy")), 0);
    // Nothing cleaned up, nothing appended.
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd")), 11);
}

void TestRepairPrint::previewWithoutPartsLines()
{
    Fixture fx;
    preparePrinting(fx);
    Editor w;
    fillHeader(w.w);
    addLabour(fx, w.w, QStringLiteral("四轮定位"), 120);
    // A fresh editor starts with 100 blank parts lines and no real one.
    QCOMPARE(blankParts(fx), 100);

    // The preview needs at least one parts line. Labour alone is refused, and the blank lines stay
    // as they were.
    w->m_preview->click();
    QCOMPARE(fx.prompts.shown, QStringList{QStringLiteral("没有维修项目信息，不能打印")});
    QCOMPARE(dialogsRun(fx), 0);
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd")), 100);
    QCOMPARE(blankParts(fx), 100);
    QCOMPARE(w->partsModel()->rowCount(), 100);

    // The quotation of the same order prints without the parts band.
    Seen seen;
    expectDialog(fx, &seen);
    w->m_printQuote->click();
    QVERIFY(seen.shown);
    QCOMPARE(seen.prep.title, QStringLiteral("维修单（无配件）"));
    QCOMPARE(seen.named(QStringLiteral("memo5")), QStringLiteral("报价单"));
    QCOMPARE(seen.named(QStringLiteral("memo1")), QStringLiteral("青禾汽车维修服务中心"));
    QVERIFY(seen.prep.pages.first().texts().contains(QStringLiteral("四轮定位")));
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbdy")), 0);
    QCOMPARE(fx.scalar(QStringLiteral("select ixh from wx_gsmxbdy")).toInt(), 1);
    // Even with no parts printed, the quotation trims the grid from 100 blank lines to 50, the
    // same count that every successful or failed print leaves.
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd")), 50);
    QCOMPARE(w->partsModel()->rowCount(), 50);
}

void TestRepairPrint::quotationWithoutAnyLine()
{
    Fixture fx;
    preparePrinting(fx);
    Editor w;
    fillHeader(w.w);
    // Zero rows of any kind is the only case the quotation refuses.
    setParts(fx, w.w, {}, 0);
    w->m_printQuote->click();
    QCOMPARE(fx.prompts.shown, QStringList{QStringLiteral("没有维修项目和配件信息，不能打印")});
    QCOMPARE(dialogsRun(fx), 0);
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd")), 0);
    QCOMPARE(fx.count(QStringLiteral("wx_khwxbdy")), 0);

    // A blank line counts as a row: the quotation goes ahead, without parts.
    fx.prompts.clearShown();
    setParts(fx, w.w, {}, 1);
    Seen seen;
    expectDialog(fx, &seen);
    w->m_printQuote->click();
    QVERIFY(fx.prompts.shown.isEmpty());
    QVERIFY(seen.shown);
    QCOMPARE(seen.prep.title, QStringLiteral("维修单（无配件）"));
    // From 1 blank line to 50: blank lines are given back even though the print had no parts.
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd")), 50);
}

void TestRepairPrint::previewPrintsWhatTheEditorShows()
{
    Fixture fx;
    preparePrinting(fx);
    Editor w;
    fillHeader(w.w);
    // The labour amounts 60 + 40 add up to the 100 later expected in gsje.
    addLabour(fx, w.w, QStringLiteral("更换机油"), 60);
    addLabour(fx, w.w, QStringLiteral("检查刹车"), 40);
    // A blank line between two lines, and blank lines after them.
    setParts(fx, w.w,
             {{"A1", "机油", "升", 4, 35}, {"", "", "", QVariant(), QVariant()}, {"B2", "火花塞", "个", 4, 65.125}}, 5);
    // An empty promised date and the zero date must both print as nothing. They are stored as null
    // in jcsj and wgsj.
    w->m_promisedDate->clear();                              // no promised delivery date
    w->m_finishedDate->setText(QStringLiteral("1899-12-30")); // the zero date
    w->m_purchaseDate->setText(QStringLiteral("2019-06-18"));
    w->eyhje->clear();
    w->ezjez->clear();

    Seen seen;
    expectDialog(fx, &seen);
    w->m_preview->click();
    QVERIFY(fx.prompts.shown.isEmpty());
    QVERIFY(seen.shown);
    QCOMPARE(seen.prep.title, QStringLiteral("维修单"));
    QCOMPARE(seen.named(QStringLiteral("memo1")), QStringLiteral("青禾汽车维修服务中心"));
    QCOMPARE(seen.named(QStringLiteral("memo2")), QStringLiteral("电话：0571-12345678"));
    QCOMPARE(seen.named(QStringLiteral("memo6")), QStringLiteral("地址：杭州市拱墅区莫干山路888号"));
    // memo5 carries the quotation's heading, so the plain preview leaves it empty.
    QCOMPARE(seen.named(QStringLiteral("memo5")), QString());

    // Empty amounts became 0 before printing.
    QCOMPARE(w->eyhje->text(), QStringLiteral("0"));
    QCOMPARE(w->ezjez->text(), QStringLiteral("0"));
    // The total and its capitals are what the total field shows when printing.
    QCOMPARE(w->m_total->text(), QStringLiteral("400.5"));

    const QString djh = w->m_number->text();
    QCOMPARE(fx.scalar(QStringLiteral("select djh from wx_khwxbdy")).toString(), djh);
    QCOMPARE(fx.scalar(QStringLiteral("select khmc from wx_khwxbdy")).toString(), QStringLiteral("王建国"));
    // zje and pjje are the parts sum: 4 × 35 = 140, plus 4 × 65.125 = 260.5, giving 400.5. The 100
    // of labour is not added.
    QCOMPARE(fx.scalar(QStringLiteral("select zje from wx_khwxbdy")).toDouble(), 400.5);
    QCOMPARE(fx.scalar(QStringLiteral("select zjedx from wx_khwxbdy")).toString(), QStringLiteral("肆佰元伍角整"));
    QCOMPARE(fx.scalar(QStringLiteral("select pjje from wx_khwxbdy")).toDouble(), 400.5);
    QCOMPARE(fx.scalar(QStringLiteral("select gsje from wx_khwxbdy")).toDouble(), 100.0);
    QCOMPARE(fx.scalar(QStringLiteral("select wxsj from wx_khwxbdy")).toString(), today());
    QCOMPARE(fx.scalar(QStringLiteral("select gmrq from wx_khwxbdy")).toString(), QStringLiteral("2019-06-18"));
    QCOMPARE(fx.scalar(QStringLiteral("select czy from wx_khwxbdy")).toString(), session().loginuser);
    QVERIFY(fx.scalar(QStringLiteral("select jcsj from wx_khwxbdy")).isNull());
    QVERIFY(fx.scalar(QStringLiteral("select wgsj from wx_khwxbdy")).isNull());
    // The blank line between the two parts is dropped, and the printed lines are numbered 1 and 2
    // with no gap.
    QCOMPARE(fx.texts(QStringLiteral("select ixh || spmc from wx_pjckbdy order by ixh")).join(QLatin1Char(',')),
             QStringLiteral("1机油,2火花塞"));
    QCOMPARE(fx.texts(QStringLiteral("select ixh || wxmc from wx_gsmxbdy order by ixh")).join(QLatin1Char(',')),
             QStringLiteral("1更换机油,2检查刹车"));
    // The page shows the capitals and no zero date.
    QStringList texts;
    for (const rpt::Page &p : seen.prep.pages)
        texts << p.texts();
    QVERIFY(texts.contains(QStringLiteral("肆佰元伍角整")));
    QVERIFY(!texts.join(QString()).contains(QStringLiteral("1899")));

    // The editor goes on with the same order: its lines, then 50 blank lines.
    QCOMPARE(w->m_number->text(), djh);
    // 2 real lines plus 50 blank lines. The 5 trailing blank lines and the middle blank line were
    // replaced.
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd")), 52);
    QCOMPARE(blankParts(fx), 50);
    QCOMPARE(w->partsModel()->rowCount(), 52);
}

void TestRepairPrint::previewWritesTheLineBeingTyped()
{
    Fixture fx;
    preparePrinting(fx);
    Editor w;
    fillHeader(w.w);
    // Quantity and price are there; the name is still in the cell editor.
    setParts(fx, w.w, {{"A1", "机油", "升", 4, 35}, {"B2", "", "个", 2, 10}}, 3);
    w->DBGrid2->setFocus();
    w->DBGrid2->selectField(QStringLiteral("spmc"), 1);
    w->DBGrid2->edit(w->DBGrid2->currentIndex());
    QLineEdit *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(cell);
    // The name is left uncommitted in the cell editor. The preview must write it into the row
    // before it copies the lines.
    cell->setText(QStringLiteral("雨刮片"));

    Seen seen;
    expectDialog(fx, &seen);
    w->m_preview->click();
    QVERIFY(seen.shown);
    QCOMPARE(fx.texts(QStringLiteral("select ixh || spmc from wx_pjckbdy order by ixh")).join(QLatin1Char(',')),
             QStringLiteral("1机油,2雨刮片"));
}

void TestRepairPrint::failedPrintGivesTheBlankLinesBack_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("named");
    // Each row breaks printing in a different way. The single message must contain the name given
    // in the last column.
    QTest::newRow("preview, template missing") << "BitBtn19" << "template" << "sdg4";
    QTest::newRow("preview, bad discount") << "BitBtn19" << "discount" << "优惠金额";
    QTest::newRow("quotation, bad discount") << "BitBtn24" << "discount" << "优惠金额";
    QTest::newRow("approval, template missing") << "N_spdy" << "approval" << "sttz";
}

void TestRepairPrint::failedPrintGivesTheBlankLinesBack()
{
    QFETCH(QString, button);
    QFETCH(QString, fault);
    QFETCH(QString, named);
    Fixture fx;
    preparePrinting(fx);
    Editor w;
    fillHeader(w.w);
    setParts(fx, w.w, {{"A1", "机油", "升", 4, 35}}, 20);
    // Removing a template file makes loading it fail. The text "x" in eyhje is not a number.
    if (fault == "template")
        QVERIFY(QFile::remove(fx.programDir + QStringLiteral("report/sdg4.xml")));
    else if (fault == "approval")
        QVERIFY(QFile::remove(fx.programDir + QStringLiteral("report/sttz.xml")));
    else
        w->eyhje->setText(QStringLiteral("x"));
    if (button == "N_spdy")
        w->N_spdy->trigger();
    else
        w->findChild<QPushButton *>(button)->click();
    QCOMPARE(fx.prompts.shown.size(), 1);
    QVERIFY2(fx.prompts.lastShown().contains(named), qPrintable(fx.prompts.lastShown()));
    QCOMPARE(dialogsRun(fx), 0);
    // Even after a failure, the grid ends with its 1 line plus exactly 50 blank lines. The 20
    // blank lines it had are not kept.
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd")), 51);
    QCOMPARE(blankParts(fx), 50);
    QCOMPARE(w->partsModel()->rowCount(), 51);
}

void TestRepairPrint::approvalFromTheMenu()
{
    Fixture fx;
    preparePrinting(fx);
    Editor w;
    fillHeader(w.w);
    // An empty eyjfy is set to "0" even when the approval form is refused for lack of parts.
    w->eyjfy->clear();
    setParts(fx, w.w, {}, 0);
    w->N_spdy->trigger();
    QCOMPARE(fx.prompts.shown, QStringList{QStringLiteral("至少先输入一条配件记录，才能打印审批单！")});
    QCOMPARE(dialogsRun(fx), 0);
    QCOMPARE(w->eyjfy->text(), QStringLiteral("0"));
    QCOMPARE(fx.count(QStringLiteral("x_spdyb")), 0);
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd")), 0);

    fx.prompts.clearShown();
    // A blank line comes first. It is skipped, so numbering on the form starts at 1 with the first
    // real part.
    setParts(fx, w.w, {{"", "", "", QVariant(), QVariant()}, {"A1", "机油", "升", 4, 35}, {"B2", "刹车油", "升", 1.5, 48.8}},
             10);
    Seen seen;
    expectDialog(fx, &seen);
    w->N_spdy->trigger();
    QVERIFY(fx.prompts.shown.isEmpty());
    QVERIFY(seen.shown);
    QCOMPARE(seen.prep.title, QStringLiteral("维修审批单"));
    QCOMPARE(seen.named(QStringLiteral("memo1")), QStringLiteral("青禾汽车维修服务中心"));
    // Each part becomes "n.name quantityunit*price=amount" with two decimals, and lines end in
    // CRLF. For example, 1.5 × 48.8 = 73.20.
    QCOMPARE(seen.named(QStringLiteral("bxxm")), QStringLiteral("1.机油 4升*35=140.00\r\n2.刹车油 1.5升*48.8=73.20\r\n"));
    QCOMPARE(fx.count(QStringLiteral("x_spdyb")), 1);
    QCOMPARE(fx.scalar(QStringLiteral("select djh from x_spdyb")).toString(), w->m_number->text());
    // Actual and estimated amounts as the fields show them (the grid's totals set both).
    QCOMPARE(w->m_total->text(), QStringLiteral("213.2"));
    QCOMPARE(fx.scalar(QStringLiteral("select sjje from x_spdyb")).toDouble(), 213.2);
    QCOMPARE(fx.scalar(QStringLiteral("select yjje from x_spdyb")).toDouble(), w->eyjfy->text().toDouble());
    QCOMPARE(fx.scalar(QStringLiteral("select gls from x_spdyb")).toString(), QStringLiteral("52000"));
    QCOMPARE(fx.scalar(QStringLiteral("select dyrq from x_spdyb")).toString(), today());
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd")), 52);
    QCOMPARE(blankParts(fx), 50);
}

void TestRepairPrint::saveThenPrintAndApproval()
{
    Fixture fx;
    preparePrinting(fx);
    Editor w;
    fillHeader(w.w);
    // 4 × 35 + 4 × 65 = 400, the total expected in wx_khwxbdy after the save.
    setParts(fx, w.w, {{"A1", "机油", "升", 4, 35}, {"B2", "火花塞", "个", 4, 65}}, 30);
    w->recomputeTotals();
    // A new order has no number until it is saved. The save then takes the first number of the
    // user's prefix.
    QCOMPARE(w->m_number->text(), docnumbers::notYetTaken());
    const QString djh = docnumbers::repairOrderPrefix(session().userid) + QStringLiteral("000001"); // taken by the save

    fx.prompts.questionAnswers << true << true; // save with the amount received, then the approval form
    Seen printDialog, approval;
    // The save opens the print dialog first and then, after the second Yes, the approval preview.
    // This matches the queue order.
    expectDialog(fx, &printDialog);
    expectDialog(fx, &approval);
    w->m_save->click();
    QVERIFY(printDialog.shown);
    QVERIFY2(printDialog.cls.contains(QStringLiteral("PrintDialog")), qPrintable(printDialog.cls));
    QVERIFY(approval.shown);
    QCOMPARE(approval.prep.title, QStringLiteral("维修审批单"));
    // The question about the approval form is asked last, after the print dialog.
    QCOMPARE(fx.prompts.shown.last(), QStringLiteral("您要打印审批单吗？"));

    // The order stored, both documents filled from it, the editor on a new order.
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb"), QStringLiteral("djh = :d"), {{"d", djh}}), 1);
    QCOMPARE(fx.scalar(QStringLiteral("select djh from wx_khwxbdy")).toString(), djh);
    QCOMPARE(fx.scalar(QStringLiteral("select zje from wx_khwxbdy")).toDouble(), 400.0);
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbdy")), 2);
    QCOMPARE(fx.scalar(QStringLiteral("select bxxm from x_spdyb")).toString(),
             QStringLiteral("1.机油 4升*35=140.00\r\n2.火花塞 4个*65=260.00\r\n"));
    // After saving, the editor moves on to a new order and refills its grid with 100 blank lines.
    QVERIFY(w->m_number->text() != djh);
    QCOMPARE(blankParts(fx), 100);

    // Answering No to the approval form shows nothing more.
    fillHeader(w.w);
    setParts(fx, w.w, {{"A1", "机油", "升", 1, 35}}, 5);
    fx.prompts.clearShown();
    fx.prompts.questionAnswers.clear();
    fx.prompts.questionAnswers << true << false;
    Seen second;
    expectDialog(fx, &second);
    w->m_save->click();
    QVERIFY(second.shown);
    // With No to the approval form, only the print dialog opens. x_spdyb still holds just the row
    // from the first save.
    QCOMPARE(dialogsRun(fx), 1);
    QCOMPARE(fx.count(QStringLiteral("x_spdyb"), QStringLiteral("djh = :d"), {{"d", djh}}), 1);
}

void TestRepairPrint::storedTotalIsThePrintedTotal_data()
{
    QTest::addColumn<bool>("resave");   // a stored order opened and saved again, else lines typed anew
    QTest::addColumn<double>("total");  // the parts sum: what is stored and printed
    QTest::newRow("lines typed, discount typed last") << false << 71.0;
    QTest::newRow("stored order with labour and discount resaved") << true << 30.0;
}

void TestRepairPrint::storedTotalIsThePrintedTotal()
{
    QFETCH(bool, resave);
    QFETCH(double, total);
    Fixture fx;
    preparePrinting(fx);
    if (resave) {
        // Labour 40, parts 30, discount 5: stored with a total of 65.
        repair::OrderHeader h;
        // The stored order takes a real number, so it comes just before the number a fresh editor
        // shows.
        h.djh = docnumbers::repairOrder(dbhouse, session().userid);
        h.drq = h.wxsj = today();
        h.khmc = QStringLiteral("王建国");
        h.zje = QStringLiteral("65");
        h.zjez = QStringLiteral("70");
        h.yhje = QStringLiteral("5");
        repair::LabourLine labour;
        labour.wxmc = QStringLiteral("更换机油");
        labour.bzmc = QStringLiteral("机修一组");
        labour.gsje = labour.ssje = 40;
        repair::PartsLine oil;
        oil.spmc = QStringLiteral("机油");
        oil.sl = 1;
        oil.dj = oil.je = 30;
        // Stored with zje 65, which is 40 of labour plus 30 of parts, less 5 of discount. The
        // resave must replace that total with the parts sum of 30.
        repair::saveOrder(dbhouse, h, {labour}, {oil}, session().loginuser, session().userid);
    }
    Editor w;
    const QString djh = w->m_number->text();
    if (resave) {
        // Loading the previous order replaces the fresh number in m_number with the stored number.
        w->m_previous->click(); // the order before the fresh number
        QCOMPARE(w->m_total->text(), QStringLiteral("65"));
    } else {
        fillHeader(w.w);
        typeCell(w.w, 0, QStringLiteral("spmc"), QStringLiteral("机油"));
        typeCell(w.w, 0, QStringLiteral("sl"), QStringLiteral("2"));
        typeCell(w.w, 0, QStringLiteral("dj"), QStringLiteral("35.5"));
        w->DBGrid2->selectField(QStringLiteral("spmc"), 1);
        // Moving to row 1 leaves the edited row. QTRY_COMPARE waits until the total shows 2 × 35.5
        // = 71.
        QTRY_COMPARE(w->m_total->text(), QStringLiteral("71"));
        // The discount is typed after the total is shown. The stored and printed total stays 71,
        // not 61.
        w->eyhje->setText(QStringLiteral("10"));
    }
    const QString saved = w->m_number->text();
    // A loaded order shows its own number. A new one still shows the number the editor opened
    // with.
    QVERIFY(resave ? saved != djh : saved == djh);

    fx.prompts.questionAnswers << true << false;
    Seen printDialog;
    expectDialog(fx, &printDialog);
    w->m_save->click();
    QVERIFY(printDialog.shown);
    // A new order is stored under the number its save took; a loaded one under its own.
    QCOMPARE(w->lastSave().djh == saved, resave);
    const QVariantMap order{{"d", w->lastSave().djh}};
    // zje, yjje and qkje all equal the parts sum, whatever labour or discount the order has.
    QCOMPARE(fx.scalar(QStringLiteral("select zje from wx_khwxb where djh=:d"), order).toDouble(), total);
    QCOMPARE(fx.scalar(QStringLiteral("select yjje from wx_khwxb where djh=:d"), order).toDouble(), total);
    QCOMPARE(fx.scalar(QStringLiteral("select qkje from wx_khwxb where djh=:d"), order).toDouble(), total);
    QCOMPARE(fx.scalar(QStringLiteral("select djh from wx_khwxbdy")).toString(), w->lastSave().djh);
    QCOMPARE(fx.scalar(QStringLiteral("select zje from wx_khwxbdy")).toDouble(), total);
}

void TestRepairPrint::designCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    // The two buttons open the templates with and without parts. N_spsj, a menu action, opens the
    // approval form's template.
    QTest::newRow("报表设计") << "BitBtn20" << "维修单";
    QTest::newRow("无配件报表设计") << "BitBtn21" << "维修单（无配件）";
    QTest::newRow("审批单设计") << "N_spsj" << "维修审批单";
}

void TestRepairPrint::designCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    Fixture fx;
    preparePrinting(fx);
    Editor w;
    setParts(fx, w.w, {{"A1", "机油", "升", 4, 35}}, 3);
    Seen seen;
    expectDialog(fx, &seen);
    if (command == "N_spsj")
        w->N_spsj->trigger();
    else
        w->findChild<QPushButton *>(command)->click();
    QVERIFY(seen.shown);
    QCOMPARE(seen.cls, QStringLiteral("TReportDesigner"));
    QCOMPARE(seen.prep.title, title);
    // The designer fills no print table and leaves the grid alone.
    QCOMPARE(fx.count(QStringLiteral("wx_khwxbdy")) + fx.count(QStringLiteral("x_spdyb")), 0);
    // 1 line plus 3 blank lines are left untouched. No blank lines are given back after designing.
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd")), 4);
    QVERIFY(fx.prompts.shown.isEmpty());
}

// QTEST_MAIN builds the application object that the widget tests need before it runs the slots.
QTEST_MAIN(TestRepairPrint)
#include "test_repairprint.moc"
