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

    // Tool band (objectNames in brackets)
    QLineEdit *m_number;             // 维修单号 (Edit2)
    QLineEdit *m_orderDate;          // 填单日期 (Edit15)
    QPushButton *m_refill;           // 重填单据 (BitBtn18)
    QPushButton *m_save;             // 保存整张维修单 (BitBtn1)
    QPushButton *m_delete;           // 删除整张维修单 (BitBtn2)
    QPushButton *m_previous;         // 前一条记录 (BitBtn3)
    QPushButton *m_next;             // 后一条记录 (BitBtn4)
    QPushButton *m_preview;          // 打印预览 (BitBtn19)
    QPushButton *m_designReport;     // 报表设计 (BitBtn20)
    QPushButton *m_close;            // 返回 (BitBtn5)
    QPushButton *m_search;           // 查询 (BitBtn22)
    QPushButton *m_printQuote;       // 打印报价单 (BitBtn24)
    QPushButton *m_printApproval;    // 打印审批单 (BitBtn23)
    QMenu *approvalMenu;  // 审批单打印 / 审批单设计
    QAction *N_spdy;      // 审批单打印
    QAction *N_spsj;      // 审批单设计
    // Hidden buttons that only code presses
    QPushButton *ini, *prt, *prtsp;
    QPushButton *m_designWithoutParts; // 无配件报表设计 (BitBtn21)

    // Header "客户信息"
    QGroupBox *GroupBox1;
    QLineEdit *m_customer;      // 客户名称/司机 (Edit3)
    QLineEdit *m_phone;         // 电话 (Edit4)
    QLineEdit *m_address;       // 地址 (Edit5)
    QLineEdit *m_repairDate;    // 维修时间 (Edit6)
    QLineEdit *m_promisedDate;  // 承诺交车时间 (Edit7)
    QLineEdit *m_finishedDate;  // 完工时间 (Edit14)
    QLineEdit *m_vehicleModel;  // 车型 (Edit8)
    QLineEdit *m_vin;           // 车架号 (Edit9)
    QLineEdit *m_plate;         // 车牌号 (Edit10)
    QLineEdit *m_engineNumber;  // 发动机号 (Edit11)
    QLineEdit *m_purchaseDate;  // 购车日期 (Edit12)
    QLineEdit *m_mileage;       // 公里数 (Edit13)
    QPushButton *m_customerLookup; // ">>>" of the customer lookup (BitBtn6)
    QTimeEdit *sj1, *sj2, *sj3;
    QComboBox *ComboBox1;
    QLineEdit *eyhje;           // 优惠金额
    QLineEdit *m_total;         // 合计金额 (Edit1)
    QLineEdit *m_received;      // 本次已收款金额 (Edit16)
    QLineEdit *eyjfy;           // 预计费用
    QLineEdit *ezjez;           // the total before the discount (hidden)
    QPlainTextEdit *Memo1, *Memo2;
    QLabel *Label_bxxm;
    QPushButton *m_reportedItems; // "选择" of the reported items (BitBtn7)
    QLabel *LabelHint;
    // What is due or overdue for the vehicle of m_plate (hidden when nothing is).
    QLabel *LabelDue;
    DateField *date15, *date6, *date7, *date12, *date14;

    // Labour section "维修项目信息" (hidden)
    QGroupBox *GroupBox2;
    QTableView *DBGrid1;
    QPushButton *m_addLabour;    // 新增维修项目 (BitBtn8)
    QPushButton *m_changeLabour; // 修改维修项目 (BitBtn9)
    QPushButton *m_deleteLabour; // 删除维修项目 (BitBtn10)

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
    void saveOrder();             // 保存整张维修单
    void deleteOrder();           // 删除整张维修单
    void previousOrder();         // 前一条记录
    void nextOrder();             // 后一条记录
    void findOrder();             // 查询
    void customerLookup();        // Enter in m_customer / its ">>>"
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
    // The status bar, the total (m_total) and the estimate eyjfy from the stored parts lines.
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
    // Shows in LabelDue the service reminders of the plate in m_plate (and the typed reading).
    void showDue();
    void onTotals(double sl, double je);
    void discountChanged();
    void print(RepairPrintKind kind);
    bool browseSequence(int *seq);
    // m_number shows the number of a loaded order, or, for a new one (djh empty), greyed, that the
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
