/*
 * Builds a busy workshop database for the benchmarks, filled with seeded random data. Options are
 * parsed first, then the delivered schema is created, then rows go in through raw sqlite3 in this
 * order: customers, catalogue and stock, order parts and labour lines, order headers with receipts
 * and visits, warehouse issues, then suppliers with goods-in and payables. Headers come after
 * their lines because their totals add up from those lines. A small connection wrapper keeps the
 * first error and turns every later call into a no-op, so the fill checks once at the end. The
 * generated values depend only on the options, seed and end date included.
 */
#include "busydb.h"

#include "store/schema.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace bench {

namespace {

// Text pools for names, plates, models, addresses, parts, units, services, crews, operators and
// order categories; pick draws from them.
const char *const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱",
                                 "胡", "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯",
                                 "邓", "曹", "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡", "余", "杜"};
const char *const kGiven[] = {"伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰",
                              "娟", "涛", "明", "超", "秀兰", "霞", "平", "刚", "桂英", "建华", "志强", "晓东",
                              "海燕", "春梅", "国庆", "文博", "子涵", "浩然", "欣怡", "宇轩", "雨桐", "俊杰"};
const char *const kCompanies[] = {"物流有限公司", "出租汽车公司", "建设工程有限公司", "贸易有限公司", "汽车租赁公司"};
const char *const kProvinces[] = {"浙", "沪", "苏", "皖", "赣", "闽", "京", "粤"};
const char *const kModels[] = {"大众帕萨特", "丰田卡罗拉", "本田雅阁", "别克英朗", "日产轩逸", "大众朗逸", "比亚迪秦",
                               "吉利帝豪", "福特福克斯", "奥迪A4L", "宝马3系", "哈弗H6", "五菱宏光", "长安CS75"};
const char *const kStreets[] = {"文三路", "莫干山路", "延安路", "解放路", "中山北路", "体育场路", "天目山路", "凤起路"};
const char *const kParts[] = {"机油", "机油滤清器", "空气滤清器", "空调滤清器", "汽油滤清器", "前刹车片", "后刹车片",
                              "刹车盘", "火花塞", "刹车油", "防冻液", "雨刮片", "蓄电池", "轮胎", "减震器", "正时皮带",
                              "发电机皮带", "水泵", "节温器", "大灯灯泡", "球头", "摆臂", "离合器片", "变速箱油"};
const char *const kUnits[] = {"个", "套", "升", "桶", "条", "只", "瓶"};
const char *const kServices[] = {"更换机油机滤", "四轮定位", "动平衡", "空调检修", "刹车系统保养", "发动机清洗",
                                 "钣金喷漆", "电路检修", "底盘检查", "节气门清洗"};
const char *const kCrews[] = {"机修一组", "机修二组", "钣金组", "喷漆组", "电工组"};
const char *const kOperators[] = {"管理员", "前台小王", "前台小李"};
const char *const kCategories[] = {"一般维修", "保养", "事故车", "保险理赔", "年检"};

// Takes an entry by rng() modulo the list's size, which is known at compile time. The slight bias
// toward lower indexes does not matter for test data.
template <size_t N>
const char *pick(std::mt19937_64 &rng, const char *const (&list)[N])
{
    return list[rng() % N];
}

// Owns one sqlite3 connection and every statement it prepared. The destructor finalizes the
// statements before closing, because sqlite3_close refuses a connection that still has unfinalized
// statements.
class Db {
public:
    // Opens read-write without SQLITE_OPEN_CREATE, so the file must already exist;
    // createBusyDatabase makes it first. On failure the message is read from the handle that
    // sqlite3_open_v2 returns.
    explicit Db(const QString &file)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail();
    }
    ~Db()
    {
        for (sqlite3_stmt *s : m_statements)
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }
    // Once an error is recorded, later statements are skipped, so a failed fill never runs further
    // SQL or the COMMIT.
    void exec(const char *sql)
    {
        if (!m_error.isEmpty())
            return;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }
    // Returns null after an earlier error; run treats a null statement as nothing to do.
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        if (m_error.isEmpty() && sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK)
            fail();
        if (s)
            m_statements.push_back(s);
        return s;
    }
    // Binds the values in order, runs, resets.
    template <class... V>
    void run(sqlite3_stmt *s, const V &...values)
    {
        if (!m_error.isEmpty() || !s)
            return;
        int i = 0;
        (bind(s, ++i, values), ...);
        if (sqlite3_step(s) != SQLITE_DONE)
            fail();
        // Reset lets the same prepared insert run again; the next run rebinds every parameter.
        sqlite3_reset(s);
    }
    QString error() const { return m_error; }

