// The supplier list y_khmcb; the name is the working key: saving or importing a name
// replaces the row with that name.
#pragma once
#include <QString>
#include <QVariant>
#include <functional>

class Tdbhouse;
class XlsSheet;

struct SupplierRecord {
    QString khmc; // name
    QString lxdh; // telephone
    QString lxr;  // contact
    QString khdz; // address
};

namespace suppliers {

// The query slot search() opens for the list window's grid.
inline const QString kSearchSlot = QStringLiteral("qkhr");

// Replaces the supplier of this name (or adds it); true when a row was replaced.
bool save(Tdbhouse *house, const SupplierRecord &s);
// Adds the supplier when no supplier has exactly this name; an existing one keeps its
// telephone, contact and address. An empty name is never added. True when a row was added.
// Joins the caller's transaction.
bool addIfAbsent(Tdbhouse *house, const SupplierRecord &s);
void remove(Tdbhouse *house, const QVariant &iid);
void removeAll(Tdbhouse *house);

// Opens the list query qkhr: name or telephone containing `text`, ordered by name. Grid columns
// first, then iid. Returns the row count.
int search(Tdbhouse *house, const QString &text);

// Imports the supplier rows of a sheet (row 0 is the heading; columns A name, B telephone,
// C contact, D address); each replaces the supplier of its name, rows without a name are
// skipped. One transaction: all rows or none. step runs once per imported row.
int importSheet(Tdbhouse *house, const XlsSheet &sheet, const std::function<void()> &step = {});
} // namespace suppliers
