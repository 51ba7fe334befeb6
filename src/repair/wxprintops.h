// Print tables of the repair order editor: the order (wx_khwxbdy with its labour lines in
// wx_gsmxbdy and parts lines in wx_pjckbdy) and the approval form (x_spdyb), filled from the
// header as typed and from the scratch tables. Each print table holds one document; filling
// one empties it first. No widgets here.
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

// The parts list of the approval form: "1.机油 4升*35=140.00\r\n" per line in order, quantity
// and price in the general number format, amount with two decimals.
QString approvalPartsText(const QList<PartsLine> &parts);

// Empties x_spdyb and writes the approval form of the header and the given parts lines
// (printed on `printed`). yjje from the estimate field, sjje from the total. Converts before
// writing; a bad value throws DbError naming the field.
void fillApprovalPrintTable(Tdbhouse *house, const OrderHeader &header, const QList<PartsLine> &parts,
                            const QDate &printed);

} // namespace repair
