// Vehicle-service operations against a real database: policies and inspections with their due
// rows, choice lists, the reminder selection and its count, return visits.
#include "fixture.h"
#include "customers/customerlookup.h"
#include "services/servicesops.h"
#include "shell/dbware.h"
#include "shell/session.h"

#include <QtTest>

using namespace services;

// Declaring the metatype is needed so Kind can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(services::Kind)

namespace {

QString day(int offset)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

// This builds a complete, valid record in loose notations: date 2025-1-5, due date 2026/1/4 and
// amount 1234.565. The tests check that these are stored as 2025-01-05, 2026-01-04 and 1234.57.
// Only policies get an insurance kind.
VehicleRecord record(Kind kind, const QString &plate = QStringLiteral("浙A10001"))
{
    VehicleRecord r;
    r.cphm = plate;
    r.khmc = QStringLiteral("张三");
    r.khdh = QStringLiteral("13800000000");
    r.number = QStringLiteral("PD-1");
    r.date = QStringLiteral("2025-1-5");
    if (kind == Kind::Insurance)
        r.kind = QStringLiteral("交强险");
    r.company = kind == Kind::Insurance ? QStringLiteral("新安保险") : QStringLiteral("新区车管所");
    r.amount = QStringLiteral("1234.565");
    r.jsr = QStringLiteral("李四");
    r.dueDate = QStringLiteral("2026/1/4");
    r.bz = QStringLiteral("备注");
    return r;
}

// These are the per-kind names of the record table, the due table, the due-date column and the
// reminder-date column, which let one test body cover both kinds.
QString recordTable(Kind k) { return k == Kind::Insurance ? QStringLiteral("cl_bxjlb") : QStringLiteral("cl_yjjlb"); }
QString dueTable(Kind k) { return k == Kind::Insurance ? QStringLiteral("cl_bxdqb") : QStringLiteral("cl_njdqb"); }
QString dueColumn(Kind k) { return k == Kind::Insurance ? QStringLiteral("Dqrq") : QStringLiteral("Xcnjrq"); }
QString reminderColumn(Kind k) { return k == Kind::Insurance ? QStringLiteral("cxdqrq") : QStringLiteral("cxXcnjrq"); }

// A due row as the dialogs leave it, due `offset` days from today.
qint64 dueIn(Kind kind, int offset, const QString &plate)
{
    // The service date is placed 300 days back so that only the due offset decides the reminder
    // selection. The returned iid is the record's own id.
    VehicleRecord r = record(kind, plate);
    r.date = day(-300);
    r.dueDate = day(offset);
    return addRecord(dbhouse, kind, r, session().loginuser);
}

QStringList listedPlates(Kind kind)
{
    // This reads the plates from the model of the query that listDue fills, so it reflects only
    // the most recent listDue call for that kind.
    Query &q = dbhouse->q(kind == Kind::Insurance ? QStringLiteral("qbxdq") : QStringLiteral("qnjdq"));
    QStringList plates;
    for (int row = 0; row < q.model()->rowCount(); ++row)
        plates << q.modelValue(row, QStringLiteral("cphm")).toString();
    return plates;
}

// This is a shared data function; each test whose _data slot calls it runs once for insurance and
// once for inspection.
void kinds()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("insurance") << Kind::Insurance;
    QTest::newRow("inspection") << Kind::Inspection;
}

} // namespace

class TestServices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void recordAndDueRowWrittenTogether_data() { kinds(); }
    void recordAndDueRowWrittenTogether();
    void failingDueRowWriteLeavesRecordAsItWas_data() { kinds(); }
    void failingDueRowWriteLeavesRecordAsItWas();
    void refusedInputWritesNothing_data();
    void refusedInputWritesNothing();
    void inspectionDuplicateOnNormalisedDate();
    void choiceEntriesStoredOnce();
    void listsByPlatePrefixAndDates();
    void reminderSelection_data();
    void reminderSelection();
    void handledRowsKeepTheirReminderDate();
    void reminderDays_data();
    void reminderDays();
    void reminderDatesStayFourDigitYears_data() { kinds(); }
    void reminderDatesStayFourDigitYears();
    void inspectionDuplicateIgnoresCase();
    void orderVisitReplacesAndFlags();
    void failingVisitInsertKeepsEarlierVisit();
    void otherVisits();
    void visitRefusals_data();
    void visitRefusals();
};

