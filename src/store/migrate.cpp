// Copies a database file of this program into an empty PostgreSQL database (see migrate.h).
#include "migrate.h"

#include "schema.h"

#include "../shell/dbware.h"
#include "../shell/money.h"
#include "../shell/sqldialect.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <cmath>

namespace migrate {

namespace {

QString errorText(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

bool isNumberKind(ColumnKind k)
{
    return k == ColumnKind::Integer || k == ColumnKind::Money || k == ColumnKind::Price || k == ColumnKind::Quantity
           || k == ColumnKind::Number;
}

QString centsText(qint64 cents)
{
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3").arg(cents < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

qint64 toCents(double v)
{
    return std::llround(v * 100.0);
}

// A value of the file's column as the server's column takes it; *problem set (and a null value
// given) when it is no value of that kind. The file's columns take any value: '' in a number
// column is NULL here, a number written as text is that number.
QVariant convert(const QVariant &v, ColumnKind kind, QString *problem)
{
    if (!isNumberKind(kind)) {
        if (kind == ColumnKind::Blob) {
            if (v.isNull())
                return QVariant(QMetaType::fromType<QByteArray>());
            return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
        }
        return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v.toString());
    }
    const QVariant null(QMetaType::fromType<double>());
    if (v.isNull())
        return null;
    double x = 0;
    bool ok = true;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        x = double(v.toLongLong());
        break;
    case QMetaType::Double:
        x = v.toDouble();
        break;
    default: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return null;
        x = t.toDouble(&ok);
        ok = ok && std::isfinite(x);
        break;
    }
    }
    if (!ok) {
        *problem = QStringLiteral("“%1”不是数字").arg(v.toString());
        return null;
    }
    switch (kind) {
    case ColumnKind::Integer:
        if (x != std::floor(x) || std::fabs(x) > 9.0e15) {
            *problem = QStringLiteral("“%1”不是整数").arg(v.toString());
            return null;
        }
        return QVariant(qlonglong(x));
    // Exact columns get the exact text of the value rounded as the program rounds it.
    case ColumnKind::Money: return QString::number(money::round(x), 'f', 2);
    case ColumnKind::Price: return QString::number(money::price(x), 'f', 4);
    case ColumnKind::Quantity: return QString::number(money::quantity(x), 'f', 6);
    default: return QVariant(x);
    }
}

struct Failure {
    QString message;
};

void mustExec(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        throw Failure{errorText(q.lastError()) + QStringLiteral("\n") + sql};
}

// Copies one table's rows, in the file's row order, in statements of many rows each.
qint64 copyTable(QSqlDatabase source, QSqlDatabase target, const QString &table)
{
    const QList<QPair<QString, ColumnKind>> columns = schema::columnKinds(table);
    QStringList names, reads;
    for (const auto &c : columns) {
        names << c.first;
        // A text column gives its value as SQLite writes it as text (a number stored there
        // keeps SQLite's own form).
        reads << (c.second == ColumnKind::Text || c.second == ColumnKind::NoCaseText
                      ? QStringLiteral("cast(%1 as text)").arg(c.first)
                      : c.first);
    }
    QSqlQuery in(source);
    in.setForwardOnly(true);
    if (!in.exec(QStringLiteral("select %1 from %2 order by rowid").arg(reads.join(QLatin1Char(',')), table)))
        throw Failure{QStringLiteral("读取表 %1 失败：%2").arg(table, errorText(in.lastError()))};

    const int perRow = int(columns.size());
    const int batch = qBound(1, 20000 / perRow, 500);
    const QString one = QStringLiteral("(%1)").arg(QStringList(perRow, QStringLiteral("?")).join(QLatin1Char(',')));
    const auto statement = [&](int rows) {
        auto q = std::make_unique<QSqlQuery>(target);
        const QString sql = QStringLiteral("insert into %1 (%2) values %3")
                                .arg(table, names.join(QLatin1Char(',')), QStringList(rows, one).join(QLatin1Char(',')));
        if (!q->prepare(sql))
            throw Failure{QStringLiteral("写入表 %1 失败：%2").arg(table, errorText(q->lastError()))};
        return q;
    };
    std::unique_ptr<QSqlQuery> full;
    QVariantList values;
    values.reserve(batch * perRow);
    qint64 row = 0;
    const auto flush = [&] {
        const int rows = int(values.size() / perRow);
        if (rows == 0)
            return;
        std::unique_ptr<QSqlQuery> partial;
        QSqlQuery *q = nullptr;
        if (rows == batch) {
            if (!full)
                full = statement(batch);
            q = full.get();
        } else {
            partial = statement(rows);
            q = partial.get();
        }
        for (int i = 0; i < values.size(); ++i)
            q->bindValue(i, values.at(i));
        if (!q->exec())
            throw Failure{QStringLiteral("写入表 %1 失败：%2").arg(table, errorText(q->lastError()))};
        values.clear();
    };
    while (in.next()) {
        ++row;
        for (int c = 0; c < perRow; ++c) {
            QString problem;
            values << convert(in.value(c), columns.at(c).second, &problem);
            if (!problem.isEmpty())
                throw Failure{QStringLiteral("表 %1 第 %2 行%3的列 %4 的值%5。")
                                  .arg(table)
                                  .arg(row)
                                  .arg(schema::hasKey(table) ? QStringLiteral("（iid=%1）").arg(in.value(0).toString()) : QString(),
                                       columns.at(c).first, problem)};
        }
        if (values.size() >= qsizetype(batch) * perRow)
            flush();
    }
    if (in.lastError().isValid())
        throw Failure{QStringLiteral("读取表 %1 失败：%2").arg(table, errorText(in.lastError()))};
    flush();
    return row;
}

// The key a table's next row gets on the server: past every key the file has handed out, the
// rows deleted since included (SQLite keeps the largest in sqlite_sequence).
void setKeySequence(QSqlDatabase source, QSqlDatabase target, const QString &table)
{
    qint64 last = 0;
    QSqlQuery q(source);
    if (q.exec(QStringLiteral("select max(iid) from %1").arg(table)) && q.next())
        last = q.value(0).toLongLong();
    q.finish();
    if (q.exec(QStringLiteral("select seq from sqlite_sequence where name = '%1'").arg(table)) && q.next())
        last = std::max(last, q.value(0).toLongLong());
    q.finish();
    QSqlQuery t(target);
    mustExec(t, last > 0 ? QStringLiteral("select setval(pg_get_serial_sequence('%1', 'iid'), %2, true)").arg(table).arg(last)
                         : QStringLiteral("select setval(pg_get_serial_sequence('%1', 'iid'), 1, false)").arg(table));
}

TableCheck compare(QSqlDatabase source, QSqlDatabase target, const QString &table)
{
    TableCheck c;
    c.table = table;
    const auto scalar = [&](QSqlDatabase db, const QString &sql) {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            throw Failure{QStringLiteral("核对表 %1 失败：%2").arg(table, errorText(q.lastError()))};
        return q.value(0);
    };
    c.sourceRows = scalar(source, QStringLiteral("select count(*) from %1").arg(table)).toLongLong();
    c.targetRows = scalar(target, QStringLiteral("select count(*) from %1").arg(table)).toLongLong();
    for (const auto &col : schema::columnKinds(table)) {
        if (col.second != ColumnKind::Money)
            continue;
        // SQLite's total() counts '' and NULL as 0, as the server's sum leaves NULL out.
        const double src = scalar(source, QStringLiteral("select total(%1) from %2").arg(col.first, table)).toDouble();
        const QString dst = scalar(target, QStringLiteral("select coalesce(sum(%1), 0)::text from %2").arg(col.first, table)).toString();
        c.sums.append({col.first, toCents(src), toCents(dst.toDouble())});
    }
    return c;
}

} // namespace

