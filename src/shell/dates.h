// Typed dates: the forms operators type ("2025-1-5", "2025/01/05", "2025.1.5", "20250105", a
// date with a time after it), read leniently and stored normalised as "yyyy-MM-dd".
#pragma once
#include <QDate>
#include <QString>

class Query;

namespace dates {

// The date of a typed text; invalid when the text is no date ("2024-13-40", "").
QDate parse(const QString &text);
// The date of a field that must hold one: false with "<field>不是有效的日期：<text>" in *error.
bool require(const QString &field, const QString &text, QDate *out, QString *error);
// The date of a field that must hold one; refuses it (Refusal) with require()'s message.
QDate required(const QString &field, const QString &text);
// The date of a field that may be left empty (a search condition): invalid when empty,
// refused (Refusal) when it holds no date.
QDate optional(const QString &field, const QString &text);
// The same as stored text "yyyy-MM-dd" (empty for an empty optional field).
QString requiredText(const QString &field, const QString &text);
QString optionalText(const QString &field, const QString &text);
// The text of a typed date normalised to "yyyy-MM-dd"; empty when it is no date.
QString normalised(const QString &text);

// A count of days typed or set for a lead time (how many days ahead to remind): a whole number
// from -36500 to 36500 (a century either way), "" counting 0. False with the message naming
// `field` in *error: "<field>不是有效的整数：1.5", "<field>必须在-36500到36500之间：40000".
bool wholeDays(const QString &field, const QString &text, int *days, QString *error);

// The day rule of stored dates. A stored date may carry a time after its day ("2025-01-05
// 10:00:00"); a condition on dates compares the day alone. As ranges of the stored text, which
// an index on the column serves: the day is not before `from` when the text is >= from, and
// not after `to` when the text is < dayAfterText(to).
// The first text after every stored date of day `day` ("yyyy-MM-dd"): the next day; after
// 9999-12-31, which has no next day in four digits, "9999-12-32", which still sorts after every
// time of that day.
QString dayAfterText(const QString &day);
// Adds " and <column>>= :rq0 " (when `from` is not empty) and " and <column>< :rq1 " with the
// day after `to` (when `to` is not empty) to q. from and to are "yyyy-MM-dd" texts.
void addDayRange(Query &q, const QString &column, const QString &from, const QString &to);

} // namespace dates
