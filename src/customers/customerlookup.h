// The customer lookup: the customers a typed text finds, for the pickers of every room that
// takes a customer (the repair order editor, the service dialogs). Typed text is bound, never
// pasted into the statement.
#pragma once
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <memory>

class QSqlQueryModel;
class Tdbhouse;

namespace customers {

// One customer of the register as a lookup gives it.
struct CustomerRow {
    QVariant iid;
    QString khmc, khdh, khdz; // name, telephone, address
    QString cph, cx, cjh, fdjh, gmrq; // plate, model, chassis and engine number, purchase date
    static CustomerRow from(const QSqlRecord &row);
};

// Customers whose name, telephone or plate contains text, by iid: a grid model the caller owns.
std::unique_ptr<QSqlQueryModel> lookup(Tdbhouse &house, const QString &text);
// Customers whose name, telephone or plate starts with text, by iid (the service dialogs).
std::unique_ptr<QSqlQueryModel> lookupStarting(Tdbhouse &house, const QString &text);

} // namespace customers
