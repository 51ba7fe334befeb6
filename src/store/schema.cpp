// Table definitions of the workshop database and the creation of the delivered database.
#include "schema.h"

#include "../shell/dbware.h"
#include "../shell/odometer.h"
#include "../shell/password.h"
#include "../shell/sqldialect.h"

#include <QDebug>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
// Every table of the database, described once; each engine's dialect renders the same
// description (sqldialect.h): an iid key numbered by the database and never reused, money,
// prices and quantities each of their own kind, dates as text "yyyy-MM-dd" (date-times
// "yyyy-MM-dd HH:mm:ss"), yes/no as an integer 0/1 or the texts "是"/"否".
using enum ColumnKind;
enum Key { NoKey, WithKey };
enum IndexKind {
    Plain,
    Unique,
    // Serves searches that ignore case: document numbers are looked up by prefix with LIKE,
    // and customers by name and telephone.
    NoCase,
};

struct Column {
    const char *name;
    ColumnKind kind;
    const char *constraint = ""; // e.g. "DEFAULT 0", "NOT NULL UNIQUE"
};

struct Index {
    const char *name;
    const char *columns; // "khmc, cph"; a NoCase index has one column
    IndexKind kind = Plain;
};

// Whose rows a table holds. A session table's rows belong to the data session that wrote them:
// the editors' scratch lines and the print and result tables each session empties and fills
// for itself. Every connection makes its own temporary table of the same name and columns at
// connect; it hides the shared table for every unqualified name on that connection (SQLite
// looks in temp first, PostgreSQL in pg_temp), so two workstations never see or empty each
// other's rows, and a session's rows go with its connection. The shared table stays as the
// schema has always had it.
enum Scope { Shared, PerSession };

struct Table {
    const char *name;
    Key key;
    QList<Column> columns;
    QList<Index> indexes = {};
    Scope scope = Shared;
};

