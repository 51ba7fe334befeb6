// Who is working on the database: every program names its connection with its computer and
// operator, and the administration windows list the others before they replace or empty the
// data under them. On a PostgreSQL server the list is the server's own list of connections
// (a PC that died drops out of it by itself); a SQLite file serves only this program.
#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

class Tdbhouse;

struct Workstation {
    QString computer;
    QString operatorName;  // empty before the login
    QDateTime since;       // when its connection was made (invalid when the server does not say)
    bool self = false;     // this program's own connection
};

namespace workstations {
// The text a connection is known by: "qinghe|<computer>|<operator>" in printable ASCII, cut to
// what the server keeps (63 bytes) without splitting a character.
QString connectionName(const QString &computer, const QString &operatorName);
// The computer and operator a connection's name carries.
Workstation fromConnectionName(const QString &name);
// Names this program's connection after its computer and operator (at the start and after every
// login). Nothing to do on the SQLite file.
void announce(Tdbhouse &house, const QString &operatorName);
// Every program connected to the database, this one included, oldest first.
QList<Workstation> connected(Tdbhouse &house);
// The other programs connected to the database.
QList<Workstation> others(Tdbhouse &house);
// "电脑 A（操作员 张三，09:05 起）、电脑 B" — for messages that refuse while others work.
QString describe(const QList<Workstation> &list);
} // namespace workstations
