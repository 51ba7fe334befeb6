// Table definitions of the workshop database and the creation of the delivered database.
#include "schema.h"

#include "../shell/dbware.h"
#include "../shell/password.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
// Column kinds: every iid is an AUTOINCREMENT key (never reused); money and numbers are REAL;
// dates are TEXT "yyyy-MM-dd" (date-times "yyyy-MM-dd HH:mm:ss"); yes/no is INTEGER 0/1.
#define AUTO "iid INTEGER PRIMARY KEY AUTOINCREMENT"

const QStringList kStatements = {
    // Customers, vehicles and visits
    "create table wx_khmcb (" AUTO ", khmc TEXT, khdh TEXT, khdz TEXT, cph TEXT, cx TEXT, cjh TEXT, fdjh TEXT,"
    " gmrq TEXT, pyzjh TEXT, czy TEXT)",
    "create index wx_khmcb_khmc_cph on wx_khmcb (khmc, cph)",
    "create table wx_hfb (" AUTO ", wxdh TEXT, wxrq TEXT, khmc TEXT, khdh TEXT, drq TEXT, hfr TEXT, hfnr TEXT,"
    " khpj TEXT, khjy TEXT)",
    "create table wx_tpb (" AUTO ", cphm TEXT, wjmc TEXT, tp BLOB)",
    "create index wx_tpb_cphm on wx_tpb (cphm)",

    // Repair orders
    "create table wx_khwxb (" AUTO ", djh TEXT, drq TEXT, khmc TEXT, khdh TEXT, khdz TEXT, cphm TEXT, cx TEXT,"
    " cjh TEXT, fdjh TEXT, gmrq TEXT, xxlc TEXT, wxsj TEXT, jcsj TEXT, wgsj TEXT, wxlb TEXT,"
    " gsje REAL DEFAULT 0, pjje REAL DEFAULT 0, zjez REAL DEFAULT 0, yhje REAL DEFAULT 0, zje REAL DEFAULT 0,"
    " fkje REAL DEFAULT 0, qkje REAL DEFAULT 0, yjje REAL DEFAULT 0, bxxm TEXT, bzsm TEXT, czy TEXT,"
    " sfhf TEXT DEFAULT '否', sfxz INTEGER DEFAULT 0)",
    "create unique index wx_khwxb_djh on wx_khwxb (djh)",
    "create table wx_gsmxb (" AUTO ", djh TEXT, wxmc TEXT, bzmc TEXT, gsje REAL DEFAULT 0, ssje REAL DEFAULT 0,"
    " zmlb TEXT, tcbl REAL DEFAULT 0, tcje REAL DEFAULT 0, khmc TEXT, khdh TEXT, cphm TEXT, cx TEXT, drq TEXT, czy TEXT)",
    "create index wx_gsmxb_djh on wx_gsmxb (djh)",
    "create table wx_pjckb (" AUTO ", djh TEXT, spbh TEXT, spmc TEXT, xhgg TEXT, dw TEXT, sl REAL DEFAULT 0,"
    " dj REAL DEFAULT 0, je REAL DEFAULT 0, jhdj REAL DEFAULT 0, lb TEXT, zmlb TEXT, khmc TEXT, khdh TEXT,"
    " cphm TEXT, cx TEXT, drq TEXT, czy TEXT, sfzf TEXT DEFAULT '否')",
    "create index wx_pjckb_djh on wx_pjckb (djh)",
    "create table wx_gsmxbbd (" AUTO ", djh TEXT, wxmc TEXT, bzmc TEXT, gsje REAL, ssje REAL, zmlb TEXT,"
    " tcbl REAL, tcje REAL)",
    "create table wx_pjckbbd (" AUTO ", djh TEXT, spbh TEXT, spmc TEXT, xhgg TEXT, dw TEXT, sl REAL, dj REAL,"
    " je REAL, jhdj REAL, lb TEXT, zmlb TEXT)",
    // print tables of a repair order
    "create table wx_khwxbdy (djh TEXT, khmc TEXT, khdh TEXT, khdz TEXT, wxsj TEXT, jcsj TEXT, cx TEXT, cjh TEXT,"
    " cphm TEXT, fdjh TEXT, gmrq TEXT, xxlc TEXT, wgsj TEXT, czy TEXT, drq TEXT, gsje REAL, pjje REAL, zje REAL,"
    " zjedx TEXT, wxlb TEXT, yhje REAL, zjez REAL, bzsm TEXT, bxxm TEXT, yjje REAL)",
    "create table wx_gsmxbdy (djh TEXT, ixh INTEGER, wxmc TEXT, bzmc TEXT, gsje REAL, ssje REAL, zmlb TEXT)",
    "create table wx_pjckbdy (djh TEXT, ixh INTEGER, spbh TEXT, spmc TEXT, xhgg TEXT, dw TEXT, sl REAL, dj REAL,"
    " je REAL, zmlb TEXT)",
    "create table x_spdyb (djh TEXT, drq TEXT, khmc TEXT, cphm TEXT, bxxm TEXT, yjje REAL, sjje REAL, gls TEXT,"
    " dyrq TEXT, bzsm1 TEXT, bzsm2 TEXT)",
    // lists of the order editor
    "create table wx_wxxmb (" AUTO ", wxmc TEXT, dj REAL DEFAULT 0, pyzjh TEXT)",
    "create table wx_bzmcb (" AUTO ", bzmc TEXT, tcbl REAL DEFAULT 0)",
    "create table wx_zmb (" AUTO ", zmlb TEXT, pyzjh TEXT)",
    "create table wx_lbb (" AUTO ", wxlb TEXT)",
    "create table x_bxxmb (" AUTO ", bxxm TEXT)",
    "create table wx_hzb (" AUTO ", djh TEXT, khmc TEXT, cphm TEXT, drq TEXT, zje REAL, bz TEXT)",

    // Vehicle services
    "create table cl_bxjlb (" AUTO ", Cphm TEXT, Bsdh TEXT, Tbrq TEXT, Bszl TEXT, Bsgsmc TEXT, Tbje REAL DEFAULT 0,"
    " Dqrq TEXT, Jsr TEXT, khmc TEXT, khdh TEXT, bz TEXT, sscd TEXT, czy TEXT)",
    "create table cl_bxdqb (" AUTO ", riid INTEGER, cphm TEXT, Tbrq TEXT, Tbdh TEXT, Bxzl TEXT, bxje REAL DEFAULT 0,"
    " Bxgs TEXT, Dqrq TEXT, Jsr TEXT, bz TEXT, sscd TEXT, Sfcl TEXT DEFAULT '否', cxdqrq TEXT)",
    "create index cl_bxdqb_riid on cl_bxdqb (riid)",
    "create table cl_yjjlb (" AUTO ", Cphm TEXT, Njh TEXT, Njrq TEXT, Njfy REAL DEFAULT 0, Cgsmc TEXT, Jsr TEXT,"
    " Dqrq TEXT, Bz TEXT, sscd TEXT, czy TEXT, khmc TEXT, khdh TEXT)",
    "create table cl_njdqb (" AUTO ", riid INTEGER, cphm TEXT, Njrq TEXT, Xcnjrq TEXT, cxXcnjrq TEXT, Njh TEXT,"
    " njje REAL DEFAULT 0, Cgsmc TEXT, Jsr TEXT, Sfcl TEXT DEFAULT '否', sscd TEXT, bz TEXT)",
    "create index cl_njdqb_riid on cl_njdqb (riid)",
    "create table cl_fzb (" AUTO ", bz TEXT, nr TEXT)",

    // Goods and stock
    "create table jf_spmcb (" AUTO ", spbh TEXT, spmc TEXT, xhgg TEXT, dw TEXT, jhdj REAL DEFAULT 0,"
    " dj REAL DEFAULT 0, lb TEXT, pyzjh TEXT, jf REAL DEFAULT 0, ckmc TEXT DEFAULT '')",
    "create index jf_spmcb_item on jf_spmcb (spbh, spmc, xhgg)",
    "create index jf_spmcb_spmc on jf_spmcb (spmc)",
    "create table jf_kcb (" AUTO ", spbh TEXT, spmc TEXT, xhgg TEXT, dw TEXT, kcsl REAL DEFAULT 0,"
    " kcje REAL DEFAULT 0, lb TEXT, ckmc TEXT DEFAULT '')",
    "create index jf_kcb_item on jf_kcb (spbh, spmc, xhgg)",
    "create table jf_jhb (" AUTO ", djh TEXT, spbh TEXT, spmc TEXT, xhgg TEXT, dw TEXT, sl REAL DEFAULT 0,"
    " dj REAL DEFAULT 0, je REAL DEFAULT 0, xsdj REAL DEFAULT 0, drq TEXT, gysmc TEXT, lxdh TEXT, czy TEXT,"
    " sfzf TEXT DEFAULT '否', ckmc TEXT DEFAULT '', zdjh TEXT)",
    "create index jf_jhb_djh on jf_jhb (djh)",
    "create table jf_jhlsb (" AUTO ", djh TEXT, spbh TEXT, spmc TEXT, xhgg TEXT, dw TEXT, sl REAL, dj REAL,"
    " je REAL, xsdj REAL, drq TEXT, czy TEXT, zdjh TEXT)",
    "create table y_rkhzb (" AUTO ", djh TEXT, gysmc TEXT, lxdh TEXT, drq TEXT, zsl REAL DEFAULT 0,"
    " zje REAL DEFAULT 0, yfkje REAL DEFAULT 0, wfkje REAL DEFAULT 0, czy TEXT, sfxz INTEGER DEFAULT 0)",
    "create index y_rkhzb_djh on y_rkhzb (djh)",
    "create table jf_ckmxb (" AUTO ", djh TEXT, spbh TEXT, spmc TEXT, xhgg TEXT, dw TEXT, sl REAL DEFAULT 0,"
    " dj REAL DEFAULT 0, je REAL DEFAULT 0, jhdj REAL DEFAULT 0, drq TEXT, llr TEXT, bzsm TEXT, czy TEXT,"
    " sfzf TEXT DEFAULT '否', zdjh TEXT)",
    "create index jf_ckmxb_djh on jf_ckmxb (djh)",
    "create table jf_cklsb (" AUTO ", djh TEXT, spbh TEXT, spmc TEXT, xhgg TEXT, dw TEXT, sl REAL, dj REAL,"
    " je REAL, jhdj REAL, drq TEXT, bzsm TEXT, czy TEXT, zdjh TEXT)",
    "create table jf_pdb (" AUTO ", spbh TEXT, spmc TEXT, xhgg TEXT, dw TEXT, kcsl REAL DEFAULT 0,"
    " pdsl REAL DEFAULT 0, yksl REAL DEFAULT 0, drq TEXT, bz TEXT, ckmc TEXT DEFAULT '')",
    "create table jf_ckb (" AUTO ", ckmc TEXT)",
    "create table x_llr (" AUTO ", llr TEXT)",
    "create table tb_khb (djh TEXT, khmc TEXT, zje TEXT, drq TEXT, jsr TEXT, zdjh TEXT, zsl REAL, jedx TEXT,"
    " lxdh TEXT)",
    "create table tb_mxb (djh TEXT, spbh TEXT, spmc TEXT, xhgg TEXT, dw TEXT, sl REAL, dj REAL, je TEXT,"
    " bzsm TEXT, zdjh TEXT)",
    "create table jf_spmcbd (" AUTO ", spmc TEXT, pyzjh TEXT, dj REAL DEFAULT 0, jf REAL DEFAULT 0)",
    "create table jf_dhmxb (" AUTO ", khkh TEXT, khxm TEXT, spmc TEXT, sl REAL DEFAULT 0, jf REAL DEFAULT 0,"
    " drq TEXT, czy TEXT)",

    // Money owed
    "create table x_hkb (zddh TEXT, sddh TEXT, qkdh TEXT, zy TEXT, hkje REAL DEFAULT 0, djrq TEXT, khmc TEXT,"
    " lxdh TEXT, bz TEXT, czy TEXT)",
    "create index x_hkb_zddh on x_hkb (zddh)",
    "create index x_hkb_qkdh on x_hkb (qkdh)",
    "create table y_hkb (zddh TEXT, sgdh TEXT, djh TEXT, zy TEXT, hkje REAL DEFAULT 0, djrq TEXT, khmc TEXT,"
    " lxdh TEXT, bz TEXT, bzsm TEXT, czy TEXT)",
    "create index y_hkb_zddh on y_hkb (zddh)",
    "create index y_hkb_djh on y_hkb (djh)",
    "create table y_khmcb (" AUTO ", khmc TEXT, lxr TEXT, lxdh TEXT, khdz TEXT)",
    "create table x_zyb (" AUTO ", zymc TEXT)",

    // Profit and commission
    "create table x_llb (" AUTO ", khmc TEXT, khdh TEXT, zwxje REAL DEFAULT 0, gsje REAL DEFAULT 0,"
    " gstcje REAL DEFAULT 0, pjxsje REAL DEFAULT 0, pjcbje REAL DEFAULT 0, yhje REAL DEFAULT 0, llje REAL DEFAULT 0)",
    "create table x_llmxb (" AUTO ", drq TEXT, khmc TEXT, zwxje REAL DEFAULT 0, gsje REAL DEFAULT 0,"
    " gstcje REAL DEFAULT 0, pjxsje REAL DEFAULT 0, pjcbje REAL DEFAULT 0, pjllje REAL DEFAULT 0,"
    " yhje REAL DEFAULT 0, llje REAL DEFAULT 0)",
    "create table customer (custno TEXT, company TEXT, addr1 TEXT, phone TEXT, sgdh TEXT, drq TEXT, fkqk TEXT,"
    " jzmc TEXT, jzghf TEXT, jzmc2 TEXT, jzghf2 TEXT, hjzmc TEXT, hjzghf TEXT, hjzmc2 TEXT, hjzghf2 TEXT,"
    " szmc TEXT, szghf TEXT, hszmc TEXT, hszghf TEXT, jsr TEXT)",
    "create table orders (orderno TEXT, CustNo TEXT, sgdh TEXT, EmpNo INTEGER)",
    "create table items (orderno TEXT, spmc TEXT, xhgg TEXT, dw TEXT, sl REAL, dj TEXT, je TEXT, bzsm TEXT,"
    " ixh INTEGER)",

    // Staff and members
    "create table jf_ygb (" AUTO ", ygxm TEXT, pyzjh TEXT, lxdh TEXT, bzsm TEXT)",
    "create table jf_khzlb (" AUTO ", khkh TEXT, khxm TEXT, khxb TEXT, csrq TEXT, khdh TEXT, khsj TEXT,"
    " addr TEXT, bz TEXT)",
    "create table jf_xhgmb (" AUTO ", khkh TEXT, khxm TEXT, rq TEXT, sj TEXT, gmlx TEXT, czlx TEXT,"
    " xhje REAL DEFAULT 0, cbje REAL DEFAULT 0, ylje REAL DEFAULT 0, jf REAL DEFAULT 0, ygxm TEXT, czy TEXT, bzsm TEXT)",

    // Administration. Operator codes compare without regard to case; pd holds a password hash.
    "create table userk (dm TEXT COLLATE NOCASE NOT NULL UNIQUE, loginuser TEXT, pd TEXT, grant1 TEXT,"
    " userid TEXT UNIQUE, yfjejx REAL DEFAULT 1, ckmc TEXT)",
    "create table fcd (ownerename TEXT, ownercname TEXT)",
    "create table scd (ownerename TEXT, funcename TEXT, funccname TEXT)",
    "create table yhqxb (loginuser TEXT COLLATE NOCASE, funcename TEXT, funccname TEXT)",
    "create index yhqxb_loginuser on yhqxb (loginuser)",
    "create table x_csb (sffk TEXT DEFAULT '是')",

    // Search indexes: the order lists filter on date, plate and customer; document numbers are
    // looked up by prefix with LIKE, which ignores case and so needs indexes that ignore it too.
    "create index wx_khwxb_drq on wx_khwxb (drq)",
    "create index wx_khwxb_cphm on wx_khwxb (cphm)",
    "create index wx_khwxb_khmc_nc on wx_khwxb (khmc collate nocase)",
    "create index wx_khwxb_khdh_nc on wx_khwxb (khdh collate nocase)",
    "create index wx_khwxb_djh_nc on wx_khwxb (djh collate nocase)",
    "create index jf_jhb_djh_nc on jf_jhb (djh collate nocase)",
    "create index jf_ckmxb_djh_nc on jf_ckmxb (djh collate nocase)",
    "create index y_rkhzb_djh_nc on y_rkhzb (djh collate nocase)",
    "create index x_hkb_zddh_nc on x_hkb (zddh collate nocase)",
    "create index y_hkb_zddh_nc on y_hkb (zddh collate nocase)",
    // The visits of an order: saving a stored order again, deleting it, its visit dialog.
    "create index wx_hfb_wxdh on wx_hfb (wxdh)",
};
#undef AUTO

