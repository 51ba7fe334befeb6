// A grid that shows rows a search handed over to its window.
#pragma once
#include <functional>
#include <memory>

class QSqlQueryModel;

// Shows rows a search returned (show puts them into its grid) and keeps them in held, the
// window's member. The rows held before go once the event being handled is over: a click in
// the old rows (a tick, a button that searches again) may still be running on them.
void ShowHandedRows(std::unique_ptr<QSqlQueryModel> &held, std::unique_ptr<QSqlQueryModel> rows,
                    const std::function<void(QSqlQueryModel *)> &show);
