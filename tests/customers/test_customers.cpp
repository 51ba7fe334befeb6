// The customer register: save (insert or update by name and plate), search, the list window
// and its edit dialog.
#include "fixture.h"
#include "customers/customerops.h"
#include "customers/khcx.h"
#include "shell/roomhooks.h"
#include "customers/xzkh.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QLabel>
#include <QTableView>
#include <QtTest>

namespace {
// Only the name, plate and telephone vary; the mnemonic "zs" and the other vehicle details are the
// same for every record.
CustomerRecord customer(const QString &name, const QString &plate, const QString &tel = QStringLiteral("13800001111"))
{
    CustomerRecord c;
    c.khmc = name;
    c.pyzjh = QStringLiteral("zs");
    c.khdh = tel;
    c.khdz = QStringLiteral("解放路12号");
    c.cx = QStringLiteral("桑塔纳");
    c.cph = plate;
    c.cjh = QStringLiteral("CJ1");
    c.fdjh = QStringLiteral("FD1");
    c.gmrq = QStringLiteral("2021-03-15");
    return c;
}

QStringList listed(Tdbhouse *house)
{
    QStringList out;
    // Reads the model held in the search slot, so it shows whatever the last customers::search
    // left there, as "name/plate" per row.
    QSqlQueryModel *m = house->q(customers::kSearchSlot).model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << house->q(customers::kSearchSlot).modelValue(r, QStringLiteral("khmc")).toString() + QLatin1Char('/')
                + house->q(customers::kSearchSlot).modelValue(r, QStringLiteral("cph")).toString();
    return out;
}
} // namespace

class TestCustomers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void saveInsertsThenUpdatesByNameAndPlate();
    void search_data();
    void search();
    void dialogStaysOpenForNextVehicle();
    void dialogRefusesEmptyNameAndUpdatesExisting();
    void dialogWorksWithTheKeyboardAlone();
    void listChangeKeepsOldRowForNewPlate();
    void listDeleteAsksFirst();
    void picturesHookGetsPlate();
};

void TestCustomers::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestCustomers::saveInsertsThenUpdatesByNameAndPlate()
{
    Fixture fx;
    QCOMPARE(customers::save(fx.house, customer(QStringLiteral("张三"), QStringLiteral("苏A12345")), QStringLiteral("甲")),
             CustomerSaveResult::Inserted);
    CustomerRecord again = customer(QStringLiteral("张三"), QStringLiteral("苏A12345"), QStringLiteral("13900002222"));
    again.pyzjh = QStringLiteral("other");
    again.cx = QStringLiteral("帕萨特");
    QCOMPARE(customers::save(fx.house, again, QStringLiteral("乙")), CustomerSaveResult::Updated);
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), 1);
    // vehicle details follow; mnemonic and the inserting operator stay
    QCOMPARE(fx.scalar(QStringLiteral("select khdh from wx_khmcb")).toString(), QStringLiteral("13900002222"));
    QCOMPARE(fx.scalar(QStringLiteral("select cx from wx_khmcb")).toString(), QStringLiteral("帕萨特"));
    QCOMPARE(fx.scalar(QStringLiteral("select pyzjh from wx_khmcb")).toString(), QStringLiteral("zs"));
    QCOMPARE(fx.scalar(QStringLiteral("select czy from wx_khmcb")).toString(), QStringLiteral("甲"));

    QCOMPARE(customers::save(fx.house, customer(QStringLiteral("张三"), QStringLiteral("苏B99999")), QStringLiteral("甲")),
             CustomerSaveResult::Inserted);
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='张三'")), 2);
    // empty fields are stored as empty text, not null
    CustomerRecord bare;
    bare.khmc = QStringLiteral("李四");
    customers::save(fx.house, bare, QStringLiteral("甲"));
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='李四' and cph='' and khdh=''")), 1);
}

void TestCustomers::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tel");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all") << QString() << QString()
                         << QStringList{"张三/苏A1", "张三/苏A2", "李明/苏F8", "王张/苏C3"};
    QTest::newRow("name contains") << QStringLiteral("张") << QString() << QStringList{"张三/苏A1", "张三/苏A2", "王张/苏C3"};
    QTest::newRow("mnemonic contains") << QStringLiteral("m") << QString() << QStringList{"李明/苏F8"};
    QTest::newRow("mnemonic in capitals") << QStringLiteral("M") << QString() << QStringList{"李明/苏F8"};
    QTest::newRow("telephone exact") << QString() << QStringLiteral("13800001111") << QStringList{"张三/苏A1", "张三/苏A2"};
    QTest::newRow("telephone part finds none") << QString() << QStringLiteral("1380000") << QStringList{};
    QTest::newRow("both conditions") << QStringLiteral("wz") << QStringLiteral("13800001111") << QStringList{};
}