void TestServices::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestServices::recordAndDueRowWrittenTogether()
{
    QFETCH(Kind, kind);
    Fixture fx;
    const bool ins = kind == Kind::Insurance;
    const QString op = session().loginuser;
    const qint64 iid = addRecord(fx.house, kind, record(kind), op);
    const QString rec = recordTable(kind), due = dueTable(kind);
    // The loose input 2025-1-5 is stored zero-padded. The date column is Tbrq for policies and
    // Njrq for inspections.
    QCOMPARE(fx.scalar(QStringLiteral("select %1 from %2 where iid=:i").arg(ins ? "Tbrq" : "Njrq", rec), {{"i", iid}}).toString(),
             QStringLiteral("2025-01-05"));
    QCOMPARE(fx.scalar(QStringLiteral("select Dqrq from %1 where iid=:i").arg(rec), {{"i", iid}}).toString(), QStringLiteral("2026-01-04"));
    // The three-decimal amount 1234.565 comes back rounded to two places, 1234.57.
    QCOMPARE(fx.scalar(QStringLiteral("select %1 from %2 where iid=:i").arg(ins ? "Tbje" : "Njfy", rec), {{"i", iid}}).toDouble(), 1234.57);
    QCOMPARE(fx.scalar(QStringLiteral("select czy from %1 where iid=:i").arg(rec), {{"i", iid}}).toString(), op);
    // One due row, unhandled, reminder date = due date; the insurance one names the handler
    // chosen, the inspection one who saved it.
    QCOMPARE(fx.count(due, QStringLiteral("riid=:i"), {{"i", iid}}), 1);
    // The riid is formatted into the text instead of being bound, so the same suffix can be reused
    // for each column read below.
    const QString where = QStringLiteral(" from %1 where riid=%2").arg(due).arg(iid);
    QCOMPARE(fx.scalar(QStringLiteral("select sfcl") + where).toString(), QStringLiteral("否"));
    QCOMPARE(fx.scalar(QStringLiteral("select ") + dueColumn(kind) + where).toString(), QStringLiteral("2026-01-04"));
    QCOMPARE(fx.scalar(QStringLiteral("select ") + reminderColumn(kind) + where).toString(), QStringLiteral("2026-01-04"));
    // The handler differs by kind: a policy stores the record's own jsr (李四), while an inspection
    // stores the saving operator.
    QCOMPARE(fx.scalar(QStringLiteral("select Jsr") + where).toString(), ins ? QStringLiteral("李四") : op);

    // A change makes a handled reminder unhandled again, names who changed it, moves its dates.
    fx.exec(QStringLiteral("update %1 set sfcl='是', Jsr='别人'").arg(due));
    fx.addOperator(QStringLiteral("wang"), QStringLiteral("王师傅"), QStringLiteral("07"), QStringLiteral("1234"));
    VehicleRecord changed = record(kind);
    changed.cphm = QStringLiteral("浙B20002");
    // The dotted date 2027.3.9 must reach the reminder column as 2027-03-09.
    changed.dueDate = QStringLiteral("2027.3.9");
    changeRecord(fx.house, kind, iid, changed, QStringLiteral("王师傅"));
    QCOMPARE(fx.scalar(QStringLiteral("select Cphm from %1 where iid=:i").arg(rec), {{"i", iid}}).toString(), QStringLiteral("浙B20002"));
    // The changer is recorded differently by kind: inspections write the changer into czy, while
    // policies keep the operator who added the record.
    QCOMPARE(fx.scalar(QStringLiteral("select czy from %1 where iid=:i").arg(rec), {{"i", iid}}).toString(),
             ins ? op : QStringLiteral("王师傅"));
    QCOMPARE(fx.scalar(QStringLiteral("select sfcl") + where).toString(), QStringLiteral("否"));
    QCOMPARE(fx.scalar(QStringLiteral("select Jsr") + where).toString(), QStringLiteral("王师傅"));
    QCOMPARE(fx.scalar(QStringLiteral("select cphm") + where).toString(), QStringLiteral("浙B20002"));
    QCOMPARE(fx.scalar(QStringLiteral("select ") + reminderColumn(kind) + where).toString(), QStringLiteral("2027-03-09"));

    // A reminder deleted on its own is not brought back by a change.
    const qint64 other = addRecord(fx.house, kind, record(kind, QStringLiteral("浙C3")), op);
    fx.exec(QStringLiteral("delete from %1 where riid=:i").arg(due), {{"i", other}});
    changeRecord(fx.house, kind, other, record(kind, QStringLiteral("浙C3")), op);
    QCOMPARE(fx.count(due, QStringLiteral("riid=:i"), {{"i", other}}), 0);

    // Deleting a record removes its due row along with it.
    deleteRecord(fx.house, kind, iid);
    QCOMPARE(fx.count(rec, QStringLiteral("iid=:i"), {{"i", iid}}), 0);
    QCOMPARE(fx.count(due, QStringLiteral("riid=:i"), {{"i", iid}}), 0);
    QCOMPARE(fx.count(rec), 1);
}

