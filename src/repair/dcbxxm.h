// 报修项目查询 — reported-item lookup.
#pragma once
#include "shell/picker.h"

class TFormdcbxxm : public TPickerForm {
    Q_OBJECT
public:
    explicit TFormdcbxxm(QWidget *parent = nullptr);
    QLabel *Label2;          // (支持模糊查询)
    QPushButton *btnDelete;  // 删除

    void deleteCurrent();
    // Shows the rows a search for text found (a deletion searches for text again).
    void showFound(const QString &text, std::unique_ptr<QSqlQueryModel> rows);

protected:
    void search() override;

private:
    QString m_searched; // the text the rows shown were searched with (a deletion searches again)
};