private:
    // SQLITE_TRANSIENT makes sqlite copy the text, so temporaries such as utf8(...) results may
    // die right after the call.
    void bind(sqlite3_stmt *s, int i, const QByteArray &v) { sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT); }
    // String literals, including "", take this overload and are read up to their terminating zero.
    void bind(sqlite3_stmt *s, int i, const char *v) { sqlite3_bind_text(s, i, v, -1, SQLITE_TRANSIENT); }
    void bind(sqlite3_stmt *s, int i, double v) { sqlite3_bind_double(s, i, v); }
    void bind(sqlite3_stmt *s, int i, int v) { sqlite3_bind_int(s, i, v); }
    // A nullptr argument stores SQL NULL; the order header uses it for wgsj.
    void bind(sqlite3_stmt *s, int i, std::nullptr_t) { sqlite3_bind_null(s, i); }
    // Only the first message is kept, so the reported error is the one that stopped the fill.
    void fail()
    {
        if (m_error.isEmpty())
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    }
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
    QString m_error;
};

QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

// Rounds to two decimals: 3.14159 becomes 314.159, then 314, then 3.14.
double cents(double v)
{
    return std::round(v * 100) / 100;
}

// Kept in memory so each order's lines and header can copy the customer's name, phone, plate and
// model.
struct Customer {
    QByteArray khmc, khdh, khdz, cph, cx, cjh, fdjh;
};

struct Item {
    QByteArray spbh, spmc, xhgg, dw, lb;
    double jhdj, dj;
};

// pjje and gsje add up from the parts and labour lines before the header is written.
struct Order {
    QByteArray djh, drq;
    int customer;
    double pjje = 0, gsje = 0;
    int firstPart = 0, parts = 0;
};

} // namespace

// Reads key=value arguments into o, leaving options that are not given at their current values.
// Keys it does not know go to rest, so callers can handle their own. A known key without "=" gets
// an empty value, which fails to convert and is reported as a bad value. Counts must be
// non-negative integers and --end must be yyyy-MM-dd.
bool parseBusyOptions(const QStringList &args, BusyOptions *o, QStringList *rest, QString *error)
{
    for (const QString &a : args) {
        const int eq = a.indexOf(QLatin1Char('='));
        const QString key = eq > 0 ? a.left(eq) : a;
        const QString value = eq > 0 ? a.mid(eq + 1) : QString();
        bool ok = true;
        if (key == QLatin1String("--seed"))
            o->seed = value.toULongLong(&ok);
        else if (key == QLatin1String("--end")) {
            o->end = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
            ok = o->end.isValid();
        } else {
            int *target = key == QLatin1String("--orders")      ? &o->orders
                          : key == QLatin1String("--parts")     ? &o->partsLines
                          : key == QLatin1String("--labour")    ? &o->labourLines
                          : key == QLatin1String("--customers") ? &o->customers
                          : key == QLatin1String("--catalogue") ? &o->catalogue
                          : key == QLatin1String("--receipts")  ? &o->receipts
                          : key == QLatin1String("--issues")    ? &o->issues
                          : key == QLatin1String("--goodsin")   ? &o->goodsIn
                          : key == QLatin1String("--suppliers") ? &o->suppliers
                          : key == QLatin1String("--years")     ? &o->years
                                                                : nullptr;
            if (!target) {
                if (rest)
                    *rest << a;
                continue;
            }
            *target = value.toInt(&ok);
            ok = ok && *target >= 0;
        }
        if (!ok) {
            *error = QStringLiteral("bad value: %1").arg(a);
            return false;
        }
    }
    // At least one customer, catalogue item and year is required, because orders and lines choose
    // among them by rng() modulo their count, and the year span sets the date range.
    if (o->customers < 1 || o->catalogue < 1 || o->years < 1) {
        *error = QStringLiteral("customers, catalogue and years must be at least 1");
        return false;
    }
    return true;
}