const QList<Table> kTables = {
    // Customers, vehicles and visits
    {"wx_khmcb", WithKey,
     {{"khmc", Text}, {"khdh", Text}, {"khdz", Text}, {"cph", Text}, {"cx", Text}, {"cjh", Text}, {"fdjh", Text}, {"gmrq", Text}, {"pyzjh", Text}, {"czy", Text}},
     {{"wx_khmcb_khmc_cph", "khmc, cph"}}},
    {"wx_hfb", WithKey,
     {{"wxdh", Text}, {"wxrq", Text}, {"khmc", Text}, {"khdh", Text}, {"drq", Text}, {"hfr", Text}, {"hfnr", Text}, {"khpj", Text}, {"khjy", Text}},
     // an order's visits; the visits list by date
     {{"wx_hfb_wxdh", "wxdh"}, {"wx_hfb_drq", "drq"}}},
    {"wx_tpb", WithKey,
     {{"cphm", Text}, {"wjmc", Text}, {"tp", Blob}},
     {{"wx_tpb_cphm", "cphm"}}},
    // Repair orders
    {"wx_khwxb", WithKey,
     {{"djh", Text}, {"drq", Text}, {"khmc", Text}, {"khdh", Text}, {"khdz", Text}, {"cphm", Text}, {"cx", Text}, {"cjh", Text}, {"fdjh", Text}, {"gmrq", Text}, {"xxlc", Text}, {"wxsj", Text}, {"jcsj", Text}, {"wgsj", Text}, {"wxlb", Text}, {"gsje", Money, "DEFAULT 0"}, {"pjje", Money, "DEFAULT 0"}, {"zjez", Money, "DEFAULT 0"}, {"yhje", Money, "DEFAULT 0"}, {"zje", Money, "DEFAULT 0"}, {"fkje", Money, "DEFAULT 0"}, {"qkje", Money, "DEFAULT 0"}, {"yjje", Money, "DEFAULT 0"}, {"bxxm", Text}, {"bzsm", Text}, {"czy", Text}, {"sfhf", Text, "DEFAULT '否'"}, {"sfxz", Integer, "DEFAULT 0"},
      // the save that wrote the order: a counter, the operator, the time and the computer
      {"bbh", Integer, "DEFAULT 0"}, {"xgczy", Text}, {"xgsj", Text}, {"xgdn", Text}},
     {{"wx_khwxb_djh", "djh", Unique}, {"wx_khwxb_drq", "drq"}, {"wx_khwxb_cphm", "cphm"}, {"wx_khwxb_khmc_nc", "khmc", NoCase}, {"wx_khwxb_khdh_nc", "khdh", NoCase}, {"wx_khwxb_djh_nc", "djh", NoCase},
      // the overview: the orders still owing with their day and customer, read from the index alone
      {"wx_khwxb_owed", "qkje, drq, khmc"}}},
    {"wx_gsmxb", WithKey,
     {{"djh", Text}, {"wxmc", Text}, {"bzmc", Text}, {"gsje", Money, "DEFAULT 0"}, {"ssje", Money, "DEFAULT 0"}, {"zmlb", Text}, {"tcbl", Number, "DEFAULT 0"}, {"tcje", Money, "DEFAULT 0"}, {"khmc", Text}, {"khdh", Text}, {"cphm", Text}, {"cx", Text}, {"drq", Text}, {"czy", Text}},
     {{"wx_gsmxb_djh", "djh"}, {"wx_gsmxb_drq", "drq"}}},
    {"wx_pjckb", WithKey,
     {{"djh", Text}, {"spbh", Text}, {"spmc", Text}, {"xhgg", Text}, {"dw", Text}, {"sl", Quantity, "DEFAULT 0"}, {"dj", Price, "DEFAULT 0"}, {"je", Money, "DEFAULT 0"}, {"jhdj", Price, "DEFAULT 0"}, {"lb", Text}, {"zmlb", Text}, {"khmc", Text}, {"khdh", Text}, {"cphm", Text}, {"cx", Text}, {"drq", Text}, {"czy", Text}, {"sfzf", Text, "DEFAULT '否'"}},
     // the overview: a month's lines by date; an item's lines by date (when it last went out)
     {{"wx_pjckb_djh", "djh"}, {"wx_pjckb_drq", "drq"}, {"wx_pjckb_item_drq", "spbh, spmc, xhgg, drq"}}},
    {"wx_gsmxbbd", WithKey,
     {{"djh", Text}, {"wxmc", Text}, {"bzmc", Text}, {"gsje", Money}, {"ssje", Money}, {"zmlb", Text}, {"tcbl", Number}, {"tcje", Money}}, {}, PerSession},
    {"wx_pjckbbd", WithKey,
     {{"djh", Text}, {"spbh", Text}, {"spmc", Text}, {"xhgg", Text}, {"dw", Text}, {"sl", Quantity}, {"dj", Price}, {"je", Money}, {"jhdj", Price}, {"lb", Text}, {"zmlb", Text}}, {}, PerSession},
    // print tables of a repair order
    {"wx_khwxbdy", NoKey,
     {{"djh", Text}, {"khmc", Text}, {"khdh", Text}, {"khdz", Text}, {"wxsj", Text}, {"jcsj", Text}, {"cx", Text}, {"cjh", Text}, {"cphm", Text}, {"fdjh", Text}, {"gmrq", Text}, {"xxlc", Text}, {"wgsj", Text}, {"czy", Text}, {"drq", Text}, {"gsje", Money}, {"pjje", Money}, {"zje", Money}, {"zjedx", Text}, {"wxlb", Text}, {"yhje", Money}, {"zjez", Money}, {"bzsm", Text}, {"bxxm", Text}, {"yjje", Money}}, {}, PerSession},
    {"wx_gsmxbdy", NoKey,
     {{"djh", Text}, {"ixh", Integer}, {"wxmc", Text}, {"bzmc", Text}, {"gsje", Money}, {"ssje", Money}, {"zmlb", Text}}, {}, PerSession},
    {"wx_pjckbdy", NoKey,
     {{"djh", Text}, {"ixh", Integer}, {"spbh", Text}, {"spmc", Text}, {"xhgg", Text}, {"dw", Text}, {"sl", Quantity}, {"dj", Price}, {"je", Money}, {"zmlb", Text}}, {}, PerSession},
    {"x_spdyb", NoKey,
     {{"djh", Text}, {"drq", Text}, {"khmc", Text}, {"cphm", Text}, {"bxxm", Text}, {"yjje", Money}, {"sjje", Money}, {"gls", Text}, {"dyrq", Text}, {"bzsm1", Text}, {"bzsm2", Text}}, {}, PerSession},
    // lists of the order editor
    {"wx_wxxmb", WithKey,
     {{"wxmc", Text}, {"dj", Price, "DEFAULT 0"}, {"pyzjh", Text}}},
    {"wx_bzmcb", WithKey,
     {{"bzmc", Text}, {"tcbl", Number, "DEFAULT 0"}}},
    {"wx_zmb", WithKey,
     {{"zmlb", Text}, {"pyzjh", Text}}},
    {"wx_lbb", WithKey,
     {{"wxlb", Text}}},
    {"x_bxxmb", WithKey,
     {{"bxxm", Text}}},
    {"wx_hzb", WithKey,
     {{"djh", Text}, {"khmc", Text}, {"cphm", Text}, {"drq", Text}, {"zje", Money}, {"bz", Text}}},
    // Vehicle services
    {"cl_bxjlb", WithKey,
     {{"Cphm", Text}, {"Bsdh", Text}, {"Tbrq", Text}, {"Bszl", Text}, {"Bsgsmc", Text}, {"Tbje", Money, "DEFAULT 0"}, {"Dqrq", Text}, {"Jsr", Text}, {"khmc", Text}, {"khdh", Text}, {"bz", Text}, {"sscd", Text}, {"czy", Text}}},
    {"cl_bxdqb", WithKey,
     {{"riid", Integer}, {"cphm", Text}, {"Tbrq", Text}, {"Tbdh", Text}, {"Bxzl", Text}, {"bxje", Money, "DEFAULT 0"}, {"Bxgs", Text}, {"Dqrq", Text}, {"Jsr", Text}, {"bz", Text}, {"sscd", Text}, {"Sfcl", Text, "DEFAULT '否'"}, {"cxdqrq", Text}},
     {{"cl_bxdqb_riid", "riid"}}},
    {"cl_yjjlb", WithKey,
     {{"Cphm", Text}, {"Njh", Text}, {"Njrq", Text}, {"Njfy", Money, "DEFAULT 0"}, {"Cgsmc", Text}, {"Jsr", Text}, {"Dqrq", Text}, {"Bz", Text}, {"sscd", Text}, {"czy", Text}, {"khmc", Text}, {"khdh", Text}}},
    {"cl_njdqb", WithKey,
     {{"riid", Integer}, {"cphm", Text}, {"Njrq", Text}, {"Xcnjrq", Text}, {"cxXcnjrq", Text}, {"Njh", Text}, {"njje", Money, "DEFAULT 0"}, {"Cgsmc", Text}, {"Jsr", Text}, {"Sfcl", Text, "DEFAULT '否'"}, {"sscd", Text}, {"bz", Text}},
     {{"cl_njdqb_riid", "riid"}}},
    {"cl_fzb", WithKey,
     {{"bz", Text}, {"nr", Text}}},
    // Service reminders: the plans (a service due every jglc km or jgys months, reminded tqlc km
    // or tqts days early), the labour items and parts whose lines trigger a plan, the due row of
    // each vehicle and plan (kept by the order's save), and their parameters (one row).
    {"wx_byxmb", WithKey,
     {{"xmmc", Text, "NOT NULL UNIQUE"}, {"jglc", Integer, "DEFAULT 0"}, {"jgys", Integer, "DEFAULT 0"}, {"tqlc", Integer, "DEFAULT 0"}, {"tqts", Integer, "DEFAULT 0"}, {"bz", Text}}},
    {"wx_bycfb", WithKey,
     {{"xmmc", Text}, {"lb", Text}, {"mc", Text}},
     {{"wx_bycfb_mc", "mc"}}},
    {"wx_bydqb", WithKey,
     {{"cphm", Text}, {"xmmc", Text}, {"khmc", Text}, {"khdh", Text}, {"cx", Text}, {"scdh", Text}, {"scrq", Text}, {"sclc", Integer}, {"rjlc", Number}, {"zjrq", Text}, {"zjlc", Integer}, {"dqrq", Text}, {"dqlc", Integer}, {"txrq", Text}, {"sfcl", Text, "DEFAULT '否'"}, {"dxrq", Text}},
     {{"wx_bydqb_cphm", "cphm"}, {"wx_bydqb_txrq", "txrq"}}},
    {"wx_bycsb", NoKey,
     {{"mrrjlc", Integer, "DEFAULT 30"}, {"dxmb", Text}, {"cxjs", Text, "DEFAULT '否'"}}},
    // Goods and stock
    {"jf_spmcb", WithKey,
     {{"spbh", Text}, {"spmc", Text}, {"xhgg", Text}, {"dw", Text}, {"jhdj", Price, "DEFAULT 0"}, {"dj", Price, "DEFAULT 0"}, {"lb", Text}, {"pyzjh", Text}, {"jf", Quantity, "DEFAULT 0"}, {"ckmc", Text, "DEFAULT ''"}},
     {{"jf_spmcb_item", "spbh, spmc, xhgg"}, {"jf_spmcb_spmc", "spmc"}}},
    {"jf_kcb", WithKey,
     {{"spbh", Text}, {"spmc", Text}, {"xhgg", Text}, {"dw", Text}, {"kcsl", Quantity, "DEFAULT 0"}, {"kcje", Money, "DEFAULT 0"}, {"lb", Text}, {"ckmc", Text, "DEFAULT ''"}},
     {{"jf_kcb_item", "spbh, spmc, xhgg"}}},
    {"jf_jhb", WithKey,
     {{"djh", Text}, {"spbh", Text}, {"spmc", Text}, {"xhgg", Text}, {"dw", Text}, {"sl", Quantity, "DEFAULT 0"}, {"dj", Price, "DEFAULT 0"}, {"je", Money, "DEFAULT 0"}, {"xsdj", Price, "DEFAULT 0"}, {"drq", Text}, {"gysmc", Text}, {"lxdh", Text}, {"czy", Text}, {"sfzf", Text, "DEFAULT '否'"}, {"ckmc", Text, "DEFAULT ''"}, {"zdjh", Text}},
     // the goods-in list: by name (its order), by date (its default days)
     {{"jf_jhb_djh", "djh"}, {"jf_jhb_djh_nc", "djh", NoCase}, {"jf_jhb_spmc", "spmc"}, {"jf_jhb_drq", "drq"}}},
    {"jf_jhlsb", WithKey,
     {{"djh", Text}, {"spbh", Text}, {"spmc", Text}, {"xhgg", Text}, {"dw", Text}, {"sl", Quantity}, {"dj", Price}, {"je", Money}, {"xsdj", Price}, {"drq", Text}, {"czy", Text}, {"zdjh", Text}}, {}, PerSession},
    {"y_rkhzb", WithKey,
     {{"djh", Text}, {"gysmc", Text}, {"lxdh", Text}, {"drq", Text}, {"zsl", Quantity, "DEFAULT 0"}, {"zje", Money, "DEFAULT 0"}, {"yfkje", Money, "DEFAULT 0"}, {"wfkje", Money, "DEFAULT 0"}, {"czy", Text}, {"sfxz", Integer, "DEFAULT 0"}},
     {{"y_rkhzb_djh", "djh"}, {"y_rkhzb_djh_nc", "djh", NoCase}, {"y_rkhzb_djh_u", "djh", Unique}}},
    {"jf_ckmxb", WithKey,
     {{"djh", Text}, {"spbh", Text}, {"spmc", Text}, {"xhgg", Text}, {"dw", Text}, {"sl", Quantity, "DEFAULT 0"}, {"dj", Price, "DEFAULT 0"}, {"je", Money, "DEFAULT 0"}, {"jhdj", Price, "DEFAULT 0"}, {"drq", Text}, {"llr", Text}, {"bzsm", Text}, {"czy", Text}, {"sfzf", Text, "DEFAULT '否'"}, {"zdjh", Text}},
     {{"jf_ckmxb_djh", "djh"}, {"jf_ckmxb_djh_nc", "djh", NoCase}, {"jf_ckmxb_item_drq", "spbh, spmc, xhgg, drq"}, {"jf_ckmxb_drq", "drq"}}},
    {"jf_cklsb", WithKey,
     {{"djh", Text}, {"spbh", Text}, {"spmc", Text}, {"xhgg", Text}, {"dw", Text}, {"sl", Quantity}, {"dj", Price}, {"je", Money}, {"jhdj", Price}, {"drq", Text}, {"bzsm", Text}, {"czy", Text}, {"zdjh", Text}}, {}, PerSession},
    {"jf_pdb", WithKey,
     {{"spbh", Text}, {"spmc", Text}, {"xhgg", Text}, {"dw", Text}, {"kcsl", Quantity, "DEFAULT 0"}, {"pdsl", Quantity, "DEFAULT 0"}, {"yksl", Quantity, "DEFAULT 0"}, {"drq", Text}, {"bz", Text}, {"ckmc", Text, "DEFAULT ''"}}},
    {"jf_ckb", WithKey,
     {{"ckmc", Text}}},
    {"x_llr", WithKey,
     {{"llr", Text}}},
    {"tb_khb", NoKey,
     {{"djh", Text}, {"khmc", Text}, {"zje", Text}, {"drq", Text}, {"jsr", Text}, {"zdjh", Text}, {"zsl", Quantity}, {"jedx", Text}, {"lxdh", Text}}, {}, PerSession},
    {"tb_mxb", NoKey,
     {{"djh", Text}, {"spbh", Text}, {"spmc", Text}, {"xhgg", Text}, {"dw", Text}, {"sl", Quantity}, {"dj", Price}, {"je", Text}, {"bzsm", Text}, {"zdjh", Text}}, {}, PerSession},
    {"jf_spmcbd", WithKey,
     {{"spmc", Text}, {"pyzjh", Text}, {"dj", Price, "DEFAULT 0"}, {"jf", Quantity, "DEFAULT 0"}}},
    {"jf_dhmxb", WithKey,
     {{"khkh", Text}, {"khxm", Text}, {"spmc", Text}, {"sl", Quantity, "DEFAULT 0"}, {"jf", Quantity, "DEFAULT 0"}, {"drq", Text}, {"czy", Text}}},
    // Money owed
    {"x_hkb", NoKey,
     {{"zddh", Text}, {"sddh", Text}, {"qkdh", Text}, {"zy", Text}, {"hkje", Money, "DEFAULT 0"}, {"djrq", Text}, {"khmc", Text}, {"lxdh", Text}, {"bz", Text}, {"czy", Text}},
     {{"x_hkb_zddh", "zddh"}, {"x_hkb_qkdh", "qkdh"}, {"x_hkb_zddh_nc", "zddh", NoCase}, {"x_hkb_zddh_u", "zddh", Unique}}},
    {"y_hkb", NoKey,
     {{"zddh", Text}, {"sgdh", Text}, {"djh", Text}, {"zy", Text}, {"hkje", Money, "DEFAULT 0"}, {"djrq", Text}, {"khmc", Text}, {"lxdh", Text}, {"bz", Text}, {"bzsm", Text}, {"czy", Text}},
     {{"y_hkb_zddh", "zddh"}, {"y_hkb_djh", "djh"}, {"y_hkb_zddh_nc", "zddh", NoCase}, {"y_hkb_zddh_u", "zddh", Unique}}},
    {"y_khmcb", WithKey,
     {{"khmc", Text}, {"lxr", Text}, {"lxdh", Text}, {"khdz", Text}}},
    {"x_zyb", WithKey,
     {{"zymc", Text}}},
    // Profit and commission
    {"x_llb", WithKey,
     {{"khmc", Text}, {"khdh", Text}, {"zwxje", Money, "DEFAULT 0"}, {"gsje", Money, "DEFAULT 0"}, {"gstcje", Money, "DEFAULT 0"}, {"pjxsje", Money, "DEFAULT 0"}, {"pjcbje", Money, "DEFAULT 0"}, {"yhje", Money, "DEFAULT 0"}, {"llje", Money, "DEFAULT 0"}}, {}, PerSession},
    {"x_llmxb", WithKey,
     {{"drq", Text}, {"khmc", Text}, {"zwxje", Money, "DEFAULT 0"}, {"gsje", Money, "DEFAULT 0"}, {"gstcje", Money, "DEFAULT 0"}, {"pjxsje", Money, "DEFAULT 0"}, {"pjcbje", Money, "DEFAULT 0"}, {"pjllje", Money, "DEFAULT 0"}, {"yhje", Money, "DEFAULT 0"}, {"llje", Money, "DEFAULT 0"}}, {}, PerSession},
    {"customer", NoKey,
     {{"custno", Text}, {"company", Text}, {"addr1", Text}, {"phone", Text}, {"sgdh", Text}, {"drq", Text}, {"fkqk", Text}, {"jzmc", Text}, {"jzghf", Text}, {"jzmc2", Text}, {"jzghf2", Text}, {"hjzmc", Text}, {"hjzghf", Text}, {"hjzmc2", Text}, {"hjzghf2", Text}, {"szmc", Text}, {"szghf", Text}, {"hszmc", Text}, {"hszghf", Text}, {"jsr", Text}}, {}, PerSession},
    {"orders", NoKey,
     {{"orderno", Text}, {"CustNo", Text}, {"sgdh", Text}, {"EmpNo", Integer}}, {}, PerSession},
    {"items", NoKey,
     {{"orderno", Text}, {"spmc", Text}, {"xhgg", Text}, {"dw", Text}, {"sl", Quantity}, {"dj", Text}, {"je", Text}, {"bzsm", Text}, {"ixh", Integer}}, {}, PerSession},
    // Staff and members
    {"jf_ygb", WithKey,
     {{"ygxm", Text}, {"pyzjh", Text}, {"lxdh", Text}, {"bzsm", Text}}},
    {"jf_khzlb", WithKey,
     {{"khkh", Text}, {"khxm", Text}, {"khxb", Text}, {"csrq", Text}, {"khdh", Text}, {"khsj", Text}, {"addr", Text}, {"bz", Text}}},
    {"jf_xhgmb", WithKey,
     {{"khkh", Text}, {"khxm", Text}, {"rq", Text}, {"sj", Text}, {"gmlx", Text}, {"czlx", Text}, {"xhje", Money, "DEFAULT 0"}, {"cbje", Money, "DEFAULT 0"}, {"ylje", Money, "DEFAULT 0"}, {"jf", Quantity, "DEFAULT 0"}, {"ygxm", Text}, {"czy", Text}, {"bzsm", Text}}},
    // Administration. Operator codes compare without regard to case; pd holds a password hash.
    {"userk", NoKey,
     {{"dm", NoCaseText, "NOT NULL UNIQUE"}, {"loginuser", Text}, {"pd", Text}, {"grant1", Text}, {"userid", Text, "UNIQUE"}, {"yfjejx", Number, "DEFAULT 1"}, {"ckmc", Text}}},
    {"fcd", NoKey,
     {{"ownerename", Text}, {"ownercname", Text}}},
    {"scd", NoKey,
     {{"ownerename", Text}, {"funcename", Text}, {"funccname", Text}}},
    {"yhqxb", NoKey,
     {{"loginuser", NoCaseText}, {"funcename", Text}, {"funccname", Text}},
     {{"yhqxb_loginuser", "loginuser"}}},
    {"x_csb", NoKey,
     {{"sffk", Text, "DEFAULT '是'"}}},
    // Document numbers: the last sequence given of each kind (WX, JH, CK, YS, YF) and prefix
    // (kind, date or month, operator number), moved on inside the save that writes the document.
    {"xt_djhb", NoKey,
     {{"lx", Text}, {"qz", Text}, {"lsh", Integer, "DEFAULT 0"}},
     {{"xt_djhb_lx_qz", "lx, qz", Unique}}},
    // The closing backups on a server: one row per hour (yyyyMMddHH) taken by the first PC that
    // closed in it, so that the others skip theirs.
    {"x_bfjl", WithKey,
     {{"bfsj", Text}, {"jsj", Text}, {"czy", Text}, {"rq", Text}},
     {{"x_bfjl_bfsj", "bfsj", Unique}}},

};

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
    {"m_sjtj", "s_jygk", "经营概况"},
    {"m_sjtj", "N28", "到期查询"},
    {"m_sjtj", "N31", "回访查询"},
    {"m_czygl", "s_xzczy", "编辑操作员"},
    {"m_czygl", "s_czysqgl", "操作员授权管理"},
    {"m_xtwh", "s_sjbf", "数据备份和恢复"},
    {"m_xtwh", "s_csh", "系统初始化"},
    {"m_xtwh", "s_bytx", "保养提醒项目设置"},
    {"m_xtwh", "s_sjqy", "数据迁移到服务器"},
    {"About", "N9", "软件操作帮助"},
    {"About", "N4", "在线帮助"},
    {"About", "n22", "退出"},
};

