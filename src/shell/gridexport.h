// Export of a list grid to a spreadsheet file.
#pragma once

class QTableView;

// Both exports offer two kinds of file in their save dialog, and the suffix of the chosen name
// decides which is written (a name without one takes the first filter's):
// - .xlsx (libxlsxwriter): the visible columns in the order the grid shows them, a bold header
//   row that stays in view, columns as wide as their text; money columns (IsMoneyColumn) as
//   numbers with two decimals, other number fields as numbers, text columns whose every filled
//   cell is a date ("yyyy-MM-dd", with or without a time) as dates, the rest as text.
// - .xls, as described with each function.

// Writes the grid's rows to the file chosen in a save dialog that offers .xls first, .xlsx
// second. An .xls file holds the header titles at the grid's own column indexes, whole numbers
// as 16-bit integer cells, floats as number cells, the rest as text, at most 65535 data rows.
// Does nothing when the grid has no rows. Announces "数据导出完毕！" and opens the file's folder.
void ExportGridToXls(QTableView *grid);

// Writes the grid's visible columns to a new workbook chosen in a save dialog that offers .xlsx
// first, .xls second, and opens it. An .xls workbook packs the visible columns from the first
// (header row, at most 65535 data rows after a question; numeric fields as number cells, the
// rest as text). Asks before replacing an existing file. Does nothing when the grid has no rows.
// False when the operator stopped or the file could not be written; true otherwise (a
// cancelled save dialog and an empty grid included).
bool ExportGridToExcel(QTableView *grid);
