// Typed dates: the forms operators type ("2025-1-5", "2025/01/05", "2025.1.5", "20250105", a
// date with a time after it), read leniently and stored normalised as "yyyy-MM-dd".
#pragma once
#include <QDate>
#include <QString>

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

} // namespace dates