const QList<schema::MenuGroup> kGroups = {
    {"m_jcsjgl", "基础数据管理"}, {"m_rccl", "日常管理"},   {"m_sjtj", "数据查询管理"},
    {"m_czygl", "操作员管理"},    {"m_xtwh", "系统维护"},   {"About", "在线帮助"},
};

const QList<schema::MenuEntry> kEntries = {
    {"m_jcsjgl", "s_khzlgl", "客户资料管理"},
    {"m_jcsjgl", "N23", "供应商资料管理"},
    {"m_jcsjgl", "s_qtsz", "仓库/帐目类型设置/打印设置"},
    {"m_jcsjgl", "N2", "导入客户资料"},
    {"m_jcsjgl", "N18", "商品配件/维修项目信息设置"},
    {"m_rccl", "s_rccl", "维修管理"},
    {"m_rccl", "N13", "商品/配件入库管理"},
    {"m_rccl", "N30", "仓库出库管理"},
    {"m_rccl", "N17", "仓库盘点管理"},
    {"m_rccl", "N21", "应收款管理(维修收款)"},
    {"m_rccl", "N24", "应付款管理(进货付款)"},
    {"m_rccl", "N25", "车辆保险管理"},
    {"m_rccl", "N26", "车辆年检管理"},
    {"m_sjtj", "s_xhmxcx", "维修查询"},
    {"m_sjtj", "s_sjtj", "承诺交车时间查询"},
    {"m_sjtj", "N15", "配件出库查询统计(配件维修直接出库)"},
    {"m_sjtj", "N16", "商品/配件库存查询"},
    {"m_sjtj", "N111", "按车号查询维修项目"},
    {"m_sjtj", "N14", "利润查询"},
    {"m_sjtj", "N28", "到期查询"},
    {"m_sjtj", "N31", "回访查询"},
    {"m_czygl", "s_xzczy", "编辑操作员"},
    {"m_czygl", "s_czysqgl", "操作员授权管理"},
    {"m_xtwh", "s_sjbf", "数据备份和恢复"},
    {"m_xtwh", "s_csh", "系统初始化"},
    {"About", "N9", "软件操作帮助"},
    {"About", "N4", "在线帮助"},
    {"About", "n22", "退出"},
};

