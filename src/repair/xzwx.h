// 编辑维修项目 (edit repair item) — TFormxzwx: one labour line of the order being edited: item,
// team, fee, charge, remark and the team's commission.
#pragma once
#include <QDialog>
#include <QVariant>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormxzwx : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzwx(QWidget *parent = nullptr);

    QLineEdit *Edit1;      // 项目名称
    QPushButton *BitBtn3;  // ">>>" item lookup
    QComboBox *ComboBox1;  // 班组名称
    QLineEdit *Edit2;      // 工时费
    QLineEdit *Edit3;      // 实收金额
    QComboBox *ComboBox2;  // 备注
    QLineEdit *Edit4;      // 提成比例 (hidden)
    QLineEdit *Edit5;      // 提成金额 (hidden)
    QLineEdit *edjh;       // order number (hidden)
    QLabel *Label4, *Label5, *Label6;
    QPushButton *BitBtn1;  // 保存
    QPushButton *BitBtn2;  // 取消

    // Fills the team and remark lists, sets the order number and empties the entry fields.
    void prepare(const QString &djh);
    // Shows an existing line for changing.
    void loadLine(const QString &wxmc, const QString &bzmc, const QVariant &gsje, const QVariant &ssje,
                  const QVariant &tcbl, const QString &zmlb, const QVariant &tcje);

    void itemLookup();
    void teamChosen();
    void recomputeCommission();
    void save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