bool TableCheck::same() const
{
    if (sourceRows != targetRows)
        return false;
    for (const Sum &s : sums)
        if (s.sourceCents != s.targetCents)
            return false;
    return true;
}

QStringList Result::report() const
{
    QStringList lines;
    for (const TableCheck &c : checks) {
        QString line = QStringLiteral("%1 %2：行数 %3 → %4").arg(c.same() ? QStringLiteral("一致") : QStringLiteral("不一致"), c.table)
                           .arg(c.sourceRows)
                           .arg(c.targetRows);
        for (const TableCheck::Sum &s : c.sums)
            line += QStringLiteral("，%1 合计 %2 → %3").arg(s.column, centsText(s.sourceCents), centsText(s.targetCents));
        lines << line;
    }
    return lines;
}

QString targetRefusal(QSqlDatabase target)
{
    if (!target.isOpen())
        return QStringLiteral("没有连接到数据库服务器。");
    if (&SqlDialect::of(target) != &SqlDialect::postgresql())
        return QStringLiteral("目标不是 PostgreSQL 数据库。");
    QSqlQuery q(target);
    if (!q.exec(SqlDialect::postgresql().tableNamesQuery()))
        return QStringLiteral("无法读取数据库 %1 的表：%2").arg(target.databaseName(), errorText(q.lastError()));
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    if (tables.isEmpty())
        return {};
    tables.sort();
    return QStringLiteral("数据库 %1 不是空的（已有 %2 张表，例如 %3），只能迁移到一个空数据库。"
                          "请在服务器上新建一个空数据库，并把它的名字写进设置文件的 db_name。")
        .arg(target.databaseName())
        .arg(tables.size())
        .arg(tables.first());
}