void TestServices::failingDueRowWriteLeavesRecordAsItWas()
{
    QFETCH(Kind, kind);
    Fixture fx;
    const QString rec = recordTable(kind), due = dueTable(kind);
    const qint64 iid = addRecord(fx.house, kind, record(kind), session().loginuser);
    // From here on the fixture refuses every insert, update and delete on the due table with "disk
    // full". Each record write below must therefore fail as a whole.
    for (const char *event : {"insert", "update", "delete"})
        fx.refuse(due, QLatin1String(event), QStringLiteral("disk full"));

    VehicleRecord fresh = record(kind, QStringLiteral("浙Z9"));
    fresh.company = QStringLiteral("从未保存");
    QVERIFY_THROWS_EXCEPTION(DbError, addRecord(fx.house, kind, fresh, session().loginuser));
    QCOMPARE(fx.count(rec), 1);
    // The choice table also gains no entry for the new company, so the choice entry belongs to the
    // same failed write as the record.
    QCOMPARE(fx.count(QStringLiteral("cl_fzb"), QStringLiteral("nr='从未保存'")), 0);

    VehicleRecord changed = record(kind);
    changed.cphm = QStringLiteral("浙B2");
    QVERIFY_THROWS_EXCEPTION(DbError, changeRecord(fx.house, kind, iid, changed, session().loginuser));
    QCOMPARE(fx.scalar(QStringLiteral("select Cphm from %1").arg(rec)).toString(), QStringLiteral("浙A10001"));

    QVERIFY_THROWS_EXCEPTION(DbError, deleteRecord(fx.house, kind, iid));
    QCOMPARE(fx.count(rec), 1);
    QCOMPARE(fx.count(due), 1);
}

void TestServices::refusedInputWritesNothing_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("change");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // The column change = true means a stored record is changed instead of a new one being added.
    // A blank string " " counts as empty.
    const Kind I = Kind::Insurance, N = Kind::Inspection;
    QTest::newRow("ins plate") << I << false << "cphm" << " " << "车牌号码不能为空！";
    QTest::newRow("ins date empty") << I << false << "date" << "" << "投保日期不能为空！";
    QTest::newRow("ins amount empty") << I << false << "amount" << "" << "投保金额不能为空！";
    QTest::newRow("ins due empty") << I << false << "due" << "" << "到期日期不能为空！";
    QTest::newRow("ins date bad") << I << false << "date" << "2025-13-40" << "投保日期格式不对！";
    QTest::newRow("ins due bad") << I << false << "due" << "明年" << "到期日期格式不对！";
    // The change path names a bad policy due date 结束日期, while the add path calls it 到期日期.
    QTest::newRow("ins change due bad") << I << true << "due" << "明年" << "结束日期格式不对！";
    QTest::newRow("ins amount bad") << I << false << "amount" << "12,5" << "投保金额不是有效的数字：12,5";
    // 10000000000000 is 10^13, which is above the 10^12 bound named in the message.
    QTest::newRow("ins amount huge") << I << true << "amount" << "10000000000000" << "投保金额超出范围：绝对值必须小于1000000000000";
    QTest::newRow("nj plate") << N << false << "cphm" << "" << "车牌号不能为空！";
    QTest::newRow("nj date empty") << N << true << "date" << "" << "年检日期不能为空！";
    QTest::newRow("nj due empty") << N << false << "due" << "" << "到期日期不能为空！";
    // The date is well formed but does not exist, so it is refused as a bad format.
    QTest::newRow("nj date bad") << N << false << "date" << "2025-02-30" << "年检日期格式不对！";
    QTest::newRow("nj change due bad") << N << true << "due" << "x" << "到期日期格式不对！";
    QTest::newRow("nj fee bad") << N << false << "amount" << "abc" << "年检费用不是有效的数字：abc";
}

void TestServices::refusedInputWritesNothing()
{
    QFETCH(Kind, kind);
    QFETCH(bool, change);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Fixture fx;
    // Only a change needs a stored record; an add passes iid 0, which is never read.
    const qint64 iid = change ? addRecord(fx.house, kind, record(kind), session().loginuser) : 0;
    VehicleRecord r = record(kind, QStringLiteral("浙Q7"));
    // Any field name other than the first three falls through to dueDate, which is how the "due"
    // rows reach it.
    QString *target = field == QLatin1String("cphm") ? &r.cphm
                      : field == QLatin1String("date") ? &r.date
                      : field == QLatin1String("amount") ? &r.amount
                                                         : &r.dueDate;
    *target = value;
    const int before = fx.count(recordTable(kind));
    try {
        if (change)
            changeRecord(fx.house, kind, iid, r, session().loginuser);
        else
            addRecord(fx.house, kind, r, session().loginuser);
        // Reaching this line means no exception was thrown and the input was accepted, so the row
        // fails.
        QFAIL("accepted");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), message);
    }
    // Nothing may be written: the row count is unchanged, and the plate 浙Q7 appears in neither
    // table.
    QCOMPARE(fx.count(recordTable(kind)), before);
    QCOMPARE(fx.count(recordTable(kind), QStringLiteral("cphm='浙Q7'")), 0);
    QCOMPARE(fx.count(dueTable(kind), QStringLiteral("cphm='浙Q7'")), 0);
}

