// Employees: the name is the key (saving replaces), the list searches by name or mnemonic
// prefix and by exact contact.
#include "fixture.h"
#include "customers/employees.h"
#include "customers/xzyg.h"
#include "customers/ygcx.h"
#include "shell/listgrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QtTest>

namespace {
// The rows listed by the last search as "name/mnemonic/contact/remark".
QString listed(Fixture &fx)
{
    // Reads the model from the last employee search; fields are joined with '/' and rows with ';',
    // so empty fields show as "//".
    QStringList r;
    QSqlQueryModel *m = customers::employees(fx.house);
    for (int i = 0; i < m->rowCount(); ++i) {
        const QSqlRecord rec = m->record(i);
        r << QStringLiteral("%1/%2/%3/%4").arg(rec.value("ygxm").toString(), rec.value("pyzjh").toString(),
                                               rec.value("lxdh").toString(), rec.value("bzsm").toString());
    }
    return r.join(QLatin1Char(';'));
}

// Empty name and contact list every employee.
QString all(Fixture &fx)
{
    customers::searchEmployees(fx.house, QString(), QString());
    return listed(fx);
}
} // namespace

class TestEmployees : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void saveReplacesByName();
    void failedSaveKeepsRow();
    void blankNameRefused_data();
    void blankNameRefused();
    void search_data();
    void search();
    void windows();
};

void TestEmployees::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestEmployees::saveReplacesByName()
{
    Fixture fx;
    customers::saveEmployee(fx.house, {QStringLiteral("张三"), QStringLiteral("zs"), QStringLiteral("138"), QStringLiteral("钣金")});
    customers::saveEmployee(fx.house, {QStringLiteral("李四"), QStringLiteral("ls"), QString(), QString()});
    const QVariant oldIid = fx.scalar(QStringLiteral("select iid from jf_ygb where ygxm='张三'"));
    customers::saveEmployee(fx.house, {QStringLiteral("张三"), QStringLiteral("z3"), QStringLiteral("139"), QStringLiteral("喷漆")});
    // One row per name, the replaced one with a new iid and therefore last.
    QCOMPARE(all(fx), QStringLiteral("李四/ls//;张三/z3/139/喷漆"));
    QCOMPARE(customers::employeeNames(fx.house), (QStringList{"李四", "张三"}));
    QVERIFY(fx.scalar(QStringLiteral("select iid from jf_ygb where ygxm='张三'")) != oldIid);
    customers::deleteEmployee(fx.house, fx.scalar(QStringLiteral("select iid from jf_ygb where ygxm='李四'")));
    QCOMPARE(all(fx), QStringLiteral("张三/z3/139/喷漆"));
    QCOMPARE(customers::employeeNames(fx.house), QStringList{"张三"});
}

void TestEmployees::failedSaveKeepsRow()
{
    Fixture fx;
    customers::saveEmployee(fx.house, {QStringLiteral("张三"), QStringLiteral("zs"), QStringLiteral("138"), QString()});
    try {
        // An empty name is refused with a DbError whose message is the same one the dialog shows.
        customers::saveEmployee(fx.house, {QString(), QString(), QStringLiteral("1"), QString()});
        QFAIL("saved");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("员工姓名不能为空！"));
    }
    // With inserts into jf_ygb refused, replacing the existing employee throws, and the old row
    // and its contact "138" survive.
    fx.refuse(QStringLiteral("jf_ygb"), QStringLiteral("insert"), QStringLiteral("full"));
    QVERIFY_THROWS_EXCEPTION(DbError, customers::saveEmployee(fx.house, {QStringLiteral("张三"), QStringLiteral("zs"), QStringLiteral("139"), QString()}));
    QCOMPARE(all(fx), QStringLiteral("张三/zs/138/"));
}

void TestEmployees::blankNameRefused_data()
{
    QTest::addColumn<QString>("name");
    // Spaces, a tab and the ideographic space U+3000 all count as an empty name.
    QTest::newRow("empty") << "";
    QTest::newRow("spaces") << "   ";
    QTest::newRow("ideographic space and tab") << "\u3000\t";
}

