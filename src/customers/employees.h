// The employee register jf_ygb: the workshop's service employees by name, with a pinyin
// mnemonic, a contact and a remark. The name is the key: saving replaces the rows of a name.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlQueryModel;
class Tdbhouse;

namespace customers {

struct Employee {
    QString ygxm;  // name
    QString pyzjh; // mnemonic
    QString lxdh;  // contact
    QString bzsm;  // remark
};

// Opens the list query qygcx: employees whose name or mnemonic starts with nameText, and whose
// contact equals `contact` when that is filled; in entry order. Grid columns first, then iid.
// Returns the row count.
int searchEmployees(Tdbhouse *house, const QString &nameText, const QString &contact);
// The list the last search filled, for the grid; closeEmployees() releases it.
QSqlQueryModel *employees(Tdbhouse *house);
void closeEmployees(Tdbhouse *house);

// Replaces every row with the employee's name by one new row, in one transaction; an empty
// name (or one of spaces alone) is refused with Refusal and nothing written.
void saveEmployee(Tdbhouse *house, const Employee &e);

void deleteEmployee(Tdbhouse *house, const QVariant &iid);

// Every employee's name in entry order: the choices of a serving-employee field.
QStringList employeeNames(Tdbhouse *house);

} // namespace customers