void TestServices::inspectionDuplicateOnNormalisedDate()
{
    Fixture fx;
    VehicleRecord r = record(Kind::Inspection);
    r.date = QStringLiteral("2025-01-05");
    addRecord(fx.house, Kind::Inspection, r, session().loginuser);
    // 2025-1-5 and 2025-01-05 are the same day once normalised, so this counts as a duplicate of
    // the first inspection.
    r.date = QStringLiteral("2025-1-5");
    try {
        addRecord(fx.house, Kind::Inspection, r, session().loginuser);
        QFAIL("duplicate accepted");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("存在年检相同记录，不能保存！"));
    }
    QCOMPARE(fx.count(QStringLiteral("cl_yjjlb")), 1);
    QCOMPARE(fx.count(QStringLiteral("cl_njdqb")), 1);
    // Another plate or another day is a new inspection; a change may make a pair.
    r.date = QStringLiteral("2025-1-6");
    const qint64 second = addRecord(fx.house, Kind::Inspection, r, session().loginuser);
    // A change is allowed to produce a pair with the same plate and date. It normalises 2025/1/5,
    // so two rows end up with njrq 2025-01-05.
    r.date = QStringLiteral("2025/1/5");
    changeRecord(fx.house, Kind::Inspection, second, r, session().loginuser);
    QCOMPARE(fx.count(QStringLiteral("cl_yjjlb"), QStringLiteral("njrq='2025-01-05'")), 2);
}

void TestServices::choiceEntriesStoredOnce()
{
    Fixture fx;
    VehicleRecord r = record(Kind::Insurance);
    // The padding is trimmed, so two records with this kind leave exactly one 自燃险 entry. The
    // company 新安保险 is likewise stored once.
    r.kind = QStringLiteral(" 自燃险 ");
    addRecord(fx.house, Kind::Insurance, r, session().loginuser);
    r.cphm = QStringLiteral("浙A2");
    addRecord(fx.house, Kind::Insurance, r, session().loginuser);
    QCOMPARE(fx.count(QStringLiteral("cl_fzb"), QStringLiteral("bz='保险种类' and nr='自燃险'")), 1);
    QCOMPARE(fx.count(QStringLiteral("cl_fzb"), QStringLiteral("bz='保险公司' and nr='新安保险'")), 1);
    QVERIFY(choices(fx.house, kInsuranceKinds).contains(QStringLiteral("自燃险")));
    // Choice lists are per list: the insurer's list does not get the kind.
    QVERIFY(!choices(fx.house, kInsurers).contains(QStringLiteral("自燃险")));
    // A change adds nothing; an empty drop-down adds nothing.
    r.kind = QStringLiteral("新险种");
    changeRecord(fx.house, Kind::Insurance, 1, r, session().loginuser);
    QCOMPARE(fx.count(QStringLiteral("cl_fzb"), QStringLiteral("nr='新险种'")), 0);
    const int before = fx.count(QStringLiteral("cl_fzb"));
    // A blank-only entry is ignored.
    addChoice(fx.house, kOffices, QStringLiteral("  "));
    QCOMPARE(fx.count(QStringLiteral("cl_fzb")), before);
    deleteChoice(fx.house, kInsuranceKinds, QStringLiteral("自燃险"));
    QVERIFY(!choices(fx.house, kInsuranceKinds).contains(QStringLiteral("自燃险")));
}

void TestServices::listsByPlatePrefixAndDates()
{
    Fixture fx;
    for (const auto &[plate, date] : {std::pair{"浙A1", "2025-01-05"}, std::pair{"浙A2", "2025-03-01"}, std::pair{"苏A1", "2025-01-06"}}) {
        VehicleRecord r = record(Kind::Insurance, QString::fromUtf8(plate));
        r.date = QString::fromUtf8(date);
        addRecord(fx.house, Kind::Insurance, r, session().loginuser);
    }
    // Matching is by prefix and ignores the case of Latin letters, so 浙a finds both 浙A rows. A1 is
    // not at the start of any plate, so it finds none.
    QCOMPARE(listRecords(fx.house, Kind::Insurance, QStringLiteral("浙A"), {}, {}), 2);
    QCOMPARE(listRecords(fx.house, Kind::Insurance, QStringLiteral("浙a"), {}, {}), 2);
    QCOMPARE(listRecords(fx.house, Kind::Insurance, QStringLiteral("A1"), {}, {}), 0);
    // Both date bounds are inclusive: 01-05 to 01-06 takes 浙A1 and 苏A1. An empty bound leaves that
    // side open, so from 02-01 under 浙 only 浙A2 is left.
    QCOMPARE(listRecords(fx.house, Kind::Insurance, QString(), QDate(2025, 1, 5), QDate(2025, 1, 6)), 2);
    QCOMPARE(listRecords(fx.house, Kind::Insurance, QStringLiteral("浙"), QDate(2025, 2, 1), {}), 1);
    // The listed rows stay in the qbxcx query, whose first row is the one match.
    QCOMPARE(fx.house->q(QStringLiteral("qbxcx")).modelValue(0, QStringLiteral("Cphm")).toString(), QStringLiteral("浙A2"));
}

