// 维修管理 (repair management) — TFormwxgl: the repair order editor: header, labour lines,
// parts lines over the scratch table wx_pjckbbd, save, delete, browse and open by query.
#pragma once
#include "partsgrid.h"
#include "partslines.h"
#include "printhook.h"
#include "wxglops.h"

#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <functional>

namespace customers {
struct CustomerRow;
}

class DateField;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTimeEdit;

class TFormwxgl : public QWidget, public PartsGridOwner {
    Q_OBJECT
public:
    explicit TFormwxgl(QWidget *parent = nullptr);
    ~TFormwxgl() override;

    // Tool band
    QLineEdit *Edit2;   // 维修单号
    QLineEdit *Edit15;  // 填单日期
    QPushButton *BitBtn18, *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn19, *BitBtn20, *BitBtn5, *BitBtn22,
        *BitBtn24, *BitBtn23;
    QMenu *approvalMenu;  // 审批单打印 / 审批单设计
    QAction *N_spdy;      // 审批单打印
    QAction *N_spsj;      // 审批单设计
    // Hidden buttons that only code presses
    QPushButton *ini, *prt, *prtsp, *BitBtn21;

    // Header "客户信息"
    QGroupBox *GroupBox1;
    QLineEdit *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit14, *Edit8, *Edit9, *Edit10, *Edit11, *Edit12, *Edit13;
    QPushButton *BitBtn6; // ">>>" of the customer lookup
    QTimeEdit *sj1, *sj2, *sj3;
    QComboBox *ComboBox1;
    QLineEdit *eyhje, *Edit1, *Edit16, *eyjfy, *ezjez;
    QPlainTextEdit *Memo1, *Memo2;
    QLabel *Label_bxxm;
    QPushButton *BitBtn7; // "选择" of the reported items
    QLabel *LabelHint;
    // What is due or overdue for the vehicle of Edit10 (hidden when nothing is).
    QLabel *LabelDue;
    DateField *date15, *date6, *date7, *date12, *date14;

    // Labour section "维修项目信息" (hidden)
    QGroupBox *GroupBox2;
    QTableView *DBGrid1;
    QPushButton *BitBtn8, *BitBtn9, *BitBtn10; // 新增 / 修改 / 删除维修项目

    // Parts section "维修信息登记"
    QGroupBox *GroupBox3;
    PartsGrid *DBGrid2;
    QStatusBar *sb1;
    QLabel *sb1Panels[4];
    QMenu *gridMenu;
    QAction *N1; // 选中的列往下复制5行相同内容
    QAction *N2; // 删除一行记录
    QAction *N3; // 插入50行空白记录

    PartsLinesModel *partsModel() const { return m_parts; }

    // ---- actions of the window (the buttons call these)
    void reset();                 // ini / 重填单据
    void BitBtn1Click();          // 保存整张维修单
    void BitBtn2Click();          // 删除整张维修单
    void BitBtn3Click();          // 前一条记录
    void BitBtn4Click();          // 后一条记录
    void BitBtn22Click();         // 查询
    void customerLookup();        // Enter in Edit3 / its ">>>"
    void reportedItemLookup();    // hidden "选择" beside Memo2
    void labourAdd();
    void labourChange();
    void labourDelete();
    void copyDown();              // N1
    void deleteRow();             // N2
    void insertBlankRows();       // N3
    void catalogueLookup() override; // Enter / ellipsis on "编号"

    // ---- pieces the printing side uses too
    // The four empty-field checks of save and print; shows the message and returns false.
    bool checkHeader();
    // Writes the grid's current line (errors ignored).
    void commitCurrentLine();
    // Removes the blank parts lines and reopens the grid.
    void cleanUpBlankLines();
    // Appends n blank lines and reopens the grid.
    void appendBlankLines(int n) override;
    void reopenGrids();
    void recomputeTotals();
    void refreshStatusBar();
    // The status bar, the total Edit1 and the estimate eyjfy from the stored parts lines.
    void refreshTotalsFromLines();
    // Loads the stored order djh into the form; receiptFromHkb: the received amount from the
    // order's first receipt instead of the header.
    void loadOrder(const QString &djh, bool receiptFromHkb);
    // The header as typed.
    repair::OrderHeader header() const;
    // True while the editor holds a new order whose number the save takes.
    bool numberAtSave() const { return m_numberAtSave; }
    // The last save of this editor: the number taken and the lines written (printed after it).
    const repair::SaveResult &lastSave() const { return m_lastSave; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildToolBand(class QVBoxLayout *outer);
    // Keys of the frequent actions (Ctrl+S save, Ctrl+P preview, Ctrl+N new order, Ctrl+F
    // search, Esc close while no lines are typed) on the existing buttons.
    void installKeys();
    // True while the order has labour lines or parts lines with an item.
    bool hasLines() const;
    void buildHeader(class QVBoxLayout *outer);
    void buildLabour(class QVBoxLayout *outer);
    void buildParts(class QVBoxLayout *outer);
    void reloadCategories();
    void fillCustomer(const customers::CustomerRow &customer);
    void showHeader(const repair::OrderHeader &h);
    // Shows in LabelDue the service reminders of the plate in Edit10 (and the typed reading).
    void showDue();
    void onTotals(double sl, double je);
    void discountChanged();
    void print(RepairPrintKind kind);
    bool browseSequence(int *seq);
    // Edit2 shows the number of a loaded order, or, for a new one (djh empty), greyed, that the
    // save takes its number; version: the loaded order's save counter, -1 for a new order.
    void showNumber(const QString &djh, qint64 version);

    PartsLinesModel *parts();
    QPointer<PartsLinesModel> m_parts;
    QList<QWidget *> m_chain;
    bool m_shownOnce = false;
    bool m_numberAtSave = true;   // a new order: its number is taken by the save
    qint64 m_loadedVersion = -1;  // the loaded order's save counter
    repair::SaveResult m_lastSave;
    // Empties the fields for a new order; scratchReady: the save emptied the scratch tables
    // and gave the blank lines already, in its own transaction.
    void resetFields(bool scratchReady);
};

// The process-wide editor while it is open.
inline TFormwxgl *Formwxgl = nullptr;
