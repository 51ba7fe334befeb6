#include "handedrows.h"

#include <QSqlQueryModel>

void ShowHandedRows(std::unique_ptr<QSqlQueryModel> &held, std::unique_ptr<QSqlQueryModel> rows,
                    const std::function<void(QSqlQueryModel *)> &show)
{
    // The view's selection of the old rows goes with them (Qt ties it to their model).
    show(rows.get());
    if (held)
        held.release()->deleteLater();
    held = std::move(rows);
}