// A row is listed when its due date minus the days falls on or before today. With 10 days, offsets
// 10, -5 and 0 qualify and 11 does not. With -3 days, only offsets -3 and -10 qualify.
void TestServices::reminderSelection_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("days");
    QTest::addColumn<QList<int>>("dueOffsets");
    QTest::addColumn<QList<int>>("listed"); // indexes into dueOffsets
    for (Kind k : {Kind::Insurance, Kind::Inspection}) {
        const char *n = k == Kind::Insurance ? "ins " : "nj ";
        // newRow copies the name it is given, so the pointer to a temporary QByteArray is enough.
        QTest::newRow(QByteArray(n).append("10 days").constData()) << k << 10 << QList<int>{10, 11, -5, 0} << QList<int>{0, 2, 3};
        QTest::newRow(QByteArray(n).append("0 days").constData()) << k << 0 << QList<int>{0, 1, -1} << QList<int>{0, 2};
        // Negative: listed only once the due date has passed by that many days.
        QTest::newRow(QByteArray(n).append("-3 days").constData()) << k << -3 << QList<int>{-3, -2, 0, -10} << QList<int>{0, 3};
    }
}

void TestServices::reminderSelection()
{
    QFETCH(Kind, kind);
    QFETCH(int, days);
    QFETCH(QList<int>, dueOffsets);
    QFETCH(QList<int>, listed);
    Fixture fx;
    QStringList expected;
    for (int i = 0; i < dueOffsets.size(); ++i) {
        const QString plate = QStringLiteral("浙A%1").arg(i);
        dueIn(kind, dueOffsets[i], plate);
        if (listed.contains(i))
            expected << plate;
    }
    // A handled row is never counted as due.
    const qint64 handled = dueIn(kind, -20, QStringLiteral("浙H"));
    fx.exec(QStringLiteral("update %1 set sfcl='是' where riid=:i").arg(dueTable(kind)), {{"i", handled}});

    // The count is taken against today directly. listDue instead reads the reminder dates stored
    // by refreshReminderDates, so the refresh must run first or the list would use stale dates.
    const int counted = countDue(fx.house, kind, days, QDate::currentDate());
    refreshReminderDates(fx.house, kind, days);
    const int shown = listDue(fx.house, kind, QStringLiteral("否"), QDate::currentDate());
    QStringList plates = listedPlates(kind);
    plates.sort();
    expected.sort();
    QCOMPARE(plates, expected);
    QCOMPARE(counted, shown);
    // An empty handled filter lists handled and unhandled together.
    listDue(fx.house, kind, QString(), QDate::currentDate());
    QVERIFY(listedPlates(kind).contains(QStringLiteral("浙H")));
}

void TestServices::handledRowsKeepTheirReminderDate()
{
    Fixture fx;
    const Kind kind = Kind::Insurance;
    // With 30 days, both rows due in 20 days get the reminder date today - 10 and are listed.
    dueIn(kind, 20, QStringLiteral("浙A1"));
    dueIn(kind, 20, QStringLiteral("浙A2"));
    refreshReminderDates(fx.house, kind, 30);
    listDue(fx.house, kind, QStringLiteral("否"), QDate::currentDate());
    QCOMPARE(listedPlates(kind).size(), 2);
    const QVariant first = fx.scalar(QStringLiteral("select iid from cl_bxdqb where cphm='浙A1'"));
    setHandled(fx.house, kind, first, true);
    // With fewer days the unhandled row moves out of the list; the handled one keeps its date.
    refreshReminderDates(fx.house, kind, 10);
    QCOMPARE(fx.scalar(QStringLiteral("select cxdqrq from cl_bxdqb where cphm='浙A1'")).toString(), day(-10));
    QCOMPARE(fx.scalar(QStringLiteral("select cxdqrq from cl_bxdqb where cphm='浙A2'")).toString(), day(10));
    QCOMPARE(listDue(fx.house, kind, QStringLiteral("是"), QDate::currentDate()), 1);
    QCOMPARE(listDue(fx.house, kind, QStringLiteral("否"), QDate::currentDate()), 0);
    setHandled(fx.house, kind, first, false);
    QCOMPARE(fx.scalar(QStringLiteral("select sfcl from cl_bxdqb where cphm='浙A1'")).toString(), QStringLiteral("否"));
    // Deleting a reminder leaves its policy.
    deleteDue(fx.house, kind, first);
    QCOMPARE(fx.count(QStringLiteral("cl_bxdqb")), 1);
    QCOMPARE(fx.count(QStringLiteral("cl_bxjlb")), 2);
}