void run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text() + QStringLiteral("\n") + sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw DbError(q.lastError().text() + QStringLiteral("\n") + sql);
}
} // namespace

namespace schema {

const QStringList &statements()
{
    return kStatements;
}

QStringList tableNames()
{
    QStringList names;
    for (const QString &s : kStatements)
        if (s.startsWith(QLatin1String("create table ")))
            names << s.mid(13, s.indexOf(QLatin1Char(' '), 13) - 13);
    return names;
}

const QList<MenuGroup> &menuGroups()
{
    return kGroups;
}

const QList<MenuEntry> &menuEntries()
{
    return kEntries;
}

namespace {
// One object of the program's schema, as SQLite keeps it.
struct SchemaObject {
    QString type;        // table, index
    QString sql;         // the CREATE statement SQLite stored
    QStringList columns; // of a table, lower case
};

// Every object the program's own statements create (name in lower case -> object), read back
// from a database they built in memory: the one list the schema is checked against.
const QHash<QString, SchemaObject> &expectedObjects()
{
    static const QHash<QString, SchemaObject> objects = [] {
        QHash<QString, SchemaObject> out;
        const QString name = QStringLiteral("schema-expected");
        {
            QSqlDatabase mem = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            mem.setDatabaseName(QStringLiteral(":memory:"));
            if (mem.open()) {
                create(mem);
                QSqlQuery q(mem);
                q.exec(QStringLiteral("select type, name, sql from sqlite_master where sql is not null"));
                while (q.next())
                    out.insert(q.value(1).toString().toLower(), {q.value(0).toString(), q.value(2).toString(), {}});
                q.finish();
                for (const QString &t : tableNames()) {
                    q.exec(QStringLiteral("pragma table_info(%1)").arg(t));
                    QStringList cols;
                    while (q.next())
                        cols << q.value(1).toString().toLower();
                    q.finish();
                    out[t.toLower()].columns = cols;
                }
                mem.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return out;
    }();
    return objects;
}

QString kindName(const QString &type)
{
    if (type == QLatin1String("table"))
        return QStringLiteral("表");
    if (type == QLatin1String("index"))
        return QStringLiteral("索引");
    if (type == QLatin1String("view"))
        return QStringLiteral("视图");
    if (type == QLatin1String("trigger"))
        return QStringLiteral("触发器");
    return QStringLiteral("对象");
}

// SQLite's own objects: the sequence and statistics tables, and the indexes of our tables'
// UNIQUE constraints. Anything else named sqlite_... is not SQLite's.
bool isSqlitesOwn(const QString &type, const QString &name, const QString &table, const QVariant &sql)
{
    static const QRegularExpression tables(QStringLiteral("^sqlite_(sequence|stat[1-4])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (type == QLatin1String("table"))
        return tables.match(name).hasMatch();
    if (type == QLatin1String("index") && sql.isNull())
        return name.startsWith(QStringLiteral("sqlite_autoindex_%1_").arg(table), Qt::CaseInsensitive)
            && tableNames().contains(table, Qt::CaseInsensitive);
    return false;
}
} // namespace

bool verify(QSqlDatabase db, const QString &file, QString *why)
{
    const auto fail = [&](const QString &reason, const QString &detail = {}) {
        if (why)
            *why = detail.trimmed().isEmpty() ? reason : reason + QStringLiteral("\n详细信息：") + detail.trimmed();
        return false;
    };
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("pragma page_size")) || !q.next())
        return fail(QStringLiteral("文件不是数据库文件，或已损坏"), q.lastError().text());
    const qint64 pageSize = q.value(0).toLongLong();
    q.finish();
    if (!q.exec(QStringLiteral("pragma page_count")) || !q.next())
        return fail(QStringLiteral("文件不是数据库文件，或已损坏"), q.lastError().text());
    const qint64 pages = q.value(0).toLongLong();
    q.finish();
    const qint64 size = QFileInfo(file).size();
    if (pageSize <= 0 || size != pageSize * pages)
        return fail(QStringLiteral("数据库文件不完整（文件长度与数据页数不符）"),
                    QStringLiteral("%1 bytes, %2 pages of %3").arg(size).arg(pages).arg(pageSize));

    struct Found {
        QString type, name, table;
        QVariant sql;
    };
    QList<Found> found;
    QHash<QString, QString> have; // table, lower -> as stored
    if (!q.exec(QStringLiteral("select type, name, tbl_name, sql from sqlite_master")))
        return fail(QStringLiteral("文件不是数据库文件，或已损坏"), q.lastError().text());
    while (q.next()) {
        found.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3)});
        if (found.last().type == QLatin1String("table"))
            have.insert(found.last().name.toLower(), found.last().name);
    }
    q.finish();
    const QHash<QString, SchemaObject> &expected = expectedObjects();
    for (const QString &t : tableNames()) {
        const QString key = t.toLower();
        if (!have.contains(key))
            return fail(QStringLiteral("不是本程序的数据库：缺少表 %1").arg(t));
        QStringList cols;
        if (!q.exec(QStringLiteral("pragma table_info(\"%1\")").arg(have.value(key))))
            return fail(QStringLiteral("数据库文件已损坏"), q.lastError().text());
        while (q.next())
            cols << q.value(1).toString().toLower();
        q.finish();
        for (const QString &c : expected.value(key).columns)
            if (!cols.contains(c))
                return fail(QStringLiteral("不是本程序的数据库：表 %1 缺少列 %2").arg(t, c));
    }
    // Exactly the program's objects and SQLite's own: a trigger, view, index or table of
    // anyone else's would act on every later write or read. An index the program adds when it
    // opens an older database may be missing.
    for (const Found &f : found) {
        if (isSqlitesOwn(f.type, f.name, f.table, f.sql))
            continue;
        const auto ours = expected.constFind(f.name.toLower());
        if (ours == expected.constEnd() || ours->type != f.type)
            return fail(QStringLiteral("不是本程序的数据库：含有本程序之外的%1 %2").arg(kindName(f.type), f.name));
        if (f.sql.toString().simplified() != ours->sql.simplified())
            return fail(QStringLiteral("不是本程序的数据库：%1 %2 的定义与本程序不同").arg(kindName(f.type), f.name),
                        f.sql.toString());
    }
    if (!q.exec(QStringLiteral("pragma integrity_check")))
        return fail(QStringLiteral("数据库文件已损坏"), q.lastError().text());
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    q.finish();
    if (problems != QStringList{QStringLiteral("ok")})
        return fail(QStringLiteral("数据库文件已损坏（完整性检查未通过）"), problems.mid(0, 3).join(QLatin1Char('\n')));
    return true;
}