void run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    // PostgreSQL cannot prepare a statement that makes a table or an index: those run as they are.
    if (values.isEmpty() && SqlDialect::isDefinition(sql) && !SqlDialect::of(db).preparesDefinitions()) {
        if (!q.exec(sql))
            throw DbError(q.lastError().text() + QStringLiteral("\n") + sql);
        return;
    }
    if (!q.prepare(sql))
        throw DbError(q.lastError().text() + QStringLiteral("\n") + sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw DbError(q.lastError().text() + QStringLiteral("\n") + sql);
}

// Tables an upgrade adds to a database an older version made: such a database (a backup being
// restored) may lack them.
const QStringList kAddedByUpgrade = {QStringLiteral("wx_byxmb"), QStringLiteral("wx_bycfb"), QStringLiteral("wx_bydqb"),
                                     QStringLiteral("wx_bycsb"), QStringLiteral("xt_djhb"),
                                     QStringLiteral("x_bfjl")};

// Columns an upgrade adds to a table an older version made (at the table's end, in this order).
const QHash<QString, QStringList> kColumnsAddedByUpgrade = {
    {QStringLiteral("wx_khwxb"), {QStringLiteral("bbh"), QStringLiteral("xgczy"), QStringLiteral("xgsj"), QStringLiteral("xgdn")}},
};