// Parsing trims blanks and reads an empty text as 0, and the range ±36500 is inclusive. Fractions
// and text are refused as not whole numbers. A whole number outside the range gets the range
// message instead.
void TestServices::reminderDays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("message");
    QTest::newRow("whole") << "10" << 10 << "";
    QTest::newRow("negative") << "-3" << -3 << "";
    QTest::newRow("blanks") << " 7 " << 7 << "";
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("a century ahead") << "36500" << 36500 << "";
    QTest::newRow("a century behind") << "-36500" << -36500 << "";
    QTest::newRow("fraction") << "1.5" << 0 << "提前天数不是有效的整数：1.5";
    QTest::newRow("text") << "abc" << 0 << "提前天数不是有效的整数：abc";
    // A whole number out of range is named as such, not as "not a whole number".
    QTest::newRow("beyond a century") << "40000" << 0 << "提前天数必须在-36500到36500之间：40000";
    QTest::newRow("far behind") << "-36501" << 0 << "提前天数必须在-36500到36500之间：-36501";
    QTest::newRow("too far") << "99999999" << 0 << "提前天数必须在-36500到36500之间：99999999";
}

void TestServices::reminderDays()
{
    QFETCH(QString, text);
    QFETCH(int, days);
    QFETCH(QString, message);
    try {
        // A case that returns without throwing must expect no message; one that throws Refusal
        // must match the message exactly.
        QCOMPARE(services::reminderDays(text), days);
        QVERIFY(message.isEmpty());
    } catch (const Refusal &e) {
        QCOMPARE(e.message(), message);
    }
}

// A due date of 9999-12-31 with days behind would remind on "10000-01-10", a text that sorts
// before today: the reminder date stays 9999-12-31, so the list shows what the count counts.
void TestServices::reminderDatesStayFourDigitYears()
{
    QFETCH(Kind, kind);
    Fixture fx;
    // This row is due 20 days ago; with -10 days its reminder date is today - 10, so it is listed.
    dueIn(kind, -20, QStringLiteral("浙A1"));
    VehicleRecord r = record(kind);
    r.cphm = QStringLiteral("浙A9");
    r.dueDate = QStringLiteral("9999-12-31");
    addRecord(fx.house, kind, r, session().loginuser);
    const int counted = countDue(fx.house, kind, -10, QDate::currentDate());
    refreshReminderDates(fx.house, kind, -10);
    QCOMPARE(listDue(fx.house, kind, QStringLiteral("否"), QDate::currentDate()), counted);
    QCOMPARE(listedPlates(kind), QStringList{QStringLiteral("浙A1")});
    QCOMPARE(fx.scalar(QStringLiteral("select %1 from %2 where cphm='浙A9'").arg(reminderColumn(kind), dueTable(kind))).toString(),
             QStringLiteral("9999-12-31"));
    // The same clamp applies at the low end: 0001-01-05 minus 10 days would fall before year 1, so
    // the result is 0001-01-01.
    QCOMPARE(reminderDate(QStringLiteral("0001-01-05"), 10), QDate(1, 1, 1));
}

// The same plate typed in other letter case on the same date is the same inspection.
void TestServices::inspectionDuplicateIgnoresCase()
{
    Fixture fx;
    VehicleRecord r = record(Kind::Inspection);
    r.cphm = QStringLiteral("dup1");
    r.date = QStringLiteral("2025-01-05");
    addRecord(fx.house, Kind::Inspection, r, session().loginuser);
    r.cphm = QStringLiteral("DUP1");
    try {
        addRecord(fx.house, Kind::Inspection, r, session().loginuser);
        QFAIL("duplicate accepted");
    } catch (const Refusal &e) {
        QCOMPARE(e.message(), QStringLiteral("存在年检相同记录，不能保存！"));
    }
    // The refused duplicate leaves no second record and no second due row.
    QCOMPARE(fx.count(QStringLiteral("cl_yjjlb")), 1);
    QCOMPARE(fx.count(QStringLiteral("cl_njdqb")), 1);
}