void upgrade(QSqlDatabase db)
{
    for (QString s : kStatements) {
        if (s.startsWith(QLatin1String("create index ")))
            s.replace(0, 13, QStringLiteral("create index if not exists "));
        else if (s.startsWith(QLatin1String("create unique index ")))
            s.replace(0, 20, QStringLiteral("create unique index if not exists "));
        else
            continue;
        run(db, s);
    }
}

void create(QSqlDatabase db)
{
    for (const QString &s : kStatements)
        run(db, s);
}

void seed(QSqlDatabase db, const QString &adminPassword)
{
    run(db, QStringLiteral("insert into userk (dm, loginuser, pd, userid, yfjejx, ckmc) values (?, ?, ?, ?, 1, ?)"),
        {QStringLiteral("admin"), QStringLiteral("管理员"), password::hash(adminPassword), QStringLiteral("01"),
         QStringLiteral("配件仓库")});
    for (const MenuGroup &g : kGroups)
        run(db, QStringLiteral("insert into fcd (ownerename, ownercname) values (?, ?)"),
            {QString::fromUtf8(g.name), QString::fromUtf8(g.caption)});
    for (const MenuEntry &e : kEntries)
        run(db, QStringLiteral("insert into scd (ownerename, funcename, funccname) values (?, ?, ?)"),
            {QString::fromUtf8(e.group), QString::fromUtf8(e.name), QString::fromUtf8(e.caption)});
    run(db, QStringLiteral("insert into x_csb (sffk) values ('是')"));

    const auto list = [&](const QString &table, const QString &column, const QStringList &values) {
        for (const QString &v : values)
            run(db, QStringLiteral("insert into %1 (%2) values (?)").arg(table, column), {v});
    };
    list(QStringLiteral("jf_ckb"), QStringLiteral("ckmc"), {QStringLiteral("主仓库"), QStringLiteral("配件仓库")});
    list(QStringLiteral("wx_lbb"), QStringLiteral("wxlb"),
         {QStringLiteral("保养"), QStringLiteral("小修"), QStringLiteral("大修"), QStringLiteral("钣金喷漆"),
          QStringLiteral("事故车维修"), QStringLiteral("美容装潢"), QStringLiteral("保险理赔")});
    list(QStringLiteral("x_llr"), QStringLiteral("llr"), {QStringLiteral("机修组"), QStringLiteral("钣喷组")});
    for (const auto &t : QList<QPair<QString, double>>{{QStringLiteral("机修组"), 15}, {QStringLiteral("钣喷组"), 20}, {QStringLiteral("电工组"), 15}})
        run(db, QStringLiteral("insert into wx_bzmcb (bzmc, tcbl) values (?, ?)"), {t.first, t.second});
    const auto fz = [&](const QString &kind, const QStringList &values) {
        for (const QString &v : values)
            run(db, QStringLiteral("insert into cl_fzb (bz, nr) values (?, ?)"), {kind, v});
    };
    fz(QStringLiteral("保险种类"),
       {QStringLiteral("交强险"), QStringLiteral("车辆损失险"), QStringLiteral("第三者责任险"), QStringLiteral("车上人员责任险"),
        QStringLiteral("全车盗抢险"), QStringLiteral("玻璃单独破碎险"), QStringLiteral("不计免赔险")});
    fz(QStringLiteral("保险公司"),
       {QStringLiteral("中国人民财产保险"), QStringLiteral("中国平安财产保险"), QStringLiteral("中国太平洋财产保险"),
        QStringLiteral("中华联合财产保险"), QStringLiteral("中国大地财产保险")});
    fz(QStringLiteral("车管所"), {QStringLiteral("市车辆管理所"), QStringLiteral("区车辆管理所"), QStringLiteral("县车辆管理所")});
    list(QStringLiteral("x_zyb"), QStringLiteral("zymc"),
         {QStringLiteral("维修收款"), QStringLiteral("进货付款"), QStringLiteral("现金"), QStringLiteral("转账")});
}

bool createDeliveredDatabase(const QString &file, const QString &adminPassword, QString *error)
{
    if (QFileInfo::exists(file)) {
        if (error)
            *error = QStringLiteral("数据库文件已存在，不覆盖：%1").arg(file);
        return false;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Build beside the final name and move into place only when complete.
    const QString tmp = file + QStringLiteral(".new");
    QFile::remove(tmp);
    const QString conn = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(tmp);
        if (!db.open()) {
            ok = false;
            if (error)
                *error = db.lastError().text();
        } else {
            try {
                db.transaction();
                create(db);
                seed(db, adminPassword);
                if (!db.commit())
                    throw DbError(db.lastError().text());
            } catch (const DbError &e) {
                db.rollback();
                ok = false;
                if (error)
                    *error = e.message();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    if (ok && !QFile::rename(tmp, file)) {
        ok = false;
        if (error)
            *error = QStringLiteral("无法写入数据库文件：%1").arg(file);
    }
    if (!ok)
        QFile::remove(tmp);
    return ok;
}

} // namespace schema