void TestCustomers::search()
{
    QFETCH(QString, text);
    QFETCH(QString, tel);
    QFETCH(QStringList, expected);
    Fixture fx;
    auto add = [&](const char *name, const char *py, const char *plate, const char *phone) {
        CustomerRecord c = customer(QString::fromUtf8(name), QString::fromUtf8(plate), QString::fromUtf8(phone));
        c.pyzjh = QString::fromUtf8(py);
        customers::save(fx.house, c, QStringLiteral("甲"));
    };
    // Added out of order, so the expected lists show the sort rather than the insertion sequence.
    add("王张", "wz", "苏C3", "13611112222");
    add("张三", "zs", "苏A2", "13800001111");
    add("李明", "lm", "苏F8", "0513-8320");
    add("张三", "zs", "苏A1", "13800001111");
    // search returns the number of rows it found, which must equal the length of the listed
    // result.
    QCOMPARE(customers::search(fx.house, text, tel), int(expected.size()));
    QCOMPARE(listed(fx.house), expected);
}

void TestCustomers::dialogStaysOpenForNextVehicle()
{
    Fixture fx;
    TFormxzkh dlg;
    // ini resets the form, putting today's date in Edit9; the same date comes back after each
    // insert.
    dlg.ini->click();
    QCOMPARE(dlg.Edit9->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    int refreshed = 0;
    // afterInsert runs once per successful insert; the dialog itself stays open and shows no
    // message.
    dlg.afterInsert = [&] { ++refreshed; };
    dlg.show();
    dlg.Edit1->setText(QStringLiteral("张三"));
    // Typing a name fills the mnemonic Edit2 by itself.
    QCOMPARE(dlg.Edit2->text(), QStringLiteral("zs"));
    dlg.Edit3->setText(QStringLiteral("13800001111"));
    dlg.Edit5->setText(QStringLiteral("解放路12号"));
    dlg.Edit4->setText(QStringLiteral("桑塔纳"));
    dlg.Edit6->setText(QStringLiteral("苏A12345"));
    dlg.Edit7->setText(QStringLiteral("CJ1"));
    dlg.Edit8->setText(QStringLiteral("FD1"));
    dlg.Edit9->setText(QStringLiteral("2020-01-02"));
    dlg.BitBtn1->click();
    QVERIFY(dlg.isVisible());
    QCOMPARE(refreshed, 1);
    QVERIFY(fx.prompts.shown.isEmpty());
    // czy is the logged-in operator taken from the session, not a field of the form.
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='张三' and pyzjh='zs' and cph='苏A12345' and gmrq='2020-01-02' and czy=:u"),
                      {{"u", session().loginuser}}),
             1);
    // the customer's fields stay, the vehicle's are emptied
    QCOMPARE(dlg.Edit1->text(), QStringLiteral("张三"));
    QCOMPARE(dlg.Edit2->text(), QStringLiteral("zs"));
    QCOMPARE(dlg.Edit3->text(), QStringLiteral("13800001111"));
    QCOMPARE(dlg.Edit5->text(), QStringLiteral("解放路12号"));
    for (QLineEdit *e : {dlg.Edit4, dlg.Edit6, dlg.Edit7, dlg.Edit8})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QCOMPARE(dlg.Edit9->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // the next vehicle goes in as a second row
    dlg.Edit6->setText(QStringLiteral("苏A67890"));
    dlg.BitBtn1->click();
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='张三'")), 2);
}

// Typing, Enter from field to field and Tab to the save button, Enter on it: saved, no mouse.
void TestCustomers::dialogWorksWithTheKeyboardAlone()
{
    Fixture fx;
    TFormxzkh dlg;
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.Edit1->setFocus();
    // The list follows the focus order, one entry per Enter: name, mnemonic, telephone, car model,
    // address, plate, frame and engine numbers. The empty entry leaves the mnemonic that was
    // filled in from the name.
    const QStringList typed = {QStringLiteral("王五"), QString(), QStringLiteral("13900002222"), QStringLiteral("捷达"),
                               QStringLiteral("人民路1号"), QStringLiteral("浙B54321"), QStringLiteral("CJ9"), QStringLiteral("FD9")};
    for (const QString &t : typed) {
        // Chinese arrives through the input method as committed text, the rest as key presses.
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(edit);
        edit->insert(t);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QCOMPARE(QApplication::focusWidget(), dlg.Edit9);
    // At most four Tabs lead from the date field to the save button; the loop stops as soon as the
    // button has focus.
    for (int i = 0; i < 4 && QApplication::focusWidget() != dlg.BitBtn1; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dlg.BitBtn1);
    QTest::keyClick(dlg.BitBtn1, Qt::Key_Return);
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='王五' and cph='浙B54321' and khdh='13900002222'")), 1);
}

void TestCustomers::dialogRefusesEmptyNameAndUpdatesExisting()
{
    Fixture fx;
    customers::save(fx.house, customer(QStringLiteral("张三"), QStringLiteral("苏A12345")), QStringLiteral("甲"));
    TFormxzkh dlg;
    dlg.ini->click();
    dlg.show();
    dlg.Edit6->setText(QStringLiteral("苏A12345"));
    // With an empty name, saving shows a message, keeps the dialog open and writes nothing.
    dlg.BitBtn1->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("客户姓名不能为空！"));
    QVERIFY(dlg.isVisible());
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), 1);

    dlg.Edit1->setText(QStringLiteral("张三"));
    dlg.Edit3->setText(QStringLiteral("13911112222"));
    // Name and plate match the stored row, so the row is updated: unlike an insert, this closes
    // the dialog as Accepted after the "修改成功！" message.
    dlg.BitBtn1->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("修改成功！"));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), 1);
    QCOMPARE(fx.scalar(QStringLiteral("select khdh from wx_khmcb")).toString(), QStringLiteral("13911112222"));
}