void TestServices::orderVisitReplacesAndFlags()
{
    Fixture fx;
    fx.exec(QStringLiteral("insert into wx_khwxb (djh, drq, khmc, khdh) values ('WX1', '2025-02-01', '张三', '138')"));
    fx.exec(QStringLiteral("insert into wx_khwxb (djh, drq, khmc) values ('WX2', '2025-02-02', '李四')"));
    Visit v;
    // The visit is filled from the order: its name, and the order date as wxrq. The second order
    // has no telephone.
    QVERIFY(orderVisit(fx.house, QStringLiteral("WX1"), &v));
    QCOMPARE(v.khmc, QStringLiteral("张三"));
    QCOMPARE(v.wxrq, QStringLiteral("2025-02-01"));
    v.drq = QStringLiteral("2025-2-10");
    v.hfr = QStringLiteral("管理员");
    v.khpj = QStringLiteral("满意");
    v.hfnr = QStringLiteral("第一次");
    saveOrderVisit(fx.house, v);
    // Saving a visit marks only its own order as visited; WX2 still reads 否. The loose date
    // 2025-2-10 is stored padded.
    QCOMPARE(fx.scalar(QStringLiteral("select sfhf from wx_khwxb where djh='WX1'")).toString(), QStringLiteral("是"));
    QCOMPARE(fx.scalar(QStringLiteral("select sfhf from wx_khwxb where djh='WX2'")).toString(), QStringLiteral("否"));
    QCOMPARE(fx.scalar(QStringLiteral("select drq from wx_hfb")).toString(), QStringLiteral("2025-02-10"));
    v.hfnr = QStringLiteral("第二次");
    v.khpj = QStringLiteral("一般");
    // A second save for the same order replaces the stored visit, so WX1 keeps exactly one visit,
    // now with the new text.
    saveOrderVisit(fx.house, v);
    QCOMPARE(fx.count(QStringLiteral("wx_hfb"), QStringLiteral("wxdh='WX1'")), 1);
    QCOMPARE(fx.scalar(QStringLiteral("select hfnr from wx_hfb where wxdh='WX1'")).toString(), QStringLiteral("第二次"));
    // The dialog opens on the stored visit now.
    Visit stored;
    QVERIFY(orderVisit(fx.house, QStringLiteral("WX1"), &stored));
    QCOMPARE(stored.hfnr, QStringLiteral("第二次"));
    // An unknown order number returns false.
    QVERIFY(!orderVisit(fx.house, QStringLiteral("WX404"), &stored));

    // Deleting the visit with its order number also clears the order's visited flag.
    deleteVisit(fx.house, fx.scalar(QStringLiteral("select iid from wx_hfb")), QStringLiteral("WX1"));
    QCOMPARE(fx.count(QStringLiteral("wx_hfb")), 0);
    QCOMPARE(fx.scalar(QStringLiteral("select sfhf from wx_khwxb where djh='WX1'")).toString(), QStringLiteral("否"));
}

void TestServices::failingVisitInsertKeepsEarlierVisit()
{
    Fixture fx;
    fx.exec(QStringLiteral("insert into wx_khwxb (djh, drq, khmc) values ('WX1', '2025-02-01', '张三')"));
    Visit v{QStringLiteral("张三"), {}, QStringLiteral("WX1"), QStringLiteral("2025-02-01"), QStringLiteral("2025-02-10"),
            QStringLiteral("管理员"), QStringLiteral("早先"), {}, QStringLiteral("满意")};
    saveOrderVisit(fx.house, v);
    // The flag is reset by hand so the test can see whether the failed save sets it.
    fx.exec(QStringLiteral("update wx_khwxb set sfhf='否'"));
    fx.refuse(QStringLiteral("wx_hfb"), QStringLiteral("insert"), QStringLiteral("disk full"));
    v.hfnr = QStringLiteral("后来");
    // The refused insert must leave the earlier visit in place and the flag unset, so replacing a
    // visit never loses the old one on failure.
    QVERIFY_THROWS_EXCEPTION(DbError, saveOrderVisit(fx.house, v));
    QCOMPARE(fx.scalar(QStringLiteral("select hfnr from wx_hfb where wxdh='WX1'")).toString(), QStringLiteral("早先"));
    QCOMPARE(fx.scalar(QStringLiteral("select sfhf from wx_khwxb")).toString(), QStringLiteral("否"));
    // A failing delete keeps the order's flag too.
    fx.exec(QStringLiteral("update wx_khwxb set sfhf='是'"));
    // The flag is set first so a refused delete can be seen to leave it set.
    fx.refuse(QStringLiteral("wx_hfb"), QStringLiteral("delete"), QStringLiteral("locked"));
    QVERIFY_THROWS_EXCEPTION(DbError, deleteVisit(fx.house, fx.scalar(QStringLiteral("select iid from wx_hfb")), QStringLiteral("WX1")));
    QCOMPARE(fx.scalar(QStringLiteral("select sfhf from wx_khwxb")).toString(), QStringLiteral("是"));
}

