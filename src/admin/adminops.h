// Administration operations: operators, rights, backup and restore, initialization and the
// other parameters. Plain database work on the data session; no widgets.
#pragma once
#include "store/migrate.h"

#include <QString>
#include <QList>
#include <QStringList>

class QSqlQueryModel;
class Tdbhouse;
class TGlobal;

// What one press of "登录" came to.
enum class LoginResult { Refused, Failed, Succeeded };

namespace login {
// The operator lookup and password check of a login attempt (the stock rule is copied into the
// settings at every attempt). Sets the session values and the record scope setting on success.
// Refused: the attempt never reached the lookup (a field empty or a non-numeric password) and
// does not count; *message names what the operator is told.
LoginResult check(Tdbhouse *house, const QString &code, const QString &password, QString *message);
} // namespace login

namespace operators {
// Longest code and name the userk columns hold.
constexpr int kCodeMax = 7;
constexpr int kNameMax = 10;
// The operator grid's query slot.
inline const QString kListSlot = QStringLiteral("qed");
// Every operator, for a grid (the model stays valid until closeList).
QSqlQueryModel *openList(Tdbhouse *house);
void closeList(Tdbhouse *house);
// Every operator code, in table order.
QStringList codes(Tdbhouse *house);
// The name of the first operator whose code begins with prefix (empty when none).
QString nameOf(Tdbhouse *house, const QString &prefix);
// True when the operator's stored password is plain.
// The stored password hash of operator dm (empty when there is none).
QString storedHash(Tdbhouse *house, const QString &dm);
bool passwordIs(Tdbhouse *house, const QString &dm, const QString &plain);
// Empty when the code, name and password fit the table and the password rule; otherwise the
// message naming what is wrong.
QString checkFields(const QString &dm, const QString &name, const QString &plainPassword);
// True when another operator (code other than exceptDm) already has the operator number.
bool userIdTaken(Tdbhouse *house, const QString &userid, const QString &exceptDm = {});
// True when another operator (code other than exceptDm) already has the code (any case).
bool codeTaken(Tdbhouse *house, const QString &dm, const QString &exceptDm = {});
// Warehouse names in name order.
QStringList warehouses(Tdbhouse *house);
// The warehouse new operators get: the second warehouse by name, empty with fewer than two.
QString defaultWarehouse(Tdbhouse *house);
// Writes an operator: a new one when originalDm is empty, otherwise the row of originalDm (its
// rights rows follow a changed code). The password is stored hashed; record scope 1 and the
// default warehouse. Throws DbError when the database refuses the row.
void save(Tdbhouse *house, const QString &originalDm, const QString &dm, const QString &name, const QString &userid,
          const QString &plainPassword);
void rename(Tdbhouse *house, const QString &dm, const QString &name);
// False (and nothing written) when the old password does not match the stored hash.
bool changePassword(Tdbhouse *house, const QString &dm, const QString &oldPlain, const QString &newPlain);
int count(Tdbhouse *house);
void remove(Tdbhouse *house, const QString &dm);
bool isSuperUser(const QString &dm);
} // namespace operators

namespace rights {
// A menu group (fcd) or entry (scd) as the rights tables name it.
struct Right {
    QString name;    // funcename / ownerename
    QString caption; // funccname / ownercname
};
// The main-menu groups (query object funk) and the entries of one group in menu order
// (subfunk).
QList<Right> groups(Tdbhouse *house);
QList<Right> entriesOf(Tdbhouse *house, const QString &group);
// The rights rows of an operator (yhgrant); grantedNames: only their names.
QList<Right> grantedTo(Tdbhouse *house, const QString &user);
QStringList grantedNames(Tdbhouse *house, const QString &user);
// The group row and a row for each entry of the group, replacing earlier rows of those names.
void grantGroup(Tdbhouse *house, const QString &user, const QString &group);
// The group row and the one entry row.
void grantEntry(Tdbhouse *house, const QString &user, const QString &group, const QString &entry);
// Every group and every entry.
void grantAll(Tdbhouse *house, const QString &user);
void revoke(Tdbhouse *house, const QString &user, const QString &funcename);
void revokeAll(Tdbhouse *house, const QString &user);
} // namespace rights