// Unique indexes an upgrade adds over document numbers an older version did not keep unique.
// Where an older database already holds a number twice, the index is left out (the open must
// not fail, and no stored document is renumbered behind the shop's back); the numbers taken
// from then on are unique all the same, since they come from the numbers table.
const QStringList kUniqueByUpgrade = {QStringLiteral("y_rkhzb_djh_u"), QStringLiteral("x_hkb_zddh_u"),
                                      QStringLiteral("y_hkb_zddh_u")};

// The service plans a delivered database starts with; a shop changes them in the plans window.
struct DeliveredPlan {
    const char *name;
    int km, months, earlyKm, earlyDays;
    QList<QPair<const char *, const char *>> triggers; // kind, labour item or part name
};
const QList<DeliveredPlan> kPlans = {
    {"保养", 5000, 6, 500, 15,
     {{"维修项目", "更换机油"}, {"维修项目", "更换机油机滤"}, {"维修项目", "小保养"}, {"配件", "机油"}, {"配件", "机油滤清器"}, {"配件", "机滤"}}},
    {"刹车油", 40000, 24, 2000, 30, {{"维修项目", "更换刹车油"}, {"配件", "刹车油"}, {"配件", "制动液"}}},
    {"正时皮带", 60000, 48, 3000, 30, {{"维修项目", "更换正时皮带"}, {"配件", "正时皮带"}}},
    {"轮胎换位", 10000, 12, 1000, 15, {{"维修项目", "轮胎换位"}}},
};
const char *const kReminderText = "尊敬的{客户}：您的爱车{车牌}的{项目}将到期（{到期}），欢迎预约回店。";

