// Writing a list as an .xlsx workbook (libxlsxwriter): a bold header row that stays in view,
// numbers as numbers, amounts with two decimals, dates as dates, columns as wide as their text.
#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

enum class XlsxKind {
    Text,     // as it is
    Number,   // a number cell in the general format (quantities, counts)
    Money,    // a number cell shown with two decimals
    Date,     // a date cell (from "yyyy-MM-dd" text, or a QDate), shown yyyy-mm-dd
    DateTime, // a date cell with its time (from "yyyy-MM-dd hh:mm:ss" or "yyyy-MM-dd hh:mm"), shown with seconds
};

struct XlsxColumn {
    QString title;
    XlsxKind kind = XlsxKind::Text;
};

// Writes one sheet: the header, then rows[r] (a value per column). A value that does not fit
// its column's kind (a text in a number column, a date that is none) is written as text; a
// null value leaves its cell empty. The sheet is written row by row (libxlsxwriter's constant
// memory mode). Returns false with *error set when the file cannot be written.
bool WriteXlsxFile(const QString &path, const QList<XlsxColumn> &columns, const QList<QVector<QVariant>> &rows,
                   QString *error = nullptr);