// After the shared options, takes --db and --runs out of what remains and keeps the rest for the
// caller. A non-numeric or zero run count becomes 1.
bool readBusyRun(const QStringList &args, const QString &defaultDb, int defaultRuns, BusyRun *run, QString *error)
{
    QStringList rest;
    if (!parseBusyOptions(args, &run->options, &rest, error))
        return false;
    run->db = defaultDb;
    run->runs = defaultRuns;
    run->rest.clear();
    for (const QString &a : rest) {
        if (a.startsWith(QLatin1String("--db=")))
            run->db = a.mid(5);
        else if (a.startsWith(QLatin1String("--runs=")))
            run->runs = std::max(1, a.mid(7).toInt());
        else
            run->rest << a;
    }
    return true;
}

// An existing file is used as it is, whatever options it was generated with; only a missing file
// is generated.
bool ensureBusyDatabase(const BusyRun &run, QString *error)
{
    if (QFileInfo::exists(run.db))
        return true;
    QDir().mkpath(QFileInfo(run.db).absolutePath());
    std::fprintf(stderr, "generating %s ...\n", qPrintable(run.db));
    return createBusyDatabase(run.db, run.options, error);
}

// Starts from an empty file so the fill never adds to old rows.
bool createBusyDatabase(const QString &file, const BusyOptions &options, QString *error)
{
    QFile::remove(file);
    if (!schema::createDeliveredDatabase(file, QStringLiteral("1"), error))
        return false;
    return fillBusyDatabase(file, options, error);
}

