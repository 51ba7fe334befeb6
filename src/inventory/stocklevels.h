// The stock query over jf_kcb and the opening-stock correction.
#pragma once
#include "stockrule.h"

#include <QString>

class Tdbhouse;

namespace stock {

// The query slot search() opens for the list window's grid.
inline const QString kSearchSlot = QStringLiteral("qkccx");

// Opens the list query qkccx: product rows whose number starts with, or whose name contains,
// `text`; ordered by name. Grid columns first, then iid. Totals of quantity and value of
// the same rows go to *totalQty and *totalValue. Returns the row count.
int search(Tdbhouse *house, const QString &text, double *totalQty, double *totalValue);

// Sets the item's stock to qtyText valued at the catalogue's cost price. A quantity that is
// not a number writes nothing and gives false with *error naming the value.
bool setOpening(Tdbhouse *house, const ItemKey &key, const QString &qtyText, QString *error);

// The stock lookup's query slot.
inline const QString kLookupSlot = QStringLiteral("qdckc");

// Opens kLookupSlot: stock rows of products whose number or name starts with text, in the
// warehouse when one is given; ordered by name. Returns the row count.
int lookup(Tdbhouse *house, const QString &text, const QString &warehouse);
} // namespace stock
