// Administration operations: operators, rights, backup and restore, initialization and the
// other parameters. Plain database work on the data session; no widgets.
#pragma once
#include <QString>
#include <QList>
#include <QStringList>

class Tdbhouse;

namespace operators {
// True when another operator (code other than exceptDm) already has the operator number.
bool userIdTaken(const QString &userid, const QString &exceptDm = {});
// True when another operator (code other than exceptDm) already has the code (any case).
bool codeTaken(const QString &dm, const QString &exceptDm = {});
// Warehouse names in name order.
QStringList warehouses();
// The warehouse new operators get: the second warehouse by name, empty with fewer than two.
QString defaultWarehouse();
// Writes an operator: a new one when originalDm is empty, otherwise the row of originalDm (its
// rights rows follow a changed code). The password is stored hashed; record scope 1 and the
// default warehouse. Throws DbError when the database refuses the row.
void save(const QString &originalDm, const QString &dm, const QString &name, const QString &userid,
          const QString &plainPassword);
void rename(const QString &dm, const QString &name);
// False (and nothing written) when the old password does not match the stored hash.
bool changePassword(const QString &dm, const QString &oldPlain, const QString &newPlain);
int count();
void remove(const QString &dm);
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
QList<Right> groups();
QList<Right> entriesOf(const QString &group);
// The rights rows of an operator (yhgrant).
QList<Right> grantedTo(const QString &user);
// The group row and a row for each entry of the group, replacing earlier rows of those names.
void grantGroup(const QString &user, const QString &group);
// The group row and the one entry row.
void grantEntry(const QString &user, const QString &group, const QString &entry);
// Every group and every entry.
void grantAll(const QString &user);
void revoke(const QString &user, const QString &funcename);
void revokeAll(const QString &user);
} // namespace rights

namespace backup {
QString liveFile(const QString &programDir);
// Opens file on a separate read-only connection and checks that it is an intact database of
// this program (integrity check, every required table). *why names the reason when not.
bool isProgramDatabase(const QString &file, QString *why = nullptr);
// True when folder is the live database's own folder.
bool isLiveFolder(const QString &programDir, const QString &folder);
bool isLiveFile(const QString &programDir, const QString &file);
// Consistent copy of the live database to folder/kqtdemo.mdb: the session's connection is
// closed, the file copied beside the target, the copy checked to open, then it replaces the
// previous copy; the connection is reopened in every case. False with *error on failure
// (the previous copy in the folder stays as it was).
bool backupTo(Tdbhouse *house, const QString &programDir, const QString &folder, QString *error);
// Replaces the live database by source. source must be a database of this program. The new
// file is copied beside the live one and checked before it takes the live name; the replaced
// live file is kept in safetyFolder (path in *safetyCopy). Any failure leaves the live file
// as it was and the connection open on it.
bool restoreFrom(Tdbhouse *house, const QString &programDir, const QString &source, const QString &safetyFolder,
                 QString *safetyCopy, QString *error);
} // namespace backup

namespace initialization {
// Empties the business tables group by group, one transaction per group. The second group's
// failures are ignored; a failure in the first or third group rolls that group back, skips
// the rest and is returned (false, *error).
bool run(Tdbhouse *house, QString *error);
} // namespace initialization

namespace params {
enum class List { Remarks, Teams, Categories, People };
// False when a remark / team of that name exists already.
bool addRemark(const QString &name);
bool addTeam(const QString &name);
// Replaces any category of the same name: the name is stored once.
void addCategory(const QString &name);
// People are not checked for duplicates.
void addPerson(const QString &name);
void removeRow(List list, qint64 iid);
// The stock rule: true ("是") when only a warehouse issue lowers the stock. Reading also copies
// the value into the settings key strsffk (kept as it is when the parameter row is missing).
bool stockRuleAtIssue();
// Writes x_csb.sffk and strsffk and saves the settings; false with *error when the settings
// file cannot be written (the database holds the new value).
bool setStockRule(bool atIssue, QString *error);
void setTeamRatio(qint64 iid, double ratio);
void setRepairItem(qint64 iid, const QString &name, double price);
} // namespace params
