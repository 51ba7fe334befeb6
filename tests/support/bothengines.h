// Rows of a select as one text, written alike on both engines: tests compare what a table holds
// without SQL that only one engine knows (group_concat, || on a number).
#pragma once
#include "fixture.h"
#include "shell/dbware.h"

#include <QStringList>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

// A value as SQLite writes it as text: a whole number as it is, any other number the way SQLite
// writes a REAL ("48.0", "0.1", "123456.78"), NULL as empty text.
inline QString cellText(const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QString t = QString::number(v.toDouble(), 'g', 15);
        if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')) && !t.contains(QLatin1String("inf"))
            && !t.contains(QLatin1String("nan")))
            t += QStringLiteral(".0");
        return t;
    }
    default: return v.toString();
    }
}

// Each row of select (run through the session, with binds) put into pattern, whose %1, %2, ...
// stand for its columns in order; the rows joined by separator. An empty result is empty text.
inline QString rowsText(Fixture &fx, const QString &pattern, const QString &separator, const QString &select,
                        const QVariantMap &binds = {})
{
    Query &q = fx.house->q(QStringLiteral("qtx"));
    q.setSql(select);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    const QStringList names = q.fieldNames();
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        QString row;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern.at(i);
            if (c == QLatin1Char('%') && i + 1 < pattern.size() && pattern.at(i + 1).isDigit()) {
                qsizetype end = i + 1;
                while (end < pattern.size() && pattern.at(end).isDigit())
                    ++end;
                const int column = pattern.mid(i + 1, end - i - 1).toInt() - 1;
                if (column >= 0 && column < names.size())
                    row += cellText(q.value(names.at(column)));
                i = end - 1;
            } else {
                row += c;
            }
        }
        rows << row;
    }
    q.close();
    return rows.join(separator);
}

// The column that gives a table without a key its rows in the order they were written (a
// table the test only inserted into).
inline QString writtenOrder()
{
    return Fixture::onServer() ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

// Makes a write to table fail with message, in the engine's own way: a trigger named name before
// each `event` ("insert", "update" or "delete") of a row for which condition holds (an SQL
// condition on new.<column> or old.<column>; empty: every row).
inline void plantFailure(Fixture &fx, const QString &name, const QString &table, const QString &event,
                         const QString &condition, const QString &message)
{
    QStringList statements;
    if (Fixture::onServer()) {
        // The function's body holds semicolons: it runs straight on the connection.
        statements << QStringLiteral("create function %1() returns trigger language plpgsql as $$ begin "
                                     "if %2 then raise exception '%3'; end if; "
                                     "if tg_op = 'DELETE' then return old; end if; return new; end $$")
                          .arg(name, condition.isEmpty() ? QStringLiteral("true") : condition, message)
                   << QStringLiteral("create trigger %1 before %2 on %3 for each row execute function %1()").arg(name, event, table);
    } else {
        statements << QStringLiteral("create trigger %1 before %2 on %3 %4 begin select raise(abort, '%5'); end")
                          .arg(name, event, table, condition.isEmpty() ? QString() : QStringLiteral("when ") + condition, message);
    }
    for (const QString &s : statements) {
        QSqlQuery q(fx.house->db());
        if (!q.exec(s))
            qFatal("%s: %s", qPrintable(s), qPrintable(q.lastError().text()));
    }
}

// Takes away what plantFailure(fx, name, table, ...) planted.
inline void removeFailure(Fixture &fx, const QString &name, const QString &table)
{
    QSqlQuery q(fx.house->db());
    const QString s = Fixture::onServer() ? QStringLiteral("drop trigger %1 on %2").arg(name, table)
                                          : QStringLiteral("drop trigger %1").arg(name);
    if (!q.exec(s))
        qFatal("%s: %s", qPrintable(s), qPrintable(q.lastError().text()));
}