QString columnDefinition(const SqlDialect &dialect, const Column &c)
{
    QString column = QString::fromLatin1(c.name) + QLatin1Char(' ') + dialect.columnType(c.kind);
    if (*c.constraint)
        column += QLatin1Char(' ') + QString::fromUtf8(c.constraint);
    return column;
}

// temporary: the session's own table of that name (see Scope).
QString tableStatement(const SqlDialect &dialect, const Table &t, bool temporary = false)
{
    QStringList columns;
    if (t.key == WithKey)
        columns << dialect.keyColumn();
    for (const Column &c : t.columns)
        columns << columnDefinition(dialect, c);
    return QStringLiteral("create %1table %2 (%3)")
        .arg(temporary ? QStringLiteral("temporary ") : QString(), QString::fromLatin1(t.name), columns.join(QStringLiteral(", ")));
}

QString indexStatement(const SqlDialect &dialect, const Table &t, const Index &i, bool ifMissing)
{
    const QString columns = i.kind == NoCase ? dialect.noCaseIndexColumn(QString::fromLatin1(i.columns))
                                             : QString::fromLatin1(i.columns);
    return QStringLiteral("create %1index %2%3 on %4 (%5)")
        .arg(i.kind == Unique ? QStringLiteral("unique ") : QString(), ifMissing ? QStringLiteral("if not exists ") : QString(),
             QString::fromLatin1(i.name), QString::fromLatin1(t.name), columns);
}
} // namespace

