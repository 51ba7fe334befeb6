/*
 * Writes one worksheet of an .xlsx file from column descriptions and rows of QVariant values
 * through libxlsxwriter. A first pass over every row sizes each column from the text its cells
 * will show. The workbook is then built with bold, money and date formats, a frozen header row of
 * titles, and one row per entry. Each cell goes in as a number or date when its column kind asks
 * for one and the value reads as one, and as plain text otherwise. On a write error the partial
 * file is removed.
 */
#include "shell/xlsxwrite.h"

#include "shell/dbvalues.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include <xlsxwriter.h>

namespace {

// The width a text takes in Excel's units: wide (CJK) characters count two.
int displayWidth(const QString &text)
{
    int w = 0;
    // Each UTF-16 unit at or above U+1100 counts two, so a two-character CJK title gives 4 while
    // "ab" gives 2.
    for (const QChar c : text)
        w += c.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

// Accepts QDate, QDateTime or text, trying a full "yyyy-MM-dd hh:mm:ss" on the first 19
// characters, then a 16-character text with minutes only, then the first 10 characters as a date
// at midnight.
bool readDateTime(const QVariant &v, bool withTime, lxw_datetime *out)
{
    QDateTime dt;
    if (v.typeId() == QMetaType::QDate) {
        dt = QDateTime(v.toDate(), QTime(0, 0));
    } else if (v.typeId() == QMetaType::QDateTime) {
        dt = v.toDateTime();
    } else {
        const QString t = v.toString().trimmed();
        dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (!dt.isValid() && t.size() == 16)
            dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    }
    // A year outside 1900..9999 returns false, and the caller then writes the value as text;
    // withTime false zeroes the time so Date columns drop it.
    if (!dt.isValid() || dt.date().year() < 1900 || dt.date().year() > 9999)
        return false;
    *out = {dt.date().year(), dt.date().month(), dt.date().day(), withTime ? dt.time().hour() : 0,
            withTime ? dt.time().minute() : 0, withTime ? double(dt.time().second()) : 0.0};
    return true;
}

bool readNumber(const QVariant &v, double *out)
{
    // Native numeric types convert directly; anything else is parsed from its trimmed text, and
    // NaN or infinity return false so the cell falls back to text.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
        || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::ULongLong) {
        *out = v.toDouble();
        return std::isfinite(*out);
    }
    return dbv::parseNumber(v.toString().trimmed(), out) && std::isfinite(*out);
}

// The text a cell shows, for the column width.
QString shownText(const QVariant &v, XlsxKind kind)
{
    double d = 0;
    // Two decimals match the "0.00" money format; date kinds measure their format pattern, which
    // has the shown width.
    if (kind == XlsxKind::Money && readNumber(v, &d))
        return QString::number(d, 'f', 2);
    if (kind == XlsxKind::Date)
        return QStringLiteral("yyyy-mm-dd");
    if (kind == XlsxKind::DateTime)
        return QStringLiteral("yyyy-mm-dd hh:mm:ss");
    return dbv::text(v);
}

} // namespace

bool WriteXlsxFile(const QString &path, const QList<XlsxColumn> &columns, const QList<QVector<QVariant>> &rows,
                   QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Row 0 holds the titles, so at most 1048575 data rows fit the sheet's 1048576.
    if (rows.size() >= 1048576)
        return fail(QStringLiteral("行数超过Excel的上限（1048575行）"));

    // Column widths from what the cells show, before any row is written.
    QList<int> widths;
    for (int c = 0; c < columns.size(); ++c) {
        int w = displayWidth(columns[c].title);
        for (const QVector<QVariant> &row : rows)
            if (c < row.size() && !row[c].isNull())
                w = std::max(w, displayWidth(shownText(row[c], columns[c].kind)));
        // Two units of padding, clamped: a longest width of 70 gives 60, a width of 1 gives 6.
        widths << std::clamp(w + 2, 6, 60);
    }

    // libxlsxwriter writes its temporary files next to the result, not in a shared folder.
    QTemporaryDir tmp(QFileInfo(path).absolutePath() + QStringLiteral("/.qinghe-xlsx-XXXXXX"));
    // Without a usable folder beside the result, the system temp path is used; tmpdir must outlive
    // book because options keeps only its pointer.
    QByteArray tmpdir = QFile::encodeName(tmp.isValid() ? tmp.path() : QDir::tempPath());
    lxw_workbook_options options{};
    // Constant-memory mode requires rows in ascending order, which the header-then-data loops
    // keep.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    if (!book)
        return fail(QStringLiteral("不能创建文件：%1").arg(path));
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *money = workbook_add_format(book);
    format_set_num_format(money, "0.00");
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");

    // Widths are set before any cell is written.
    for (int c = 0; c < columns.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    // Freezes row 0 so the titles stay visible while scrolling.
    worksheet_freeze_panes(sheet, 1, 0);
    for (int c = 0; c < columns.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c].title.toUtf8().constData(), bold);

    for (int r = 0; r < rows.size(); ++r) {
        const lxw_row_t at = lxw_row_t(r + 1);
        for (int c = 0; c < columns.size() && c < rows[r].size(); ++c) {
            const QVariant &v = rows[r][c];
            // Null or empty-text cells are left blank.
            if (v.isNull() || dbv::text(v).isEmpty())
                continue;
            const XlsxKind kind = columns[c].kind;
            double d = 0;
            lxw_datetime dt{};
            lxw_error rc = LXW_NO_ERROR;
            if ((kind == XlsxKind::Number || kind == XlsxKind::Money) && readNumber(v, &d))
                rc = worksheet_write_number(sheet, at, lxw_col_t(c), d, kind == XlsxKind::Money ? money : nullptr);
            else if ((kind == XlsxKind::Date || kind == XlsxKind::DateTime) && readDateTime(v, kind == XlsxKind::DateTime, &dt))
                rc = worksheet_write_datetime(sheet, at, lxw_col_t(c), &dt, kind == XlsxKind::Date ? date : dateTime);
            else
                rc = worksheet_write_string(sheet, at, lxw_col_t(c), dbv::text(v).toUtf8().constData(), nullptr);
            if (rc != LXW_NO_ERROR) {
                // The book is closed before the partial file is removed.
                workbook_close(book);
                QFile::remove(path);
                return fail(QStringLiteral("写入Excel文件失败：%1").arg(QString::fromUtf8(lxw_strerror(rc))));
            }
        }
    }
    // Closing assembles the zip, so errors here mean the file is unusable.
    if (const lxw_error rc = workbook_close(book); rc != LXW_NO_ERROR) {
        QFile::remove(path);
        return fail(QStringLiteral("写入Excel文件失败：%1（%2）").arg(QString::fromUtf8(lxw_strerror(rc)), path));
    }
    return true;
}