void TestServices::otherVisits()
{
    Fixture fx;
    // This order row has an empty number and is flagged visited. Deleting a visit without an order
    // must leave it as it is.
    fx.exec(QStringLiteral("insert into wx_khwxb (djh, sfhf) values ('', '是')"));
    Visit v{QStringLiteral("王五"), QStringLiteral("13900000000"), QStringLiteral("WX9"), QStringLiteral("2025-01-01"),
            QStringLiteral("2025-03-01"), QStringLiteral("管理员"), {}, {}, QStringLiteral("满意")};
    // Although v carries an order number and date, other visits are stored with both empty.
    const qint64 first = addOtherVisit(fx.house, v);
    addOtherVisit(fx.house, v);
    // Other visits are never replaced and carry no order.
    QCOMPARE(fx.count(QStringLiteral("wx_hfb"), QStringLiteral("wxdh='' and wxrq=''")), 2);
    // Visits are found by a prefix of the name or the telephone, within an inclusive range of
    // visit dates; 五 starts neither field.
    QCOMPARE(listVisits(fx.house, QStringLiteral("王"), QDate(2025, 3, 1), QDate(2025, 3, 1)), 2);
    QCOMPARE(listVisits(fx.house, QStringLiteral("1390"), {}, {}), 2);
    QCOMPARE(listVisits(fx.house, QStringLiteral("五"), {}, {}), 0);
    // The vehicle windows' customer choice: name, telephone or plate starts with the text, in
    // any case.
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc, khdh, cph) values ('Wang Wu', '13900000000', '浙A1'), ('李四', '0571', 'ZJ9')"));
    // wang matches Wang Wu, and zj matches ZJ9. Wu is not at the start of any field, so it finds
    // nothing.
    QCOMPARE(customers::lookupStarting(*fx.house, QStringLiteral("wang"))->rowCount(), 1);
    QCOMPARE(customers::lookupStarting(*fx.house, QStringLiteral("zj"))->rowCount(), 1);
    QCOMPARE(customers::lookupStarting(*fx.house, QStringLiteral("1390"))->rowCount(), 1);
    QCOMPARE(customers::lookupStarting(*fx.house, QStringLiteral("Wu"))->rowCount(), 0);
    // Starting the range the day after both visits leaves nothing.
    QCOMPARE(listVisits(fx.house, QString(), QDate(2025, 3, 2), {}), 0);
    v.khpj = QStringLiteral("不满意");
    // The change goes to the row named by iid only.
    changeVisit(fx.house, first, v);
    QCOMPARE(fx.scalar(QStringLiteral("select khpj from wx_hfb where iid=:i"), {{"i", first}}).toString(), QStringLiteral("不满意"));
    deleteVisit(fx.house, first, QString());
    QCOMPARE(fx.count(QStringLiteral("wx_hfb")), 1);
    QCOMPARE(fx.scalar(QStringLiteral("select sfhf from wx_khwxb")).toString(), QStringLiteral("是"));
}

void TestServices::visitRefusals_data()
{
    // The column order = true saves through the order-visit path, while false adds an other visit.
    // A blank " " rating counts as empty.
    QTest::addColumn<bool>("order");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("order number") << true << "wxdh" << "" << "维修单号，不能为空！";
    QTest::newRow("rating") << true << "khpj" << " " << "客户评价，不能为空！";
    QTest::newRow("visitor") << false << "hfr" << "" << "回访人，不能为空！";
    QTest::newRow("date empty") << false << "drq" << "" << "回访日期，不能为空！";
    // 2025-02-30 is well formed but does not exist, so it is refused as not a valid date.
    QTest::newRow("date bad") << true << "drq" << "2025-02-30" << "回访日期不是有效的日期：2025-02-30";
}

void TestServices::visitRefusals()
{
    QFETCH(bool, order);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Fixture fx;
    fx.exec(QStringLiteral("insert into wx_khwxb (djh) values ('WX1')"));
    Visit v{QStringLiteral("张三"), {}, QStringLiteral("WX1"), {}, QStringLiteral("2025-02-10"), QStringLiteral("管理员"), {}, {},
            QStringLiteral("满意")};
    QString *target = field == QLatin1String("wxdh") ? &v.wxdh
                      : field == QLatin1String("khpj") ? &v.khpj
                      : field == QLatin1String("hfr") ? &v.hfr
                                                      : &v.drq;
    *target = value;
    try {
        if (order)
            saveOrderVisit(fx.house, v);
        else
            addOtherVisit(fx.house, v);
        QFAIL("accepted");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), message);
    }
    // A refused visit writes no row and leaves the order's flag reading 否.
    QCOMPARE(fx.count(QStringLiteral("wx_hfb")), 0);
    QCOMPARE(fx.scalar(QStringLiteral("select sfhf from wx_khwxb")).toString(), QStringLiteral("否"));
}

QTEST_MAIN(TestServices)
#include "test_services.moc"