namespace schema {

QStringList statements(const SqlDialect &dialect)
{
    QStringList out = dialect.preparation();
    for (const Table &t : kTables) {
        out << tableStatement(dialect, t);
        for (const Index &i : t.indexes)
            out << indexStatement(dialect, t, i, false);
    }
    return out;
}

QStringList tableNames()
{
    QStringList names;
    for (const Table &t : kTables)
        names << QString::fromLatin1(t.name);
    return names;
}

QStringList tablesAddedByUpgrade()
{
    return kAddedByUpgrade;
}

QStringList sessionTables()
{
    QStringList names;
    for (const Table &t : kTables)
        if (t.scope == PerSession)
            names << QString::fromLatin1(t.name);
    return names;
}

QStringList sessionStatements(const SqlDialect &dialect)
{
    QStringList out;
    for (const Table &t : kTables) {
        if (t.scope != PerSession)
            continue;
        out << tableStatement(dialect, t, true);
        // An index made on a temporary table is the session's too.
        for (const Index &i : t.indexes)
            out << indexStatement(dialect, t, i, false);
    }
    return out;
}

QStringList createSessionTables(QSqlDatabase db)
{
    for (const QString &sql : sessionStatements(SqlDialect::of(db)))
        run(db, sql);
    return sessionTables();
}

QStringList columnNames(const QString &table)
{
    for (const Table &t : kTables) {
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) != 0)
            continue;
        QStringList names;
        if (t.key == WithKey)
            names << QStringLiteral("iid");
        for (const Column &c : t.columns)
            names << QString::fromLatin1(c.name).toLower();
        return names;
    }
    return {};
}

