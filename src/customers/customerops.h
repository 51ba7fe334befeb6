// The customer register wx_khmcb: one row per customer and vehicle, written by the customer
// dialog, the import, and read by the list. The pair (khmc, cph) identifies a row for writing.
#pragma once
#include <QString>
#include <QVariant>
#include <functional>

class Tdbhouse;
class XlsSheet;

struct CustomerRecord {
    QString khmc;  // name
    QString pyzjh; // mnemonic
    QString khdh;  // telephone
    QString khdz;  // address
    QString cx;    // vehicle model
    QString cph;   // plate
    QString cjh;   // chassis number
    QString fdjh;  // engine number
    QString gmrq;  // purchase date, as typed
};

enum class CustomerSaveResult { Inserted, Updated };

namespace customers {

// The query slot search() opens for the list window's grid.
inline const QString kSearchSlot = QStringLiteral("qkhcx");

// Updates the vehicle details of every row with the record's name and plate, or inserts a
// new row (mnemonic as given, czy the operator) when there is none.
CustomerSaveResult save(Tdbhouse *house, const CustomerRecord &c, const QString &czy);

// Replaces every row with the record's name and plate by one new row (czy the operator).
// Runs inside the caller's transaction.
void replace(Tdbhouse *house, const CustomerRecord &c, const QString &czy);

// Opens the list query qkhcx: name or mnemonic containing nameOrMnemonic, and the telephone
// equal to `telephone` when that is not empty; ordered by name and plate. Returns the row count.
// The grid columns come first in display order, iid last.
int search(Tdbhouse *house, const QString &nameOrMnemonic, const QString &telephone);

// Removes one register row; saved repair orders keep their own copy of the customer.
void remove(Tdbhouse *house, const QVariant &iid);

// Imports the customer rows of a sheet (row 0 is the heading; columns A name, B telephone,
// C address, D model, E plate, F chassis, G engine, H purchase date). Each row replaces the
// rows with its name and plate; rows without a name are skipped. All rows or none: one
// transaction, a failure throws DbError with nothing written. step runs once per imported row.
int importSheet(Tdbhouse *house, const XlsSheet &sheet, const QString &czy,
                    const std::function<void()> &step = {});
} // namespace customers
