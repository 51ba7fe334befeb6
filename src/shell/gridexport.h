// Export of a list grid to a spreadsheet file.
#pragma once

class QTableView;

// Writes the grid's rows to an .xls file chosen in a save dialog: header titles at the grid's
// own column indexes, whole numbers as 16-bit integer cells, floats as number cells, the rest
// as text; at most 65535 data rows. Does nothing when the grid has no rows. Announces
// "数据导出完毕！" and opens the file's folder.
void ExportGridToXls(QTableView *grid);

// Writes the grid's visible columns, packed from the first column, to a new .xls workbook
// (header row, at most 65535 data rows; numeric fields as number cells, the rest as text) and
// opens it. Does nothing when the grid has no rows. False when the operator stopped or the
// file could not be written; true otherwise (a cancelled save dialog and an empty grid included).
bool ExportGridToExcel(QTableView *grid);