QList<QPair<QString, ColumnKind>> columnKinds(const QString &table)
{
    for (const Table &t : kTables) {
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) != 0)
            continue;
        QList<QPair<QString, ColumnKind>> out;
        if (t.key == WithKey)
            out.append({QStringLiteral("iid"), ColumnKind::Integer});
        for (const Column &c : t.columns)
            out.append({QString::fromLatin1(c.name).toLower(), c.kind});
        return out;
    }
    return {};
}

bool hasKey(const QString &table)
{
    for (const Table &t : kTables)
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.key == WithKey;
    return false;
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
// A table as an older version made it, before the upgrade added its columns.
bool beforeAddedColumns(const QString &name, const QString &sql)
{
    const QStringList added = kColumnsAddedByUpgrade.value(name.toLower());
    if (added.isEmpty())
        return false;
    for (const Table &t : kTables) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) != 0)
            continue;
        Table older = t;
        older.columns.removeIf([&](const Column &c) { return added.contains(QString::fromLatin1(c.name)); });
        return sql.simplified() == tableStatement(SqlDialect::sqlite(), older).simplified();
    }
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
        if (!have.contains(key) && kAddedByUpgrade.contains(key))
            continue;
        if (!have.contains(key))
            return fail(QStringLiteral("不是本程序的数据库：缺少表 %1").arg(t));
        QStringList cols;
        if (!q.exec(QStringLiteral("pragma table_info(\"%1\")").arg(have.value(key))))
            return fail(QStringLiteral("数据库文件已损坏"), q.lastError().text());
        while (q.next())
            cols << q.value(1).toString().toLower();
        q.finish();
        for (const QString &c : expected.value(key).columns)
            if (!cols.contains(c) && !kColumnsAddedByUpgrade.value(key).contains(c))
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
        if (f.sql.toString().simplified() != ours->sql.simplified() && !beforeAddedColumns(f.name, f.sql.toString()))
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

namespace {
// The delivered plans with their triggers, and the one parameter row of the reminders. With
// `rebuildDue` the due rows are made from the stored orders the next time reminders are read
// (an older database's history; the due rows are the repair room's to compute).
void seedServicePlans(QSqlDatabase &db, bool rebuildDue)
{
    for (const DeliveredPlan &p : kPlans) {
        run(db, QStringLiteral("insert into wx_byxmb (xmmc, jglc, jgys, tqlc, tqts, bz) values (?, ?, ?, ?, ?, ?)"),
            {QString::fromUtf8(p.name), p.km, p.months, p.earlyKm, p.earlyDays, QString()});
        for (const auto &t : p.triggers)
            run(db, QStringLiteral("insert into wx_bycfb (xmmc, lb, mc) values (?, ?, ?)"),
                {QString::fromUtf8(p.name), QString::fromUtf8(t.first), QString::fromUtf8(t.second)});
    }
    run(db, QStringLiteral("insert into wx_bycsb (mrrjlc, dxmb, cxjs) values (30, ?, ?)"),
        {QString::fromUtf8(kReminderText), rebuildDue ? QStringLiteral("是") : QStringLiteral("否")});
}

// Odometer texts older versions stored as typed become the digits of their reading; what
// cannot be read (approximations, words) stays as it was, for the shop to correct.
void convertOldReadings(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select iid, xxlc from wx_khwxb where xxlc is not null and xxlc <> ''")))
        throw DbError(q.lastError().text());
    QList<QPair<QVariant, QString>> readings;
    while (q.next()) {
        qint64 km = -1;
        const QString text = q.value(1).toString();
        if (odometer::readOld(text, &km) == odometer::Old::Reading && QString::number(km) != text)
            readings.append({q.value(0), QString::number(km)});
    }
    q.finish();
    for (const auto &r : std::as_const(readings))
        run(db, QStringLiteral("update wx_khwxb set xxlc = ? where iid = ?"), {r.second, r.first});
}

// Menu entries a newer version added, offered for granting in the rights window.
void addMissingMenuEntries(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select funcename from scd")))
        throw DbError(q.lastError().text());
    QSet<QString> have;
    while (q.next())
        have.insert(q.value(0).toString());
    q.finish();
    for (const MenuEntry &e : kEntries)
        if (!have.contains(QString::fromUtf8(e.name)))
            run(db, QStringLiteral("insert into scd (ownerename, funcename, funccname) values (?, ?, ?)"),
                {QString::fromUtf8(e.group), QString::fromUtf8(e.name), QString::fromUtf8(e.caption)});
}

// Columns of the description a present table lacks, added at its end.
void addMissingColumns(QSqlDatabase &db, const SqlDialect &dialect, const QSet<QString> &present)
{
    for (const Table &t : kTables) {
        const QString name = QString::fromLatin1(t.name);
        const QStringList added = kColumnsAddedByUpgrade.value(name);
        if (added.isEmpty() || !present.contains(name.toLower()))
            continue;
        QStringList have = dialect.columnNames(db, name);
        for (QString &c : have)
            c = c.toLower();
        for (const Column &c : t.columns)
            if (added.contains(QString::fromLatin1(c.name)) && !have.contains(QString::fromLatin1(c.name)))
                run(db, QStringLiteral("alter table %1 add column %2").arg(name, columnDefinition(dialect, c)));
    }
}

// A unique index over numbers an older database may hold twice: made when the numbers are
// unique, else left out with a warning in the log (the upgrade goes on: a savepoint takes the
// failed statement back, which a server needs before any later statement of the transaction).
void addUniqueIndex(QSqlDatabase &db, const QString &statement, const QString &name)
{
    const auto plain = [&db](const QString &sql) { // a savepoint statement cannot be prepared on a server
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw DbError(q.lastError().text() + QStringLiteral("\n") + sql);
    };
    plain(QStringLiteral("savepoint qh_unique_index"));
    try {
        run(db, statement);
    } catch (const DbError &e) {
        plain(QStringLiteral("rollback to savepoint qh_unique_index"));
        qWarning().noquote() << QStringLiteral("数据库中已有重复的单据号，唯一索引 %1 未建立：%2").arg(name, e.message());
    }
    plain(QStringLiteral("release savepoint qh_unique_index"));
}

bool hasRows(QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from %1").arg(table)) || !q.next())
        throw DbError(q.lastError().text());
    return q.value(0).toLongLong() > 0;
}
} // namespace