namespace backup {
QString liveFile(const QString &programDir);
// Why the session's database cannot be copied or replaced as a file (backupTo, restoreFrom): a
// database on a server is dumped and restored with the server's tools (serverbackup.h). Empty
// for the file.
QString serverRefusal(const Tdbhouse *house);
// Reads file through SQLite (with its write-ahead log or hot journal, when it has one) into a
// private copy and checks that it is an intact database of this program and nothing else
// (schema::verify). Nothing is written beside file. *why names the reason when not.
bool isProgramDatabase(const QString &file, QString *why = nullptr);
// True when folder is the live database's own folder.
bool isLiveFolder(const QString &programDir, const QString &folder);
bool isLiveFile(const QString &programDir, const QString &file);
// Consistent copy of the live database to folder/kqtdemo.mdb: the session's connection is
// closed, the file copied beside the target, the copy checked to open, then it replaces the
// previous copy; the connection is reopened in every case. False with *error on failure
// (the previous copy in the folder stays as it was).
bool backupTo(Tdbhouse *house, const QString &programDir, const QString &folder, QString *error);
// Replaces the live database by source. source must be a database of this program. It is read
// as isProgramDatabase reads it; that checked copy, in rollback mode and with the permissions
// of a database the program creates, is written beside the live one and checked again before
// it takes the live name; the replaced live file is kept in safetyFolder (path in *safetyCopy).
// Any failure leaves the live file as it was, nothing beside it, and the connection open on it.
bool restoreFrom(Tdbhouse *house, const QString &programDir, const QString &source, const QString &safetyFolder,
                 QString *safetyCopy, QString *error);
} // namespace backup

namespace migration {
// The server database the settings name, as the operator reads it: "host:port/db_name".
QString targetName(const TGlobal &settings);
// Copies the database file into the server database the settings name (migrate::copyFile),
// over a connection of its own; a connection refused gives its message in the result's error.
migrate::Result toServer(const QString &file, const TGlobal &settings, const migrate::Progress &progress = {});
} // namespace migration

namespace initialization {
// Empties the business tables group by group, one transaction per group. The second group's
// failures are ignored; a failure in the first or third group rolls that group back, skips
// the rest and is returned (false, *error).
bool run(Tdbhouse *house, QString *error);
} // namespace initialization

namespace params {
enum class List { Remarks, Teams, Categories, People, Items };
// Opens the list in its query slot, in name order, for a grid (valid until closeLists).
QSqlQueryModel *openList(Tdbhouse *house, List list);
void closeLists(Tdbhouse *house);
// False when a remark / team of that name exists already.
bool addRemark(Tdbhouse *house, const QString &name);
bool addTeam(Tdbhouse *house, const QString &name);
// Replaces any category of the same name: the name is stored once.
void addCategory(Tdbhouse *house, const QString &name);
// People are not checked for duplicates.
void addPerson(Tdbhouse *house, const QString &name);
void removeRow(Tdbhouse *house, List list, qint64 iid);
// The stock rule: true ("是") when only a warehouse issue lowers the stock. Reading also copies
// the value into the settings key strsffk (kept as it is when the parameter row is missing).
bool stockRuleAtIssue(Tdbhouse *house);
// Writes x_csb.sffk and strsffk and saves the settings; false with *error when the settings
// file cannot be written (the database holds the new value).
bool setStockRule(Tdbhouse *house, bool atIssue, QString *error);
void setTeamRatio(Tdbhouse *house, qint64 iid, double ratio);
void setRepairItem(Tdbhouse *house, qint64 iid, const QString &name, double price);
} // namespace params