namespace {
// Turns source (the shop's file, opened to read only) into a connection on a copy of it upgraded
// as the program's start upgrades a file: a file an older version made moves with the tables,
// columns and converted values this version has, and the shop's file itself is only read. The
// copy is one consistent moment of the file (VACUUM INTO), however the program that has the file
// open writes meanwhile. Empty when it worked, else why not.
QString upgradedSnapshot(QSqlDatabase &source, const QString &copy)
{
    if (copy.isEmpty())
        return QStringLiteral("无法建立临时文件夹");
    QSqlQuery v(source);
    if (!v.prepare(QStringLiteral("vacuum into ?")))
        return errorText(v.lastError());
    v.addBindValue(copy);
    if (!v.exec())
        return errorText(v.lastError());
    v.finish();
    source.close();
    source.setConnectOptions(QString());
    source.setDatabaseName(copy);
    if (!source.open())
        return errorText(source.lastError());
    try {
        schema::upgrade(source);
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}
} // namespace

Result copyFile(const QString &sqliteFile, QSqlDatabase target, const Progress &progress)
{
    Result r;
    if (!QFileInfo(sqliteFile).isFile()) {
        r.error = QStringLiteral("数据库文件不存在：%1").arg(sqliteFile);
        return r;
    }
    r.error = targetRefusal(target);
    if (!r.error.isEmpty())
        return r;
    const QString name = QStringLiteral("migrate-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QTemporaryDir snapshot;
    {
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        source.setDatabaseName(sqliteFile);
        source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QString why;
        if (!source.open()) {
            r.error = QStringLiteral("数据库文件无法打开：%1\n详细信息：%2").arg(sqliteFile, errorText(source.lastError()));
        } else if (!schema::verify(source, sqliteFile, &why)) {
            r.error = QStringLiteral("%1 不是本程序完好的数据库，不能迁移：%2").arg(sqliteFile, why);
        } else if (why = upgradedSnapshot(source, snapshot.isValid() ? snapshot.filePath(QStringLiteral("source.db")) : QString()); !why.isEmpty()) {
            r.error = QStringLiteral("%1 无法按本版本升级后迁移：%2").arg(sqliteFile, why);
        } else if (!target.transaction()) {
            r.error = QStringLiteral("无法在服务器上开始事务：%1").arg(errorText(target.lastError()));
        } else {
            const QStringList tables = schema::tableNames();
            try {
                QSqlQuery(target).exec(QStringLiteral("set client_min_messages = warning"));
                try {
                    schema::create(target);
                } catch (const DbError &e) {
                    throw Failure{QStringLiteral("在服务器上建表失败：%1").arg(e.message())};
                }
                for (int i = 0; i < tables.size(); ++i) {
                    if (progress)
                        progress(i, int(tables.size()), tables.at(i));
                    r.rows += copyTable(source, target, tables.at(i));
                    if (schema::hasKey(tables.at(i)))
                        setKeySequence(source, target, tables.at(i));
                }
                if (progress)
                    progress(int(tables.size()), int(tables.size()), QString());
                bool same = true;
                for (const QString &t : tables) {
                    r.checks << compare(source, target, t);
                    same = same && r.checks.last().same();
                }
                if (!same)
                    throw Failure{QStringLiteral("复制后的数据与文件不一致（见核对表）")};
                if (!target.commit())
                    throw Failure{QStringLiteral("提交失败：%1").arg(errorText(target.lastError()))};
                r.copied = true;
                r.error.clear();
                // The planner's statistics for the moved tables now, not when the server's
                // background analysis gets to them: until then a busy shop's lists are planned
                // as if the tables were empty. A failure here leaves the copy as it is.
                QSqlQuery analyze(target);
                if (!analyze.exec(QStringLiteral("analyze")))
                    qWarning("analyze after the migration: %s", qPrintable(errorText(analyze.lastError())));
            } catch (const Failure &f) {
                target.rollback();
                r.error = f.message + QStringLiteral("\n迁移已撤销，服务器上的数据库没有改动。");
            }
        }
        source.close();
    }
    QSqlDatabase::removeDatabase(name);
    return r;
}

} // namespace migrate
