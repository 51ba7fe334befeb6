// Print tables of a repair order: the order (wx_khwxbdy with its labour lines in wx_gsmxbdy and
// parts lines in wx_pjckbdy) and the approval form (x_spdyb). Both are filled from an order as
// values: the editor builds one from the header as typed and its scratch tables, the order
// query reads a stored one (readStoredOrder). Each print table holds one document; filling one
// empties it first, and makes the data sets that read it known to the report engine
// (printsets.h), so the print that follows finds them whichever window filled the tables. No
// widgets here.
#pragma once
#include "wxglops.h"

#include <QDate>
#include <QList>
#include <QString>

class Tdbhouse;

namespace repair {

// Templates of the repair order: with parts lines and without.
inline const QString kOrderTemplate = QStringLiteral("sdg4");
inline const QString kOrderTemplateNoParts = QStringLiteral("sdg4w");
inline const QString kApprovalTemplate = QStringLiteral("sttz");

// An order as values, the way it is printed: texts, the date fields as typed or stored (a
// date-time may carry its time, the print keeps the date alone), amounts, the lines in order.
struct OrderDocument {
    QString djh, khmc, khdh, khdz, cx, cjh, cphm, fdjh, gmrq, xxlc, czy, wxlb, bzsm, bxxm;
    QString drq, wxsj, jcsj, wgsj;
    double gsje = 0, pjje = 0, zje = 0, yhje = 0, zjez = 0, yjje = 0;
    QList<LabourLine> labour;
    QList<PartsLine> parts;
};

// The stored order djh with its labour and parts lines (in entry order); false when no order
// of that number is stored. A stored line amount that is not a number throws DbError.
bool readStoredOrder(Tdbhouse *house, const QString &djh, OrderDocument *out);

// Fills the three order print tables from doc in one transaction: labour and parts lines
// numbered ixh 1, 2, … (an order without labour gets one labour row carrying only djh, so the
// header always has its labour band), the header with the dates alone and the total in
// capitals. Every value is converted before the first write; a bad date throws DbError naming
// the field and leaves the tables as they were. Returns the template: sdg4 with parts lines,
// sdg4w without.
QString fillOrderPrintTables(Tdbhouse *house, const OrderDocument &doc);

// Empties x_spdyb and writes the approval form of doc (printed on `printed`): its parts as
// approvalPartsText, yjje the estimate, sjje the total, gls the mileage.
void fillApprovalPrintTable(Tdbhouse *house, const OrderDocument &doc, const QDate &printed);

// Rows now in the scratch tables (blank parts lines included).
int scratchLabourCount(Tdbhouse *house);
int scratchPartsCount(Tdbhouse *house);

// The order template for what the scratch table holds: sdg4 with parts lines, else sdg4w.
QString orderTemplateFor(Tdbhouse *house);

// A date of the header as printed: null for an empty field and for the zero date 1899-12-30.
// A text that is not a date throws DbError naming the field.
QVariant printDate(const QString &text, const QString &field);

// Fills the three order print tables from the header and the scratch tables, in one
// transaction: labour and parts lines numbered ixh 1, 2, … in grid order (an order without
// labour gets one empty labour row so the header always has its labour band), the header with
// the dates alone (no times), the sums of the scratch lines, the total and the total in
// capitals as Edit1 shows it. czy: the operator's name. Every value is converted before the
// first write; a bad one throws DbError naming the field and leaves the tables as they were.
// Returns the template to print with (orderTemplateFor).
QString fillRepairPrintTables(Tdbhouse *house, const OrderHeader &header, const QString &czy);
// The same with the lines given (an order just saved, whose scratch lines are emptied already).
QString fillRepairPrintTables(Tdbhouse *house, const OrderHeader &header, const QString &czy,
                              const QList<LabourLine> &labour, const QList<PartsLine> &parts);

// The parts list of the approval form: "1.机油 4升*35=140.00\r\n" per line in order, quantity
// and price in the general number format, amount with two decimals.
QString approvalPartsText(const QList<PartsLine> &parts);

// Empties x_spdyb and writes the approval form of the header and the given parts lines
// (printed on `printed`). yjje from the estimate field, sjje from the total. Converts before
// writing; a bad value throws DbError naming the field.
void fillApprovalPrintTable(Tdbhouse *house, const OrderHeader &header, const QList<PartsLine> &parts,
                            const QDate &printed);

} // namespace repair
