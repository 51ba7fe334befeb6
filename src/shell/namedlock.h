// Named locks for the length of a transaction: programs that check for a row before they insert
// it (an item received for the first time, a customer's register row) take turns on a server.
#pragma once
#include <QString>

class Tdbhouse;

namespace namedlock {
// Inside a transaction: waits for, then holds until the transaction ends, the lock of the name.
// Another program's transaction taking the same name waits for this one; a program that takes
// several takes them in one order (sorted), so none waits for another forever. Nothing on
// SQLite, whose first write locks the whole file anyway, nor outside a transaction.
void take(Tdbhouse &house, const QString &name);
} // namespace namedlock
