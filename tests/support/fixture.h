// Test fixture: a temporary program folder (its path has a blank and Chinese characters) with
// a fresh delivered database, the settings object, the open data session, an operator logged
// in and scripted prompts installed as the process-wide ones.
//
// The database is the SQLite file beside the program, or with QH_TEST_ENGINE=postgresql a
// database on the PostgreSQL server QH_PG_HOST (a socket folder or a host; QH_PG_PORT,
// QH_PG_USER), made for the test program (named after it and its process id, dropped when it
// ends) and emptied and filled anew for each fixture, through the program's own first start.
#pragma once
#include "scriptedprompts.h"
#include "shell/dbware.h"
#include "shell/password.h"
#include "shell/session.h"
#include "shell/tglobal.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

// The password cost every Fixture sets for the hashes made in its process (the lowest Argon2id
// allows: one pass over 8 KiB).
inline constexpr password::Cost kTestPasswordCost{1, 8};

// In a test program's initTestCase(): skips the whole program when it is to run on PostgreSQL
// but no server is named (a test started by hand without scripts/test.sh).
#define QH_SKIP_WITHOUT_SERVER()                                                                                    \
    do {                                                                                                            \
        if (!Fixture::missingServer().isEmpty())                                                                    \
            QSKIP(qPrintable(Fixture::missingServer()));                                                           \
    } while (false)

class Fixture {
public:
    // True when the tests run on PostgreSQL (QH_TEST_ENGINE=postgresql).
    static bool onServer();
    // Why a PostgreSQL run cannot start; empty when it can (or the engine is SQLite).
    static QString missingServer();

    // adminPassword: the password of the delivered operator "admin".
    explicit Fixture(const QString &adminPassword = QStringLiteral("1"));
    ~Fixture();

    QString programDir;    // with a trailing slash
    QString databaseFile;  // programDir + "dat/kqtdemo.mdb"
    QString iniFile;
    TGlobal *settings = nullptr;
    Tdbhouse *house = nullptr;
    ScriptedPrompts prompts;

    // Adds an operator (password stored hashed) and returns nothing; userid two characters.
    void addOperator(const QString &dm, const QString &name, const QString &userid, const QString &plainPassword);
    // Sets the session as a successful login of dm would.
    void loginAs(const QString &dm);

    // Convenience: one statement with bound values; select returns the first column of the
    // first row.
    void exec(const QString &sql, const QVariantMap &binds = {});
    QVariant scalar(const QString &sql, const QVariantMap &binds = {});
    int count(const QString &table, const QString &where = {}, const QVariantMap &binds = {});
    // The first column of every row of a select, as text (NULL as empty), in the order read.
    QStringList texts(const QString &sql, const QVariantMap &binds = {});

    // Makes every insert, update or delete (event) on table fail with message, as a full disk or
    // a lock would, on either engine (a trigger); allow() lifts it again.
    void refuse(const QString &table, const QString &event, const QString &message);
    void allow(const QString &table, const QString &event);

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
};