// A name of blanks is no name, in the operation and in the dialog: the message, nothing saved,
// and the dialog keeps what was typed.
void TestEmployees::blankNameRefused()
{
    QFETCH(QString, name);
    Fixture fx;
    QString error;
    try {
        customers::saveEmployee(fx.house, {name, QString(), QStringLiteral("138"), QString()});
    } catch (const DbError &e) {
        error = e.message();
    }
    QCOMPARE(error, QStringLiteral("员工姓名不能为空！"));
    TFormxzyg dlg;
    dlg.Edit1->setText(name);
    dlg.Edit3->setText(QStringLiteral("138"));
    dlg.BitBtn1->click();
    QCOMPARE(fx.prompts.shown, QStringList{"员工姓名不能为空！"});
    QCOMPARE(dlg.Edit3->text(), QStringLiteral("138"));
    QCOMPARE(fx.count(QStringLiteral("jf_ygb")), 0);
}

void TestEmployees::search_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<QString>("found");
    QTest::newRow("everyone") << "" << "" << "张三,张小明,王五";
    QTest::newRow("name starts with") << "张" << "" << "张三,张小明";
    QTest::newRow("mnemonic starts with") << "w" << "" << "王五";
    QTest::newRow("not inside the name") << "小明" << "" << "";
    QTest::newRow("contact exact") << "" << "138" << "张三";
    QTest::newRow("contact not a prefix") << "" << "13" << "";
    QTest::newRow("both") << "zx" << "138" << "";
}

void TestEmployees::search()
{
    QFETCH(QString, name);
    QFETCH(QString, contact);
    QFETCH(QString, found);
    Fixture fx;
    customers::saveEmployee(fx.house, {QStringLiteral("张三"), QStringLiteral("zs"), QStringLiteral("138"), QString()});
    customers::saveEmployee(fx.house, {QStringLiteral("张小明"), QStringLiteral("zxm"), QStringLiteral("139"), QString()});
    customers::saveEmployee(fx.house, {QStringLiteral("王五"), QStringLiteral("ww"), QString(), QString()});
    customers::searchEmployees(fx.house, name, contact);
    QStringList names;
    QSqlQueryModel *m = customers::employees(fx.house);
    for (int i = 0; i < m->rowCount(); ++i)
        names << m->record(i).value("ygxm").toString();
    QCOMPARE(names.join(QLatin1Char(',')), found);
}

// The dialog fills the mnemonic, says "保存成功！", empties itself and stays open; the list
// moves to its last row; delete asks first.
void TestEmployees::windows()
{
    Fixture fx;
    TFormygcx w;
    w.show();
    QStringList seen;
    // The handler walks through the dialog. The first click with no name gives the error. The name
    // fills the mnemonic "zs" and is saved with contact 138. Then the second employee is saved
    // with a remark but no contact, since the save emptied Edit3. After "保存成功！" the name, mnemonic
    // and remark are empty, the dialog is still visible ("1"), and the list's current row is the
    // employee just added, its last row. BitBtn2 closes the dialog and its result is returned.
    fx.prompts.dialogHandlers.enqueue([&](QDialog *dlg) {
        auto *d = qobject_cast<TFormxzyg *>(dlg);
        d->BitBtn1->click();
        seen << fx.prompts.lastShown();
        d->Edit1->setText(QStringLiteral("张三"));
        seen << d->Edit2->text();
        d->Edit3->setText(QStringLiteral("138"));
        d->BitBtn1->click();
        d->Edit1->setText(QStringLiteral("李四"));
        d->Edit4->setText(QStringLiteral("机修"));
        d->BitBtn1->click();
        seen << fx.prompts.lastShown() << d->Edit1->text() << d->Edit2->text() << d->Edit4->text()
             << QString::number(d->isVisible()) << CurrentField(w.m_employees, QStringLiteral("ygxm")).toString();
        d->BitBtn2->click();
        return d->result();
    });
    w.m_add->click();
    QCOMPARE(seen, (QStringList{"员工姓名不能为空！", "zs", "保存成功！", "", "", "", "1", "李四"}));
    QCOMPARE(all(fx), QStringLiteral("张三/zs/138/;李四/ls//机修"));

    // Only the employee with contact 138 is listed, so a confirmed delete removes that one and
    // leaves the other.
    w.m_phone->setText(QStringLiteral("138"));
    w.m_query->click();
    QCOMPARE(w.m_employees->model()->rowCount(), 1);
    fx.prompts.questionAnswers.enqueue(false);
    w.m_delete->click();
    QCOMPARE(fx.prompts.log.last(), QStringLiteral("question|询问|您确定要删除选中的记录吗？"));
    QCOMPARE(fx.count(QStringLiteral("jf_ygb")), 2);
    fx.prompts.questionAnswers.enqueue(true);
    w.m_delete->click();
    QCOMPARE(all(fx), QStringLiteral("李四/ls//机修"));
}

QTEST_MAIN(TestEmployees)
#include "test_employees.moc"