void TestCustomers::listChangeKeepsOldRowForNewPlate()
{
    Fixture fx;
    customers::save(fx.house, customer(QStringLiteral("张三"), QStringLiteral("苏A12345")), QStringLiteral("甲"));
    TFormkhcx w;
    w.resize(1200, 700);
    w.show();
    // StatusPanel1 on the status bar shows the number of listed rows.
    QCOMPARE(w.m_statusBar->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text(), QStringLiteral("1"));
    w.m_customers->selectRow(0);
    // The change dialog opens with the selected row's values, name and mnemonic read-only and the
    // plate editable; any other state rejects the dialog. Saving a new plate inserts a fresh row
    // for the same name and leaves the old one. The handler clicks save itself and then returns
    // Rejected as the dialog's result.
    fx.prompts.dialogHandlers.enqueue([](QDialog *d) {
        auto *dlg = qobject_cast<TFormxzkh *>(d);
        // name and mnemonic are fixed, the plate is not
        if (!dlg->Edit1->isReadOnly() || !dlg->Edit2->isReadOnly() || dlg->Edit6->isReadOnly())
            return int(QDialog::Rejected);
        if (dlg->Edit6->text() != QStringLiteral("苏A12345") || dlg->Edit7->text() != QStringLiteral("CJ1"))
            return int(QDialog::Rejected);
        dlg->Edit6->setText(QStringLiteral("苏B00001"));
        dlg->BitBtn1->click();
        return int(QDialog::Rejected);
    });
    w.m_change->click();
    QVERIFY(fx.prompts.dialogHandlers.isEmpty());
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("cph='苏A12345'")), 1);
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("cph='苏B00001' and khmc='张三'")), 1);
    // The list is refreshed after the change and now shows both plates.
    QCOMPARE(w.m_customers->model()->rowCount(), 2);
}

void TestCustomers::listDeleteAsksFirst()
{
    Fixture fx;
    customers::save(fx.house, customer(QStringLiteral("张三"), QStringLiteral("苏A1")), QStringLiteral("甲"));
    customers::save(fx.house, customer(QStringLiteral("李明"), QStringLiteral("苏F8")), QStringLiteral("甲"));
    TFormkhcx w;
    w.show();
    // The answer queue feeds the question box. Answering false deletes nothing, and the prompt log
    // records the question as "question|询问|…".
    w.m_customers->selectRow(0); // 张三: names sort by their code points, 张 before 李
    fx.prompts.questionAnswers.enqueue(false);
    w.m_delete->click();
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), 2);
    QVERIFY(fx.prompts.log.last().startsWith(QStringLiteral("question|询问|")));

    fx.prompts.questionAnswers.enqueue(true);
    w.m_delete->click();
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), 1);
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='李明'")), 1);
    QCOMPARE(w.m_customers->model()->rowCount(), 1);

    // an empty list asks nothing
    w.m_name->setText(QStringLiteral("无此人"));
    w.m_query->click();
    fx.prompts.clearShown();
    w.m_delete->click();
    QVERIFY(fx.prompts.shown.isEmpty());
}

void TestCustomers::picturesHookGetsPlate()
{
    Fixture fx;
    customers::save(fx.house, customer(QStringLiteral("张三"), QStringLiteral("苏A1")), QStringLiteral("甲"));
    QString plate;
    // The opener receives the selected row's plate. It is reset to an empty function afterwards so
    // that no later window calls a lambda holding this test's local.
    hooks::setPictureManagerOpener([&](QWidget *, const QString &p) { plate = p; });
    TFormkhcx w;
    w.show();
    w.m_customers->selectRow(0);
    w.m_pictures->click();
    hooks::setPictureManagerOpener({});
    QCOMPARE(plate, QStringLiteral("苏A1"));
    // Only when the variable is set: twelve more customers are added so that the list picture
    // shows a full window.
    if (const QString dir = qEnvironmentVariable("QH_SCREENSHOT_DIR"); !dir.isEmpty()) {
        for (int i = 0; i < 12; ++i)
            customers::save(fx.house, customer(QStringLiteral("客户%1").arg(i), QStringLiteral("苏E%1").arg(1000 + i)), QStringLiteral("甲"));
        w.resize(1366, 700);
        w.query();
        w.grab().save(dir + QStringLiteral("/khcx.png"));
    }
}

QTEST_MAIN(TestCustomers)
#include "test_customers.moc"