bool fillBusyDatabase(const QString &file, const BusyOptions &o, QString *error)
{
    std::mt19937_64 rng(o.seed);
    const auto uniform = [&rng](double lo, double hi) {
        // Keeps the top 53 bits of the draw and scales them by 2^-53 into [0, 1), giving a result
        // in [lo, hi).
        return lo + (hi - lo) * double(rng() >> 11) * (1.0 / 9007199254740992.0);
    };
    // n decimal digits, leading zeros allowed, so digits(5) can give 00731.
    const auto digits = [&rng](int n) {
        QByteArray s;
        for (int i = 0; i < n; ++i)
            s += char('0' + rng() % 10);
        return s;
    };

    Db db(file);
    // Journal in memory and no syncing speed up the load, but a crash mid-fill can leave the file
    // damaged, so it is then regenerated.
    db.exec("PRAGMA journal_mode=MEMORY");
    db.exec("PRAGMA synchronous=OFF");
    db.exec("PRAGMA cache_size=-1048576"); // 1 GiB: the big tables' pages stay in memory
    db.exec("BEGIN");
    // The program's indexes are made again after the rows: one sort per index instead of
    // millions of inserts at random places of it.
    QStringList indexes;
    // Index statements are collected from the schema so they can be run again at the end.
    for (const QString &s : schema::statements(SqlDialect::sqlite()))
        if (s.startsWith(QLatin1String("create index"), Qt::CaseInsensitive)
            || s.startsWith(QLatin1String("create unique index"), Qt::CaseInsensitive)) {
            indexes << s;
            // The index name is the word after "create index" or "create unique index": "create
            // index ix_a on t(c)" gives "ix_a".
            const QString name = s.section(QLatin1Char(' '), s.startsWith(QLatin1String("create unique"), Qt::CaseInsensitive) ? 3 : 2, -1)
                                     .section(QLatin1Char(' '), 0, 0);
            db.exec(QStringLiteral("drop index if exists %1").arg(name).toUtf8().constData());
        }

    // Customers and their vehicles.
    std::vector<Customer> customers;
    customers.reserve(o.customers);
    sqlite3_stmt *insCustomer = db.prepare(
        "insert into wx_khmcb (khmc, khdh, khdz, cph, cx, cjh, fdjh, gmrq, pyzjh, czy) values (?,?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < o.customers; ++i) {
        Customer c;
        // About one customer in twelve gets a company name instead of a personal one.
        const bool company = rng() % 12 == 0;
        QByteArray name = QByteArray(pick(rng, kSurnames)) + pick(rng, kGiven);
        if (company)
            name = QByteArray(pick(rng, kProvinces)) + "江" + pick(rng, kGiven) + pick(rng, kCompanies);
        // Names repeat in a real register; a number keeps most distinct.
        c.khmc = rng() % 4 == 0 ? name : name + QByteArray::number(i % 97);
        // Eleven digits: 1, then a digit from 3 to 9, then nine random digits.
        c.khdh = "1" + QByteArray::number(3 + int(rng() % 7)) + digits(9);
        c.khdz = QByteArray("杭州市") + pick(rng, kStreets) + QByteArray::number(int(rng() % 500) + 1) + "号";
        // Plate: a province character, a letter from A to H and five digits.
        c.cph = QByteArray(pick(rng, kProvinces)) + char('A' + rng() % 8) + digits(5);
        c.cx = pick(rng, kModels);
        c.cjh = "LSV" + digits(14);
        c.fdjh = "E" + digits(8);
        // The purchase date lies up to 3999 days before the end date.
        db.run(insCustomer, c.khmc, c.khdh, c.khdz, c.cph, c.cx, c.cjh, c.fdjh,
               utf8(o.end.addDays(-int(rng() % 4000)).toString(QStringLiteral("yyyy-MM-dd"))), "", "管理员");
        customers.push_back(std::move(c));
    }

    // The catalogue and its stock.
    std::vector<Item> items;
    items.reserve(o.catalogue);
    sqlite3_stmt *insItem = db.prepare(
        "insert into jf_spmcb (spbh, spmc, xhgg, dw, jhdj, dj, lb, pyzjh) values (?,?,?,?,?,?,?,?)");
    sqlite3_stmt *insStock = db.prepare(
        "insert into jf_kcb (spbh, spmc, xhgg, dw, kcsl, kcje, lb) values (?,?,?,?,?,?,?)");
    for (int i = 0; i < o.catalogue; ++i) {
        Item it;
        // Codes start at P100000, so they are distinct and of equal width for up to 900000 items.
        it.spbh = "P" + QByteArray::number(100000 + i);
        // About one item in ten is a service: no cost price, unit 次, and no stock row.
        const bool service = rng() % 10 == 0;
        it.spmc = service ? QByteArray(pick(rng, kServices)) : QByteArray(pick(rng, kParts));
        it.xhgg = service ? QByteArray() : "型号" + QByteArray::number(int(rng() % 900) + 100);
        it.dw = service ? QByteArray("次") : QByteArray(pick(rng, kUnits));
        it.lb = service ? QByteArray("服务类") : QByteArray("产品类");
        it.jhdj = service ? 0 : cents(uniform(5, 800));
        // Parts sell at 1.2 to 1.8 times cost; services get a flat price from 30 to 500.
        it.dj = service ? cents(uniform(30, 500)) : cents(it.jhdj * uniform(1.2, 1.8));
        db.run(insItem, it.spbh, it.spmc, it.xhgg, it.dw, it.jhdj, it.dj, it.lb, "");
        if (!service) {
            // Stock of 0 to 199, valued at cost.
            const double qty = double(rng() % 200);
            db.run(insStock, it.spbh, it.spmc, it.xhgg, it.dw, qty, cents(qty * it.jhdj), it.lb);
        }
        items.push_back(std::move(it));
    }

    // Order headers first as values: dates spread over the years, lines shared out.
    const int days = std::max(1, int(o.end.toJulianDay() - o.end.addYears(-o.years).toJulianDay()));
    std::vector<Order> orders(std::max(0, o.orders));
    std::vector<int> dayOf(orders.size());
    for (size_t i = 0; i < orders.size(); ++i)
        dayOf[i] = int(rng() % days);
    // Offsets are sorted in falling order, so the first order is the oldest and order numbers rise
    // with the dates.
    std::sort(dayOf.begin(), dayOf.end(), std::greater<int>()); // order numbers follow the dates
    for (size_t i = 0; i < orders.size(); ++i) {
        Order &ord = orders[i];
        const QDate d = o.end.addDays(-dayOf[i]);
        ord.drq = utf8(d.toString(QStringLiteral("yyyy-MM-dd")));
        // WX, then yyMM, then 0 and a digit from 1 to 3, then i+1 in seven digits. Order 0 dated
        // 2022-03-05 with digit 2 gives WX2203020000001. The index suffix keeps numbers distinct.
        ord.djh = "WX" + utf8(d.toString(QStringLiteral("yyMM"))) + "0" + QByteArray::number(1 + int(rng() % 3))
                  + QByteArray::number(int(i) + 1).rightJustified(7, '0');
        ord.customer = int(rng() % customers.size());
    }

    // Parts lines: each order gets its share, a few lines are void.
    sqlite3_stmt *insPart = db.prepare(
        "insert into wx_pjckb (djh, spbh, spmc, xhgg, dw, sl, dj, je, jhdj, lb, zmlb, khmc, khdh, cphm, cx, drq, czy,"
        " sfzf) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // Each line goes to a random order, so orders get uneven line counts and some get none.
    // Without orders, no lines are made.
    for (int n = 0; n < o.partsLines && !orders.empty(); ++n) {
        Order &ord = orders[rng() % orders.size()];
        const Customer &c = customers[ord.customer];
        const Item &it = items[rng() % items.size()];
        // Services are booked once; parts get 1 to 4.
        const double sl = it.lb == "服务类" ? 1 : double(1 + rng() % 4);
        const double je = cents(sl * it.dj);
        // About one line in fifty is void. It is still stored but left out of the order's parts
        // total.
        const bool isVoid = rng() % 50 == 0;
        if (!isVoid)
            ord.pjje += je;
        db.run(insPart, ord.djh, it.spbh, it.spmc, it.xhgg, it.dw, sl, it.dj, je, it.jhdj, it.lb, "", c.khmc, c.khdh,
               c.cph, c.cx, ord.drq, pick(rng, kOperators), isVoid ? "是" : "否");
    }

    // Labour lines with their crew and commission.
    sqlite3_stmt *insLabour = db.prepare(
        "insert into wx_gsmxb (djh, wxmc, bzmc, gsje, ssje, zmlb, tcbl, tcje, khmc, khdh, cphm, cx, drq, czy)"
        " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int n = 0; n < o.labourLines && !orders.empty(); ++n) {
        Order &ord = orders[rng() % orders.size()];
        const Customer &c = customers[ord.customer];
        const double gsje = cents(uniform(20, 600));
        // About one labour line in eight is charged at 90%. The order's labour total adds the
        // charged amount, not the list amount.
        const double ssje = rng() % 8 == 0 ? cents(gsje * 0.9) : gsje;
        // A commission rate of 5, 10, 15 or 20 percent. A charge of 200 at 15 gives 30.
        const double tcbl = double(5 + rng() % 4 * 5);
        ord.gsje += ssje;
        db.run(insLabour, ord.djh, pick(rng, kServices), pick(rng, kCrews), gsje, ssje, "", tcbl,
               cents(ssje * tcbl / 100), c.khmc, c.khdh, c.cph, c.cx, ord.drq, pick(rng, kOperators));
    }

    // Headers, receipts and visits.
    sqlite3_stmt *insOrder = db.prepare(
        "insert into wx_khwxb (djh, drq, khmc, khdh, khdz, cphm, cx, cjh, fdjh, gmrq, xxlc, wxsj, jcsj, wgsj, wxlb,"
        " gsje, pjje, zjez, yhje, zje, fkje, qkje, yjje, bxxm, bzsm, czy, sfhf)"
        " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    sqlite3_stmt *insReceipt = db.prepare(
        "insert into x_hkb (zddh, sddh, qkdh, zy, hkje, djrq, khmc, lxdh, bz, czy) values (?,?,?,?,?,?,?,?,?,?)");
    sqlite3_stmt *insVisit = db.prepare(
        "insert into wx_hfb (wxdh, wxrq, khmc, khdh, drq, hfr, hfnr, khpj, khjy) values (?,?,?,?,?,?,?,?,?)");
    // A probability per order so that the expected number of paid orders is about o.receipts; the
    // count check below caps it at exactly o.receipts.
    const double receiptShare = orders.empty() ? 0 : double(o.receipts) / double(orders.size());
    int receipts = 0;
    for (size_t i = 0; i < orders.size(); ++i) {
        const Order &ord = orders[i];
        const Customer &c = customers[ord.customer];
        const double zjez = cents(ord.pjje + ord.gsje);
        // About one order in ten gets a discount below 50, never more than the order's total.
        const double yhje = rng() % 10 == 0 ? cents(std::min(zjez, double(rng() % 50))) : 0;
        const double zje = cents(zjez - yhje);
        const bool paid = receipts < o.receipts && uniform(0, 1) < receiptShare;
        // About one paid order in five pays half; the rest pay in full. The unpaid remainder goes
        // into qkje.
        const double fkje = paid ? (rng() % 5 == 0 ? cents(zje / 2) : zje) : 0;
        const bool visited = rng() % 3 == 0;
        const QDate d = QDate::fromString(QString::fromUtf8(ord.drq), QStringLiteral("yyyy-MM-dd"));
        // The visit time falls between 08:00 and 16:59 on the order's date; completion is 0 to 2
        // days later at 18:00.
        const QByteArray wxsj = ord.drq + " " + QByteArray::number(8 + int(rng() % 9)).rightJustified(2, '0') + ":"
                                + QByteArray::number(int(rng() % 60)).rightJustified(2, '0') + ":00";
        const QByteArray jcsj = utf8(d.addDays(int(rng() % 3)).toString(QStringLiteral("yyyy-MM-dd"))) + " 18:00:00";
        db.run(insOrder, ord.djh, ord.drq, c.khmc, c.khdh, c.khdz, c.cph, c.cx, c.cjh, c.fdjh, "",
               QByteArray::number(int(rng() % 300000)), wxsj, jcsj, nullptr, pick(rng, kCategories), cents(ord.gsje),
               cents(ord.pjje), zjez, yhje, zje, fkje, cents(zje - fkje), zje, "", "", pick(rng, kOperators),
               visited ? "是" : "否");
        if (paid) {
            ++receipts;
            // Receipt numbers count the paid orders: the seventh is YS0000000007.
            db.run(insReceipt, "YS" + QByteArray::number(receipts).rightJustified(10, '0'), "", ord.djh, "  ", fkje,
                   ord.drq, c.khmc, c.khdh, "应收款", "admin");
        }
        // About one order in three gets a follow-up visit record.
        if (visited)
            db.run(insVisit, ord.djh, ord.drq, c.khmc, c.khdh, ord.drq, "前台小王", "车辆使用正常", "满意", "");
    }

    // Warehouse issues to recipients.
    sqlite3_stmt *insIssue = db.prepare(
        "insert into jf_ckmxb (djh, spbh, spmc, xhgg, dw, sl, dj, je, jhdj, drq, llr, bzsm, czy, sfzf, zdjh)"
        " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int n = 0; n < o.issues; ++n) {
        const Item &it = items[rng() % items.size()];
        const double sl = double(1 + rng() % 5);
        const QByteArray drq = utf8(o.end.addDays(-int(rng() % days)).toString(QStringLiteral("yyyy-MM-dd")));
        db.run(insIssue, "CK" + QByteArray::number(n / 4 + 1).rightJustified(10, '0'), it.spbh, it.spmc, it.xhgg,
               it.dw, sl, it.dj, cents(sl * it.dj), it.jhdj, drq, QByteArray(pick(rng, kSurnames)) + "师傅", "",
               "管理员", rng() % 40 == 0 ? "是" : "否", "");
    }

    // Suppliers and goods-in documents (five lines each) with their payable headers.
    std::vector<std::pair<QByteArray, QByteArray>> suppliers;
    sqlite3_stmt *insSupplier = db.prepare("insert into y_khmcb (khmc, lxr, lxdh, khdz) values (?,?,?,?)");
    for (int i = 0; i < o.suppliers; ++i) {
        // The running number in the name keeps supplier names distinct.
        const QByteArray name = QByteArray(pick(rng, kProvinces)) + "江" + pick(rng, kParts) + "配件" + QByteArray::number(i + 1) + "号商行";
        const QByteArray phone = "0571" + digits(8);
        db.run(insSupplier, name, QByteArray(pick(rng, kSurnames)) + pick(rng, kGiven), phone,
               QByteArray("杭州市") + pick(rng, kStreets) + QByteArray::number(int(rng() % 500) + 1) + "号");
        suppliers.emplace_back(name, phone);
    }
    sqlite3_stmt *insGoodsIn = db.prepare(
        "insert into jf_jhb (djh, spbh, spmc, xhgg, dw, sl, dj, je, xsdj, drq, gysmc, lxdh, czy, sfzf, ckmc, zdjh)"
        " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    sqlite3_stmt *insPayable = db.prepare(
        "insert into y_rkhzb (djh, gysmc, lxdh, drq, zsl, zje, yfkje, wfkje, czy) values (?,?,?,?,?,?,?,?,?)");
    // Five lines per document, rounded up: 12 lines give 3 documents of 5, 5 and 2 lines.
    const int documents = (o.goodsIn + 4) / 5;
    std::vector<int> goodsInDays(std::max(0, documents));
    for (int &d : goodsInDays)
        d = int(rng() % days);
    std::sort(goodsInDays.begin(), goodsInDays.end(), std::greater<int>());
    // Without suppliers, no goods-in documents are written.
    for (int doc = 0, line = 0; doc < documents && !suppliers.empty(); ++doc) {
        const QDate d = o.end.addDays(-goodsInDays[doc]);
        const QByteArray drq = utf8(d.toString(QStringLiteral("yyyy-MM-dd")));
        // JH, then the date as yyMMdd, then the document's position in seven digits. Dates are
        // sorted in falling order above, so numbers rise with the dates.
        const QByteArray djh = "JH" + utf8(d.toString(QStringLiteral("yyMMdd"))) + QByteArray::number(doc + 1).rightJustified(7, '0');
        const auto &supplier = suppliers[rng() % suppliers.size()];
        const bool isVoid = rng() % 60 == 0;
        double zsl = 0, zje = 0;
        for (int n = 0; n < 5 && line < o.goodsIn; ++n, ++line) {
            const Item &it = items[rng() % items.size()];
            const double sl = double(1 + rng() % 20);
            // Valued at cost price, so service items add lines worth 0. The sale price goes to
            // xsdj.
            const double je = cents(sl * it.jhdj);
            zsl += sl;
            zje += je;
            db.run(insGoodsIn, djh, it.spbh, it.spmc, it.xhgg, it.dw, sl, it.jhdj, je, it.dj, drq, supplier.first,
                   supplier.second, pick(rng, kOperators), isVoid ? "是" : "否", "配件仓库", "");
        }
        // About a quarter of documents are left fully unpaid; the rest are paid in full.
        const double paid = rng() % 4 == 0 ? 0 : cents(zje);
        db.run(insPayable, djh, supplier.first, supplier.second, drq, zsl, cents(zje), paid, cents(zje - paid),
               pick(rng, kOperators));
    }

    // Indexes are rebuilt inside the same transaction, one build per index over the finished rows.
    for (const QString &s : indexes)
        db.exec(s.toUtf8().constData());
    db.exec("COMMIT");
    // After an error the COMMIT was skipped, and closing the connection rolls back the open
    // transaction.
    if (!db.error().isEmpty()) {
        *error = db.error();
        return false;
    }
    return true;
}

} // namespace bench
