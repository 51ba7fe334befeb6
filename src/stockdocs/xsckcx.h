// 配件销售出库查询 — TFormxsckcx: parts that saved repair orders took out of stock.
#pragma once
#include "inventory/stockrule.h"

#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QStatusBar;
class QTableView;

class TFormxsckcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormxsckcx(QWidget *parent = nullptr);
    ~TFormxsckcx() override;

    QLineEdit *Edit1;     // 配件编号或名称
    QLineEdit *Edit2;     // 日期从
    QLineEdit *Edit3;     // 到
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 导出Excel
    QPushButton *BitBtn3; // 返回
    QTableView *DBGrid1;  // the lines found
    QStatusBar *StatusBar1;

    void query();
    // The lines of exactly this part dated from..to (yyyy-MM-dd): its number in the search box,
    // the dates, the query run. The part holds until the operator changes the search text.
    void showPart(const ItemKey &part, const QString &from, const QString &to);
    // The part the list is narrowed to, if any.
    std::optional<ItemKey> part() const { return m_part; }

private:
    std::optional<ItemKey> m_part;
    std::unique_ptr<QSqlQueryModel> m_rows; // the lines the last search found
    QLabel *m_partLabel = nullptr;
    QLabel *m_totalQty = nullptr;
    QLabel *m_totalAmount = nullptr;
};

inline TFormxsckcx *Formxsckcx = nullptr;
