// Who is working: the values a successful login sets for the rest of the run.
#pragma once
#include <QString>

struct Session {
    QString dm;        // operator code as stored (status bar, rights, "admin" checks)
    QString loginuser; // operator name, written as czy into records
    QString userid;    // two-character operator number, part of every document number
    QString ckmc;      // warehouse assigned to the operator
    bool loggedIn = false;

    bool isSuperUser() const { return dm.trimmed().compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0; }
};

// The process-wide session.
Session &session();
