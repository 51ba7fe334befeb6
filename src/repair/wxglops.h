// Repair order operations: saving (new and resave) and deleting an order with its stock moves,
// receipts, customer register row and reported items; the scratch tables of the editor (blank
// lines, clean-up, loading a stored order); the labour line entry and its commission.
// No widgets here: the editor hands in the texts of its fields and reads results back.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include "serviceplan.h"

class QSqlQueryModel;
class Tdbhouse;

namespace repair {

// The header of an order as the editor shows it: texts exactly as typed, times from the
// time-of-day pickers.
struct OrderHeader {
    QString djh;   // 维修单号
    QString drq;   // 填单日期
    QString khmc;  // 客户名称/司机
    QString khdh;  // 电话
    QString khdz;  // 地址
    QString wxsj;  // 维修时间 (date part)
    QTime wxsjTime;
    QString jcsj;  // 承诺交车时间 (date part; may be empty)
    QTime jcsjTime;
    QString wgsj;  // 完工时间 (date part; may be empty)
    QTime wgsjTime;
    QString cx;    // 车型
    QString cjh;   // 车架号
    QString cphm;  // 车牌号
    QString fdjh;  // 发动机号
    QString gmrq;  // 购车日期 (may be empty)
    QString xxlc;  // 公里数: whole km or empty
    QString wxlb;  // 维修类别
    QString yhje;  // 优惠金额
    QString zje;   // 合计金额
    QString fkje;  // 本次已收款金额
    QString yjje;  // 预计费用
    QString zjez;  // total before discount
    QString bzsm;  // 备注说明
    QString bxxm;  // 报修项目
    // The operator confirmed that the odometer was replaced: a reading below the vehicle's
    // last one is taken.
    bool odometerReplaced = false;
    // A new order whose number the save takes (djh is then empty).
    bool numberAtSave = false;
    // The save counter (bbh) of the stored order as it was loaded; -1 for a new order. A new
    // order is never saved over a stored one of its number, and a loaded one only while
    // nobody saved it since it was loaded.
    qint64 loadedVersion = -1;
};

// The header converted for writing; built by convertHeader.
struct OrderValues {
    QString djh, khmc, khdh, khdz, cx, cjh, cphm, fdjh, xxlc, wxlb, bzsm, bxxm, gmrqText;
    QDate drq;
    QDate gmrq;          // invalid when empty
    QDateTime wxsj;
    QDateTime jcsj;      // invalid when empty
    QDateTime wgsj;      // invalid when empty
    double yhje = 0, zje = 0, fkje = 0, yjje = 0, zjez = 0;
    qint64 km = -1;      // the reading (xxlc holds its digits); -1 when none
};

struct LabourLine {
    QString wxmc, bzmc, zmlb;
    double gsje = 0, ssje = 0, tcbl = 0, tcje = 0;
};

struct PartsLine {
    QString spbh, spmc, xhgg, dw, lb, zmlb;
    double sl = 0, dj = 0, je = 0, jhdj = 0;
};

// Converts every value of the header; on a bad value returns false and *error names the field.
// Empty money fields count as 0; the form date and the repair time are required; the mileage
// is empty or whole kilometres (no letters, no minus, no decimals).
bool convertHeader(const OrderHeader &h, OrderValues *out, QString *error);

// True when the header's reading is below the vehicle's reading on its latest other order up
// to this order's repair date; *last gets that order and reading, *km the header's. Saving
// such an order needs OrderHeader::odometerReplaced. False for a header that does not convert.
bool readingBelowLast(Tdbhouse *house, const OrderHeader &h, serviceplan::Reading *last, qint64 *km);

// The lines now in the scratch tables, in grid order. A number that is not a number throws
// DbError naming the line and the column. Blank parts lines are read too; clean them up first.
QList<LabourLine> scratchLabourLines(Tdbhouse *house);
QList<PartsLine> scratchPartsLines(Tdbhouse *house);

// Whether repair orders move stock at all: the stock-rule setting strsffk is "否".
bool ordersMoveStock();

struct SaveResult {
    QString djh;            // the number the order was saved under (taken by the save for a new one)
    qint64 version = 0;     // the order's save counter after this save
    bool resaved = false;   // the number was stored before
    double fkje = 0;        // received so far (sum of the order's receipts)
    double qkje = 0;        // outstanding
    QString newReceipt;     // number of the receipt written by this save, empty for none
    QList<LabourLine> labour; // the lines saved (saveOrderFromScratch: as read from the scratch tables)
    QList<PartsLine> parts;
};

// Writes the order in one transaction. A new order takes its number from the numbers table
// (header.numberAtSave), or, given a number, is refused when an order of that number is stored;
// a loaded order (header.loadedVersion >= 0) is refused when another save wrote it since it was
// loaded (the message names who, when and on which computer) or when it was deleted since.
// A stored order of the same number is taken apart first
// (its stock given back, its header and lines deleted), then the header (with the next save
// counter, the operator, the time and the computer) and lines are written,
// stock taken, the receipt recorded, the amounts received and outstanding set, the customer
// register and the reported-items list brought up to date, and the service due rows of the
// vehicle (and of the vehicle the order had before) recomputed. Throws DbError (nothing
// written) on a bad value or a failed statement; a Refusal for a reading below the vehicle's
// last one unless the odometer was replaced. czy: operator name (the order, its lines and its
// receipt); userid: operator number (receipt numbers).
SaveResult saveOrder(Tdbhouse *house, const OrderHeader &header, const QList<LabourLine> &labour,
                     const QList<PartsLine> &parts, const QString &czy, const QString &userid);

// The save button's writing: the blank parts lines cleaned up, the scratch lines read and the
// order saved (saveOrder), and with blankLinesAfter > 0 the scratch tables emptied for the next
// order with that many blank parts lines, all in one transaction (one commit, one disk sync per
// click); a failure leaves the scratch lines too as they were. The result holds the lines saved.
SaveResult saveOrderFromScratch(Tdbhouse *house, const OrderHeader &header, const QString &czy, const QString &userid,
                                int blankLinesAfter = 0);

// Deletes the stored order djh in one transaction: stock given back, return visits, header,
// lines and receipts removed, the vehicle's service due rows recomputed. A number without a
// stored order changes nothing.
void deleteOrder(Tdbhouse *house, const QString &djh);

// True when an order of this number is stored.
bool orderExists(Tdbhouse *house, const QString &djh);

// The stored order djh as the editor shows it (amounts in the general number format, the
// totals empty when not stored, dates yyyy-MM-dd with their times); false when not stored
// (the fields are then empty).
bool readOrder(Tdbhouse *house, const QString &djh, OrderHeader *header);

struct Receipt {
    QString zddh;
    double hkje = 0;
};
// The order's earliest receipt record (lowest receipt number); false when it has none. A
// resave sets this record's amount; browsing shows it as the amount received.
bool firstReceipt(Tdbhouse *house, const QString &djh, Receipt *out);

// Browsing an operator's orders of this month: numbers are docnumbers::repairOrderPrefix
// followed by a six-digit sequence.
// The sequence of a number (the six digits from its ninth character); false when those are
// not six digits.
bool browseSequence(const QString &djh, int *seq);
QString browseNumber(const QString &prefix, int seq);
// The highest stored order number with the prefix; empty for none.
QString highestOrderNumber(Tdbhouse *house, const QString &prefix);

// ---------------------------------------------------------------- scratch tables of the editor

// Empties both scratch tables.
void clearScratch(Tdbhouse *house);
// Empties both scratch tables and appends n blank parts lines, in one transaction.
void resetScratch(Tdbhouse *house, int n);
// Removes one line of a scratch table by its iid.
void deleteScratchPartsLine(Tdbhouse *house, const QVariant &iid);
void deleteScratchLabourLine(Tdbhouse *house, const QVariant &iid);
// Appends n blank parts lines: empty texts, no quantity, price or amount, cost 0.
void appendBlankPartsLines(Tdbhouse *house, int n);
// Removes every parts line without a name or without a non-zero quantity.
void cleanUpBlankPartsLines(Tdbhouse *house);
// Copies the stored lines of order djh into the scratch tables (after what is there).
void copyOrderLinesToScratch(Tdbhouse *house, const QString &djh);

// The labour scratch lines in grid order, run into the shared result set qwxxmbd for the
// editor's labour grid.
QSqlQueryModel *openScratchLabour(Tdbhouse *house);

// The repair categories of the editor's drop-down, in order.
QStringList repairCategories(Tdbhouse *house);

// Sums of the scratch tables (0 when none).
double scratchLabourSum(Tdbhouse *house);
double scratchPartsSum(Tdbhouse *house);

// ---------------------------------------------------------------- labour lines

// Team names (wx_bzmcb) and labour remarks (wx_zmb) of the entry dialog's drop-downs, in order.
QStringList teamNames(Tdbhouse *house);
QStringList remarkNames(Tdbhouse *house);
// The commission ratio of a team as stored (may be null); false for an unknown team.
bool teamRatio(Tdbhouse *house, const QString &team, QVariant *ratio);

// Commission of a labour line: ratio percent of the charge, one decimal, ties to even.
double commission(double charge, double ratioPercent);

// The entry dialog's fields as typed.
struct LabourEntry {
    QString djh, wxmc, bzmc, zmlb;
    QString gsje, ssje, tcbl, tcje;
};
enum class LabourSaveResult { Added, Changed, NameMissing, TeamMissing, BadValue };
// Writes one labour line into wx_gsmxbbd, replacing the lines of the same name. All four
// numbers are converted before anything is deleted; *message gets the text to show.
LabourSaveResult saveLabourLine(Tdbhouse *house, const LabourEntry &entry, QString *message);

} // namespace repair