void upgrade(QSqlDatabase db)
{
    const SqlDialect &dialect = SqlDialect::of(db);
    // All or nothing: a failed upgrade leaves the database as the older version made it.
    if (!db.transaction())
        throw DbError(db.lastError().text());
    try {
        // On a server the programs of several PCs may start at once: one upgrades at a time,
        // the next then finds nothing left to do.
        if (const QString lock = dialect.lockNameStatement(); !lock.isEmpty())
            run(db, lock, {QStringLiteral("qinghe upgrade")});
        const auto names = [&db](const QString &sql) {
            QSqlQuery q(db);
            if (!q.exec(sql))
                throw DbError(q.lastError().text());
            QSet<QString> found;
            while (q.next())
                found.insert(q.value(0).toString().toLower());
            return found;
        };
        const QSet<QString> present = names(dialect.tableNamesQuery());
        QStringList added;
        for (const Table &t : kTables)
            if (!present.contains(QString::fromLatin1(t.name).toLower())) {
                run(db, tableStatement(dialect, t));
                added << QString::fromLatin1(t.name);
            }
        // The first start of the version with service reminders: the readings are converted
        // once, the plans delivered, and the history's due rows made when first read.
        if (added.contains(QStringLiteral("wx_byxmb"))) {
            convertOldReadings(db);
            seedServicePlans(db, hasRows(db, QStringLiteral("wx_khwxb")));
        }
        addMissingColumns(db, dialect, present);
        addMissingMenuEntries(db);
        // Only indexes that are missing are made: making one locks its table against writes,
        // which on a server would stall (or deadlock with) the other PCs' saves at every start.
        const QSet<QString> indexes = names(dialect.indexNamesQuery());
        for (const Table &t : kTables)
            for (const Index &i : t.indexes) {
                if (indexes.contains(QString::fromLatin1(i.name).toLower()))
                    continue;
                if (kUniqueByUpgrade.contains(QString::fromLatin1(i.name)))
                    addUniqueIndex(db, indexStatement(dialect, t, i, true), QString::fromLatin1(i.name));
                else
                    run(db, indexStatement(dialect, t, i, true));
            }
        if (!db.commit())
            throw DbError(db.lastError().text());
    } catch (const DbError &) {
        db.rollback();
        throw;
    }
}

void create(QSqlDatabase db)
{
    for (const QString &s : statements(SqlDialect::of(db)))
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
    seedServicePlans(db, false);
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
            ok = createInEmptyDatabase(db, adminPassword, error); // a new file: empty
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

bool createInEmptyDatabase(QSqlDatabase db, const QString &adminPassword, QString *error)
{
    const auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const SqlDialect &dialect = SqlDialect::of(db);
    QSqlQuery q(db);
    if (!q.exec(dialect.tableNamesQuery()))
        return fail(q.lastError().text());
    QStringList present;
    while (q.next())
        present << q.value(0).toString();
    q.finish();
    if (!present.isEmpty())
        return fail(QStringLiteral("数据库 %1 不是空的（已有 %2 张表，例如 %3），本程序只在空数据库中建表。")
                        .arg(db.databaseName())
                        .arg(present.size())
                        .arg(present.first()));
    // PostgreSQL makes tables inside a transaction too: a failure leaves the database empty.
    if (!db.transaction())
        return fail(db.lastError().text());
    try {
        create(db);
        seed(db, adminPassword);
        if (!db.commit())
            throw DbError(db.lastError().text());
    } catch (const DbError &e) {
        db.rollback();
        return fail(e.message());
    }
    return true;
}

} // namespace schema
