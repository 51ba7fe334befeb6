// 维修管理 (repair management) — the repair order editor: one order at a time, its lines in the
// scratch tables until the whole order is saved.
#include "wxgl.h"

#include "cxts.h"
#include "dcbxxm.h"
#include "dckh.h"
#include "dcxmxx.h"
#include "lookups.h"
#include "customers/customerlookup.h"
#include "inventory/cataloguelookup.h"
#include "xzwx.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/docnumbers.h"
#include "shell/guard.h"
#include "shell/keyfilter.h"
#include "shell/money.h"
#include "shell/odometer.h"
#include "shell/listgrid.h"
#include "shell/pickdate.h"
#include "shell/prompts.h"
#include "shell/session.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Gives a right-aligned caption, so each label lines up against the field to its right in the
// header grid.
QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Gives a fixed-width time editor that shows seconds; the three of these sit beside the repair,
// promised and finished dates.
QTimeEdit *timePicker(const QString &name, QWidget *parent)
{
    auto *t = new QTimeEdit(parent);
    t->setObjectName(name);
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    t->setFixedWidth(90);
    return t;
}

// Drops the seconds. For example, 14:35:27 becomes 14:35:00; this is the default every reset gives
// the three time pickers.
QTime nowToMinute()
{
    const QTime t = QTime::currentTime();
    return QTime(t.hour(), t.minute());
}

} // namespace

// ================================================================ TFormwxgl

TFormwxgl::TFormwxgl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formwxgl"));
    setWindowTitle(QStringLiteral("维修管理"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
    // The window publishes itself through this global pointer; the destructor clears it only while
    // it still points here.
    Formwxgl = this;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 4);
    outer->setSpacing(4);
    // The tool band comes first because buildHeader places its print buttons. installKeys comes
    // last because it needs the buttons the band creates.
    buildToolBand(outer);
    buildHeader(outer);
    buildLabour(outer);
    buildParts(outer);
    installKeys();

    // Enter walks the header fields; Enter in the customer field runs the lookup.
    m_chain = {m_phone,        m_vehicleModel, m_vin,          ComboBox1,      m_address, m_plate,
               m_engineNumber, m_repairDate,   m_purchaseDate, m_mileage,      m_promisedDate,
               m_finishedDate, eyhje,          m_total,        m_received,     eyjfy};
    // Each field in the chain is filtered so eventFilter can move Enter on to the next field.
    for (QWidget *w : m_chain)
        w->installEventFilter(this);
    // An editable combo's keys arrive at its line edit, so that edit is filtered too; eventFilter
    // maps it back to ComboBox1.
    ComboBox1->lineEdit()->installEventFilter(this);
    m_customer->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);

    // The customer lookup's ">>>" shows only while the customer field (or the button) has the
    // focus, like the date buttons.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The button shows while either the customer field or the button itself has focus, so
        // clicking the button does not hide it first.
        m_customerLookup->setVisible(now && (now == m_customer || now == m_customerLookup));
    });
}

TFormwxgl::~TFormwxgl()
{
    // Child widgets go before the QObject connections do: focus moves while they are deleted.
    disconnect(qApp, nullptr, this, nullptr);
    // The lines model may already be gone with its connection (see parts()), so it is disconnected
    // only when still present.
    if (m_parts)
        disconnect(m_parts, nullptr, this, nullptr);
    if (Formwxgl == this)
        Formwxgl = nullptr;
}

void TFormwxgl::buildToolBand(QVBoxLayout *outer)
{
    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("Panel1"));
    // The number, the date and the buttons wrap onto a second line in a narrow window.
    auto *h = new FlowRow(4);
    band->setLayout(h);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    m_number = MakeEdit(band, QStringLiteral("Edit2"));
    m_number->setReadOnly(true);
    m_number->setFixedWidth(150);
    m_number->setStyleSheet(QStringLiteral("QLineEdit { background: #eef2f6; font-weight: bold; }"));
    m_orderDate = MakeEdit(band, QStringLiteral("Edit15"));
    m_orderDate->setFixedWidth(136);
    // Each caption and its field form one unit, so the flow layout wraps them together.
    for (const auto &[caption, edit] : {std::pair{QStringLiteral("维修单号"), m_number}, std::pair{QStringLiteral("填单日期"), m_orderDate}}) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(4);
        pair->addWidget(new QLabel(caption, band));
        pair->addWidget(edit);
        pair->addSpacing(4);
        h->addLayout(pair);
    }
    m_refill = MakeButton(band, QStringLiteral("BitBtn18"), QStringLiteral("重填单据"), 0);
    m_save = MakeButton(band, QStringLiteral("BitBtn1"), QStringLiteral("保存整张维修单"), 0);
    m_save->setStyleSheet(QStringLiteral("QPushButton { font-weight: bold; color: #1d4f80; }"));
    m_delete = MakeButton(band, QStringLiteral("BitBtn2"), QStringLiteral("删除整张维修单"), 0);
    m_previous = MakeButton(band, QStringLiteral("BitBtn3"), QStringLiteral("前一条记录"), 0);
    m_next = MakeButton(band, QStringLiteral("BitBtn4"), QStringLiteral("后一条记录"), 0);
    m_search = MakeButton(band, QStringLiteral("BitBtn22"), QStringLiteral("查询"), 0);
    m_preview = MakeButton(band, QStringLiteral("BitBtn19"), QStringLiteral("打印预览"), 0);
    m_printQuote = MakeButton(band, QStringLiteral("BitBtn24"), QStringLiteral("打印报价单"), 0);
    m_printApproval = MakeButton(band, QStringLiteral("BitBtn23"), QStringLiteral("打印审批单"), 0);
    m_designReport = MakeButton(band, QStringLiteral("BitBtn20"), QStringLiteral("报表设计"), 0);
    m_close = MakeButton(band, QStringLiteral("BitBtn5"), QStringLiteral("返回"), 0);
    // The print buttons sit in the header beside the remarks (buildHeader).
    for (QPushButton *b : {m_refill, m_save, m_delete, m_previous, m_next, m_search, m_close})
        h->addWidget(b);
    // These buttons are wired but hidden, so they run reset and printing only when clicked from
    // code.
    ini = MakeButton(band, QStringLiteral("ini"), QStringLiteral("ini"), 0);
    prt = MakeButton(band, QStringLiteral("prt"), QStringLiteral("prt"), 0);
    prtsp = MakeButton(band, QStringLiteral("prtsp"), QStringLiteral("prtsp"), 0);
    m_designWithoutParts = MakeButton(band, QStringLiteral("BitBtn21"), QStringLiteral("无配件报表设计"), 0);
    for (QPushButton *b : {ini, prt, prtsp, m_designWithoutParts})
        b->hide();
    outer->addWidget(band);

    // The approval menu pops up at the cursor from 打印审批单 and offers printing or designing the
    // approval form.
    approvalMenu = new QMenu(this);
    approvalMenu->setObjectName(QStringLiteral("PopupMenu1"));
    N_spdy = approvalMenu->addAction(QStringLiteral("审批单打印"));
    N_spsj = approvalMenu->addAction(QStringLiteral("审批单设计"));

    connect(m_refill, &QPushButton::clicked, this, [this] { reset(); });
    connect(ini, &QPushButton::clicked, this, [this] { reset(); });
    connect(m_save, &QPushButton::clicked, this, [this] { saveOrder(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteOrder(); });
    connect(m_previous, &QPushButton::clicked, this, [this] { previousOrder(); });
    connect(m_next, &QPushButton::clicked, this, [this] { nextOrder(); });
    connect(m_search, &QPushButton::clicked, this, [this] { findOrder(); });
    connect(m_close, &QPushButton::clicked, this, [this] { close(); });
    connect(m_preview, &QPushButton::clicked, this, [this] { print(RepairPrintKind::Preview); });
    connect(m_printQuote, &QPushButton::clicked, this, [this] { print(RepairPrintKind::Quotation); });
    connect(m_designReport, &QPushButton::clicked, this, [this] { print(RepairPrintKind::DesignOrder); });
    connect(m_designWithoutParts, &QPushButton::clicked, this, [this] { print(RepairPrintKind::DesignOrderNoParts); });
    connect(prt, &QPushButton::clicked, this, [this] { print(RepairPrintKind::PrintAfterSave); });
    connect(prtsp, &QPushButton::clicked, this, [this] { print(RepairPrintKind::ApprovalAfterSave); });
    connect(m_printApproval, &QPushButton::clicked, this, [this] { approvalMenu->popup(QCursor::pos()); });
    connect(N_spdy, &QAction::triggered, this, [this] { print(RepairPrintKind::Approval); });
    connect(N_spsj, &QAction::triggered, this, [this] { print(RepairPrintKind::DesignApproval); });
}

void TFormwxgl::buildHeader(QVBoxLayout *outer)
{
    GroupBox1 = new QGroupBox(QStringLiteral("客户信息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *g = new QGridLayout(GroupBox1);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    QWidget *p = GroupBox1;

    m_customer = MakeEdit(p, QStringLiteral("Edit3"));
    m_customer->setPlaceholderText(QStringLiteral("姓名/电话/车牌"));
    // The button is a child of the customer field and sits over its right 40 pixels. eventFilter
    // repositions it on each resize of the field.
    m_customerLookup = MakeButton(m_customer, "BitBtn6", QStringLiteral(">>>"), 0);
    m_customerLookup->setCursor(Qt::ArrowCursor);
    m_customerLookup->hide();
    // The 40-pixel right margin keeps typed text from running under the button.
    m_customer->setTextMargins(0, 0, 40, 0);
    m_phone = MakeEdit(p, QStringLiteral("Edit4"));
    m_address = MakeEdit(p, QStringLiteral("Edit5"));
    m_repairDate = MakeEdit(p, QStringLiteral("Edit6"));
    m_promisedDate = MakeEdit(p, QStringLiteral("Edit7"));
    m_finishedDate = MakeEdit(p, QStringLiteral("Edit14"));
    m_vehicleModel = MakeEdit(p, QStringLiteral("Edit8"));
    m_vin = MakeEdit(p, QStringLiteral("Edit9"));
    m_plate = MakeEdit(p, QStringLiteral("Edit10"));
    m_engineNumber = MakeEdit(p, QStringLiteral("Edit11"));
    m_purchaseDate = MakeEdit(p, QStringLiteral("Edit12"));
    m_mileage = MakeEdit(p, QStringLiteral("Edit13"));
    sj1 = timePicker(QStringLiteral("sj1"), p);
    sj2 = timePicker(QStringLiteral("sj2"), p);
    sj3 = timePicker(QStringLiteral("sj3"), p);
    ComboBox1 = new QComboBox(p);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setMaxVisibleItems(20);
    // Without a completer and with NoInsert, a typed category is neither completed nor added to
    // the list; ComboBox1->currentText() simply carries it into the header.
    ComboBox1->setCompleter(nullptr);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    eyhje = MakeEdit(p, QStringLiteral("eyhje"));
    m_total = MakeEdit(p, QStringLiteral("Edit1"));
    m_total->setReadOnly(true);
    m_received = MakeEdit(p, QStringLiteral("Edit16"));
    m_received->setStyleSheet(QStringLiteral("QLineEdit { color: #c00000; font-weight: bold; }"));
    eyjfy = MakeEdit(p, QStringLiteral("eyjfy"));
    // The four money fields are right-aligned and filtered by SignedNumberKeyFilter.
    for (QLineEdit *e : {eyhje, m_total, m_received, eyjfy}) {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SignedNumberKeyFilter::install(e);
    }
    m_total->setStyleSheet(QStringLiteral("QLineEdit { background: #eef2f6; font-weight: bold; }"));
    // This is a hidden field that holds labour plus parts before the discount; discountChanged
    // subtracts the discount from it.
    ezjez = MakeEdit(p, QStringLiteral("ezjez"));
    ezjez->setReadOnly(true);
    ezjez->setText(QStringLiteral("0"));
    ezjez->hide();
    Memo1 = new QPlainTextEdit(p);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    Memo2 = new QPlainTextEdit(p);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setTabChangesFocus(true);
    // The memo heights are derived from a one-line field, so they follow the font.
    const int lineH = m_customer->sizeHint().height();
    Memo1->setFixedHeight(lineH * 2 + 4);
    Memo2->setFixedHeight(lineH * 2 - 4);
    // Remarks hold at most 248 characters, reported items 255.
    const auto limit = [](QPlainTextEdit *m, int max) {
        QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, max] {
            const QString t = m->toPlainText();
            // setPlainText raises textChanged again, but the text is then within the limit, so the
            // handler stops there.
            if (t.size() > max) {
                m->setPlainText(t.left(max));
                m->moveCursor(QTextCursor::End);
            }
        });
    };
    limit(Memo1, 248);
    limit(Memo2, 255);
    Label_bxxm = label(QStringLiteral("报修项目"), p);
    m_reportedItems = MakeButton(p, QStringLiteral("BitBtn7"), QStringLiteral("选择"), 0);
    // The reported-items row stays hidden, though Memo2 is still cleared, loaded and saved with
    // the header.
    Memo2->hide();
    Label_bxxm->hide();
    m_reportedItems->hide();

    // Puts a date field and its time picker in one cell, with the date taking the spare width.
    const auto withTime = [p](QLineEdit *date, QTimeEdit *time) {
        auto *w = new QWidget(p);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        l->addWidget(date, 1);
        l->addWidget(time);
        return w;
    };

    // Four pairs of label and field per row.
    g->addWidget(label(QStringLiteral("客户名称/司机"), p), 0, 0);
    g->addWidget(m_customer, 0, 1);
    g->addWidget(label(QStringLiteral("电话"), p), 0, 2);
    g->addWidget(m_phone, 0, 3);
    g->addWidget(label(QStringLiteral("车型"), p), 0, 4);
    g->addWidget(m_vehicleModel, 0, 5);
    g->addWidget(label(QStringLiteral("车架号"), p), 0, 6);
    g->addWidget(m_vin, 0, 7);

    g->addWidget(label(QStringLiteral("维修类别"), p), 1, 0);
    g->addWidget(ComboBox1, 1, 1);
    g->addWidget(label(QStringLiteral("地址"), p), 1, 2);
    g->addWidget(m_address, 1, 3);
    g->addWidget(label(QStringLiteral("车牌号"), p), 1, 4);
    g->addWidget(m_plate, 1, 5);
    g->addWidget(label(QStringLiteral("发动机号"), p), 1, 6);
    g->addWidget(m_engineNumber, 1, 7);

    g->addWidget(label(QStringLiteral("维修时间"), p), 2, 0);
    g->addWidget(withTime(m_repairDate, sj1), 2, 1);
    g->addWidget(label(QStringLiteral("购车日期"), p), 2, 2);
    g->addWidget(m_purchaseDate, 2, 3);
    g->addWidget(label(QStringLiteral("公里数"), p), 2, 4);
    g->addWidget(m_mileage, 2, 5);
    g->addWidget(label(QStringLiteral("承诺交车时间"), p), 2, 6);
    g->addWidget(withTime(m_promisedDate, sj2), 2, 7);

    g->addWidget(label(QStringLiteral("完工时间"), p), 3, 0);
    g->addWidget(withTime(m_finishedDate, sj3), 3, 1);
    g->addWidget(label(QStringLiteral("优惠金额"), p), 3, 2);
    g->addWidget(eyhje, 3, 3);
    g->addWidget(label(QStringLiteral("合计金额"), p), 3, 4);
    g->addWidget(m_total, 3, 5);
    auto *l16 = label(QStringLiteral("本次已收款金额"), p);
    l16->setStyleSheet(QStringLiteral("color: #c00000;"));
    g->addWidget(l16, 3, 6);
    g->addWidget(m_received, 3, 7);

    g->addWidget(label(QStringLiteral("预计费用"), p), 4, 0);
    g->addWidget(eyjfy, 4, 1);
    g->addWidget(label(QStringLiteral("备注说明"), p), 4, 2);
    g->addWidget(Memo1, 4, 3, 1, 3);
    auto *printButtons = new QGridLayout;
    printButtons->setSpacing(4);
    printButtons->addWidget(m_preview, 0, 0);
    printButtons->addWidget(m_printQuote, 0, 1);
    printButtons->addWidget(m_printApproval, 1, 0);
    printButtons->addWidget(m_designReport, 1, 1);
    g->addLayout(printButtons, 4, 6, 1, 2);
    g->addWidget(Label_bxxm, 5, 0);
    g->addWidget(Memo2, 5, 1, 1, 6);
    g->addWidget(m_reportedItems, 5, 7);
    g->addWidget(ezjez, 5, 7);
    // Only the field columns stretch, so the captions keep their natural width.
    for (int c : {1, 3, 5, 7})
        g->setColumnStretch(c, 1);
    outer->addWidget(GroupBox1);

    LabelDue = new QLabel(this);
    LabelDue->setObjectName(QStringLiteral("LabelDue"));
    LabelDue->setStyleSheet(QStringLiteral("QLabel { color: #b35900; font-weight: bold; background: #fff4e0; padding: 2px 4px; }"));
    LabelDue->setWordWrap(true);
    LabelDue->hide();
    outer->addWidget(LabelDue);

    LabelHint = new QLabel(QStringLiteral("提示：先选择好客户名称填好维修时间等，再到最下面的维修信息登记栏，直接输入数据，添加好维修信息，然后点最上面的保存整张维修单按钮！"),
                           this);
    LabelHint->setObjectName(QStringLiteral("Label20"));
    LabelHint->setStyleSheet(QStringLiteral("color: #d00000;"));
    LabelHint->setWordWrap(true);
    outer->addWidget(LabelHint);

    date15 = new DateField(m_orderDate, m_customer);
    date6 = new DateField(m_repairDate, m_promisedDate);
    date7 = new DateField(m_promisedDate, m_vehicleModel);
    date12 = new DateField(m_purchaseDate, m_mileage);
    date14 = new DateField(m_finishedDate, nullptr);

    // Sets the first placement after the event loop turns, once the layout has given the field its
    // real width.
    const auto placeKh = [this] {
        const int w = 40;
        m_customerLookup->setGeometry(m_customer->width() - w, 0, w, m_customer->height());
    };
    m_customer->installEventFilter(this);
    QTimer::singleShot(0, this, placeKh);
    connect(m_customerLookup, &QPushButton::clicked, this, [this] { customerLookup(); });
    connect(m_reportedItems, &QPushButton::clicked, this, [this] { reportedItemLookup(); });
    connect(eyhje, &QLineEdit::textChanged, this, [this] { discountChanged(); });
    // A plate typed or a reading typed: what is due for the vehicle.
    connect(m_plate, &QLineEdit::editingFinished, this, [this] { showDue(); });
    connect(m_mileage, &QLineEdit::editingFinished, this, [this] { showDue(); });
}

void TFormwxgl::buildLabour(QVBoxLayout *outer)
{
    GroupBox2 = new QGroupBox(QStringLiteral("维修项目信息"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *v = new QVBoxLayout(GroupBox2);
    auto *buttons = new QHBoxLayout;
    m_addLabour = MakeButton(GroupBox2, QStringLiteral("BitBtn8"), QStringLiteral("新增维修项目"), 0);
    m_changeLabour = MakeButton(GroupBox2, QStringLiteral("BitBtn9"), QStringLiteral("修改维修项目"), 0);
    m_deleteLabour = MakeButton(GroupBox2, QStringLiteral("BitBtn10"), QStringLiteral("删除维修项目"), 0);
    buttons->addWidget(m_addLabour);
    buttons->addWidget(m_changeLabour);
    buttons->addWidget(m_deleteLabour);
    buttons->addStretch(1);
    v->addLayout(buttons);
    DBGrid1 = new QTableView(GroupBox2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->hide();
    v->addWidget(DBGrid1);
    // Nothing in the window shows this section: labour lines arrive with a loaded order.
    GroupBox2->hide();
    outer->addWidget(GroupBox2);
    connect(m_addLabour, &QPushButton::clicked, this, [this] { labourAdd(); });
    connect(m_changeLabour, &QPushButton::clicked, this, [this] { labourChange(); });
    connect(m_deleteLabour, &QPushButton::clicked, this, [this] { labourDelete(); });
}

void TFormwxgl::buildParts(QVBoxLayout *outer)
{
    GroupBox3 = new QGroupBox(QStringLiteral("维修信息登记"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto *v = new QVBoxLayout(GroupBox3);
    v->setContentsMargins(4, 4, 4, 0);
    v->setSpacing(0);
    DBGrid2 = new PartsGrid(this, GroupBox3);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    v->addWidget(DBGrid2, 1);
    sb1 = new QStatusBar(GroupBox3);
    sb1->setObjectName(QStringLiteral("sb1"));
    sb1->setSizeGripEnabled(false);
    // Panels 0 and 2 are captions. Panels 1 and 3 hold the quantity and amount totals, and
    // onTotals and refreshStatusBar write them.
    const char *texts[] = {"总数量", "0", "总金额", "0"};
    for (int i = 0; i < 4; ++i) {
        sb1Panels[i] = new QLabel(QString::fromUtf8(texts[i]), sb1);
        sb1Panels[i]->setObjectName(QStringLiteral("sb1_%1").arg(i));
        // Value panels are wider (120) and bold; captions are 60 wide.
        sb1Panels[i]->setMinimumWidth(i % 2 ? 120 : 60);
        if (i % 2)
            sb1Panels[i]->setStyleSheet(QStringLiteral("font-weight: bold;"));
        sb1->addWidget(sb1Panels[i]);
    }
    v->addWidget(sb1);
    outer->addWidget(GroupBox3, 1);

    // The grid is bound to its model here, before the menu's commands can reach it.
    parts();

    gridMenu = new QMenu(this);
    gridMenu->setObjectName(QStringLiteral("PopupMenu2"));
    N1 = gridMenu->addAction(QStringLiteral("选中的列往下复制5行相同内容"));
    N2 = gridMenu->addAction(QStringLiteral("删除一行记录"));
    N3 = gridMenu->addAction(QStringLiteral("插入50行空白记录"));
    N1->setObjectName(QStringLiteral("N1"));
    N2->setObjectName(QStringLiteral("N2"));
    N3->setObjectName(QStringLiteral("N3"));
    connect(N1, &QAction::triggered, this, [this] { copyDown(); });
    connect(N2, &QAction::triggered, this, [this] { deleteRow(); });
    connect(N3, &QAction::triggered, this, [this] { insertBlankRows(); });
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { gridMenu->popup(DBGrid2->viewport()->mapToGlobal(pos)); });

    // Leaving the grid writes the line being edited.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Focus that stays in the grid or one of its editors changes nothing.
        if (now && (now == DBGrid2 || DBGrid2->isAncestorOf(now)))
            return;
        // When focus leaves with an unsaved edit, the line is submitted one event-loop turn later,
        // after the focus change has finished.
        if (m_parts && m_parts->isDirty())
            QTimer::singleShot(0, this, [this] {
                // Checked again because the model can vanish between the focus change and the
                // deferred call.
                if (m_parts)
                    DBGrid2->submitPending();
            });
    });
}

PartsLinesModel *TFormwxgl::parts()
{
    // The lines model belongs to the data session and goes when the connection is closed (a
    // restore, for example); the grid then binds to the new one.
    if (!m_parts) {
        // The model is created lazily and bound once. Every later call returns the same model
        // until it goes with its connection.
        m_parts = repair::partsLines(dbhouse);
        // OnRowChange writes a line when the cursor moves to another row. An edit still on the
        // current row waits for commitLine or submit.
        m_parts->setEditStrategy(QSqlTableModel::OnRowChange);
        m_parts->setSort(0, Qt::AscendingOrder);
        DBGrid2->setModel(m_parts);
        DBGrid2->setProperty("widthsSet", false);
        connect(m_parts, &PartsLinesModel::totalsChanged, this, [this](double sl, double je) { onTotals(sl, je); });
    }
    return m_parts;
}

void TFormwxgl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show resets, so hiding and showing the window later keeps the order in
    // progress.
    if (!m_shownOnce) {
        m_shownOnce = true;
        reset();
        // The front desk starts with the customer.
        m_customer->setFocus();
    }
}

// ---------------------------------------------------------------- grids and totals

void TFormwxgl::reopenGrids()
{
    // The labour model is set again only when the returned model differs, so an unchanged model
    // keeps the view's selection.
    QSqlQueryModel *lm = repair::openScratchLabour(dbhouse);
    if (DBGrid1->model() != lm)
        DBGrid1->setModel(lm);
    const QHash<QString, QString> labourTitles{{"wxmc", "项目名称"}, {"bzmc", "班组名称"}, {"gsje", "工时金额"},
                                               {"ssje", "实收金额"}, {"zmlb", "备注"}};
    const QSqlRecord lr = lm->record();
    // Only titled columns show. Others, such as iid, tcbl and tcje, stay in the record for
    // labourChange and labourDelete.
    for (int c = 0; c < lr.count(); ++c) {
        const QString title = labourTitles.value(lr.fieldName(c));
        DBGrid1->setColumnHidden(c, title.isEmpty());
        if (!title.isEmpty())
            lm->setHeaderData(c, Qt::Horizontal, title);
    }

    // The current cell is remembered before select(), which resets the view.
    const QModelIndex cur = DBGrid2->currentIndex();
    parts()->select();
    // Rows are fetched to the end so that rowCount is the full count, not the first batch.
    while (parts()->canFetchMore())
        parts()->fetchMore();
    DBGrid2->layOutColumns();
    const QSqlRecord r = parts()->record();
    if (parts()->rowCount() > 0) {
        // The row is clamped to the new count. For example, a current row of 12 with 10 rows left
        // gives row 9. Without a current cell the cursor goes to row 0 in the spbh column.
        const int row = cur.isValid() ? std::min(cur.row(), parts()->rowCount() - 1) : 0;
        const int col = cur.isValid() ? cur.column() : r.indexOf(QStringLiteral("spbh"));
        DBGrid2->setCurrentIndex(parts()->index(row, col));
    }
}

void TFormwxgl::recomputeTotals()
{
    const double labour = repair::scratchLabourSum(dbhouse);
    const double parts = repair::scratchPartsSum(dbhouse);
    // ezjez holds labour plus parts before the discount, rounded. For example, 200 + 350.5 gives
    // 550.5.
    ezjez->setText(dbv::number(money::round(labour + parts)));
    // An empty discount is written back as "0", so the field never stays blank after totals are
    // computed.
    if (eyhje->text().isEmpty())
        eyhje->setText(QStringLiteral("0"));
    double yh = 0;
    dbv::parseNumber(eyhje->text(), &yh);
    // The total is labour plus parts minus the discount. With the figures above and a discount of
    // 50, it is 500.5. A discount that does not parse counts as 0.
    m_total->setText(dbv::number(money::round(labour + parts - yh)));
}

void TFormwxgl::discountChanged()
{
    // The total follows the discount at once; text that is not a number changes nothing.
    double zjez = 0, yh = 0;
    // Blank fields count as 0. For example, ezjez of 550.5 with the discount "50" gives a total of
    // 500.5, while "5a" leaves the total as it was.
    const QString a = ezjez->text().trimmed().isEmpty() ? QStringLiteral("0") : ezjez->text();
    const QString b = eyhje->text().trimmed().isEmpty() ? QStringLiteral("0") : eyhje->text();
    if (dbv::parseNumber(a, &zjez) && dbv::parseNumber(b, &yh))
        m_total->setText(dbv::number(money::round(zjez - yh)));
}

void TFormwxgl::onTotals(double sl, double je)
{
    sb1Panels[1]->setText(dbv::number(sl));
    sb1Panels[3]->setText(dbv::number(je));
    // The total and the estimate become the parts amount alone, rounded, replacing whatever labour
    // and discount had made of the total.
    m_total->setText(dbv::number(money::round(je)));
    eyjfy->setText(dbv::number(money::round(je)));
}

void TFormwxgl::refreshTotalsFromLines()
{
    double sl = 0, je = 0;
    // Reads the stored lines rather than the model, so the totals match what the save will find.
    PartsLinesModel::totals(dbhouse, &sl, &je);
    onTotals(sl, je);
}

void TFormwxgl::refreshStatusBar()
{
    double sl = 0, je = 0;
    PartsLinesModel::totals(dbhouse, &sl, &je);
    // Unlike refreshTotalsFromLines, this updates only the status bar and leaves the total and
    // estimate fields as they are.
    sb1Panels[1]->setText(dbv::number(sl));
    sb1Panels[3]->setText(dbv::number(je));
}

void TFormwxgl::commitCurrentLine()
{
    DBGrid2->commitLine();
}

void TFormwxgl::cleanUpBlankLines()
{
    // The open line is written first, then anything still unsubmitted is dropped, then blank lines
    // are removed from the scratch table, and then the grid re-reads it.
    commitCurrentLine();
    parts()->revertAll();
    repair::cleanUpBlankPartsLines(dbhouse);
    reopenGrids();
}

void TFormwxgl::appendBlankLines(int n)
{
    // A pending edit is submitted before rows are added, because reopenGrids re-selects and would
    // discard it.
    if (parts()->isDirty())
        parts()->submit();
    repair::appendBlankPartsLines(dbhouse, n);
    reopenGrids();
}

void TFormwxgl::reloadCategories()
{
    // addItems on an empty editable combo selects its first item.
    ComboBox1->clear();
    ComboBox1->setEditText(QString());
    ComboBox1->addItems(repair::repairCategories(dbhouse));
    // Setting the index to −1 and emptying the text undoes that selection, so no category is
    // preselected.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
}

// ---------------------------------------------------------------- reset, load, browse

void TFormwxgl::reset()
{
    // A plain reset also prepares the scratch tables again (scratchReady false).
    resetFields(false);
}

void TFormwxgl::resetFields(bool scratchReady)
{
    // scratchReady is true only after a save, whose transaction already made the scratch tables
    // ready; then they are only re-read here.
    guarded([this, scratchReady] {
        for (QLineEdit *e : {m_customer, m_phone, m_address, m_promisedDate, m_vehicleModel, m_vin, m_plate, m_engineNumber,
                             m_purchaseDate, m_mileage, m_finishedDate, m_total, m_received, eyhje})
            e->clear();
        Memo1->clear();
        Memo2->clear();
        ezjez->setText(QStringLiteral("0"));
        eyjfy->setText(QStringLiteral("0"));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        m_repairDate->setText(today);
        m_orderDate->setText(today);
        for (QTimeEdit *t : {sj1, sj2, sj3})
            t->setTime(nowToMinute());
        // Unsubmitted edits are dropped before the scratch tables change under the model.
        parts()->revertAll();
        if (!scratchReady)
            repair::resetScratch(dbhouse, 100);
        reopenGrids();
        recomputeTotals();
        m_received->setText(QStringLiteral("0"));
        showNumber(QString(), -1);
        reloadCategories();
        sb1Panels[1]->setText(QStringLiteral("0"));
        sb1Panels[3]->setText(QStringLiteral("0"));
        DBGrid2->selectField(QStringLiteral("spbh"), 0);
    });
    // This runs outside the guard, so the due line is refreshed even when the reset fails. With
    // the plate cleared it hides.
    showDue();
}

void TFormwxgl::showNumber(const QString &djh, qint64 version)
{
    // An empty number means the order is new and takes its number at save. Its version becomes −1
    // and the field shows the not-yet-taken text in grey.
    m_numberAtSave = djh.isEmpty();
    m_loadedVersion = m_numberAtSave ? -1 : version;
    m_number->setText(m_numberAtSave ? docnumbers::notYetTaken() : djh);
    m_number->setStyleSheet(m_numberAtSave ? QStringLiteral("QLineEdit { background: #eef2f6; color: #8a8f96; }")
                                        : QStringLiteral("QLineEdit { background: #eef2f6; font-weight: bold; }"));
}

void TFormwxgl::showDue()
{
    QString line;
    // Without a plate there is nothing to look up, and the line hides.
    const QString plate = m_plate->text().trimmed();
    if (!plate.isEmpty()) {
        qint64 km = -1;
        QString ignored;
        // km stays −1, meaning none typed, unless the mileage parses; the parse message is not
        // shown here.
        odometer::parseTyped(QStringLiteral("公里数"), m_mileage->text(), &km, &ignored);
        // A failure to read the due rows leaves the line empty, which hides it.
        guarded([&] {
            line = serviceplan::dueLine(serviceplan::dueForPlate(dbhouse, plate, QDate::currentDate(), km));
        });
    }
    LabelDue->setText(line);
    LabelDue->setVisible(!line.isEmpty());
}

void TFormwxgl::showHeader(const repair::OrderHeader &h)
{
    m_orderDate->setText(h.drq);
    m_customer->setText(h.khmc);
    m_phone->setText(h.khdh);
    m_address->setText(h.khdz);
    m_purchaseDate->setText(h.gmrq);
    m_vehicleModel->setText(h.cx);
    m_vin->setText(h.cjh);
    m_plate->setText(h.cphm);
    m_engineNumber->setText(h.fdjh);
    m_mileage->setText(h.xxlc);
    m_total->setText(h.zje);
    ezjez->setText(h.zjez);
    eyhje->setText(h.yhje);
    m_received->setText(h.fkje);
    eyjfy->setText(h.yjje);
    ComboBox1->setEditText(h.wxlb);
    Memo1->setPlainText(h.bzsm);
    Memo2->setPlainText(h.bxxm);
    m_repairDate->setText(h.wxsj);
    sj1->setTime(h.wxsjTime);
    m_promisedDate->setText(h.jcsj);
    sj2->setTime(h.jcsjTime);
    m_finishedDate->setText(h.wgsj);
    sj3->setTime(h.wgsjTime);
    showDue();
}

void TFormwxgl::loadOrder(const QString &djh, bool receiptFromHkb)
{
    // The header's loaded version is kept by showNumber and handed back to the save through
    // header().
    repair::OrderHeader h;
    repair::readOrder(dbhouse, djh, &h);
    showNumber(djh, h.loadedVersion);
    showHeader(h);
    repair::Receipt first;
    // When browsing, the received amount shows the order's first receipt rather than the header's
    // stored amount; findOrder passes false and keeps the header's amount.
    if (receiptFromHkb && repair::firstReceipt(dbhouse, djh, &first))
        m_received->setText(dbv::number(first.hkje));
    // Unsubmitted edits are dropped before the saved lines replace the scratch contents.
    parts()->revertAll();
    repair::copyOrderLinesToScratch(dbhouse, djh);
    // 50 blank lines follow the saved ones, so typing can go on below them.
    repair::appendBlankPartsLines(dbhouse, 50);
    reopenGrids();
    recomputeTotals();
    refreshStatusBar();
    DBGrid2->selectField(QStringLiteral("spbh"), 0);
}

bool TFormwxgl::browseSequence(int *seq)
{
    // A new order stands after the operator's highest order of the month.
    if (m_numberAtSave) {
        // For a new order the position is one past the operator's highest stored number. For
        // example, a highest sequence of 7 gives 8, so 前一条记录 loads 7. With no stored order the
        // position is 1.
        const QString highest = repair::highestOrderNumber(dbhouse, docnumbers::repairOrderPrefix(session().userid));
        int stored = 0;
        // A stored number whose sequence cannot be read stops browsing with a message naming it.
        if (!highest.isEmpty() && !repair::browseSequence(highest, &stored)) {
            prompts().message(QStringLiteral("单号“%1”的第9位起不是6位数字，无法浏览前后单据！").arg(highest));
            return false;
        }
        *seq = stored + 1;
        return true;
    }
    // For a loaded order the position is read from its own number.
    if (repair::browseSequence(m_number->text(), seq))
        return true;
    prompts().message(QStringLiteral("单号“%1”的第9位起不是6位数字，无法浏览前后单据！").arg(m_number->text()));
    return false;
}

void TFormwxgl::previousOrder()
{
    guarded([this] {
        // An empty number field is first reset, which puts the not-yet-taken text there and marks
        // the order as new.
        if (m_number->text().isEmpty())
            reset();
        const QString prefix = docnumbers::repairOrderPrefix(session().userid);
        int seq = 0;
        if (!browseSequence(&seq))
            return;
        // Position 1 is the first; from there the message is shown and nothing is loaded.
        if (seq - 1 < 1) {
            prompts().message(QStringLiteral("已经是今天第一张了！"));
            return;
        }
        // Edits are dropped and the scratch tables emptied before another order's lines are copied
        // in.
        parts()->revertAll();
        repair::clearScratch(dbhouse);
        loadOrder(repair::browseNumber(prefix, seq - 1), true);
    });
}

void TFormwxgl::nextOrder()
{
    guarded([this] {
        if (m_number->text().isEmpty())
            reset();
        int seq = 0;
        if (!browseSequence(&seq))
            return;
        parts()->revertAll();
        repair::clearScratch(dbhouse);
        const QString prefix = docnumbers::repairOrderPrefix(session().userid);
        loadOrder(repair::browseNumber(prefix, seq + 1), true);
        // Numbers share the prefix and the fixed-width sequence, so a string comparison orders
        // them. Past the highest stored number the window returns to a blank order.
        if (m_number->text() > repair::highestOrderNumber(dbhouse, prefix)) {
            prompts().message(QStringLiteral("已经是今天最后一张了！"));
            reset();
        }
    });
}

void TFormwxgl::findOrder()
{
    // Cancelling the search leaves the current order untouched; the reset happens only after a
    // choice.
    TFormcxts dlg(this);
    if (prompts().runModal(&dlg) != QDialog::Accepted)
        return;
    const QString djh = dlg.chosenText(QStringLiteral("djh"));
    reset();
    guarded([&] {
        parts()->revertAll();
        repair::clearScratch(dbhouse);
        loadOrder(djh, false);
    });
}

// ---------------------------------------------------------------- customer

void TFormwxgl::fillCustomer(const customers::CustomerRow &c)
{
    m_customer->setText(c.khmc);
    m_phone->setText(c.khdh);
    m_address->setText(c.khdz);
    m_vehicleModel->setText(c.cx);
    m_vin->setText(c.cjh);
    m_plate->setText(c.cph);
    m_engineNumber->setText(c.fdjh);
    m_purchaseDate->setText(c.gmrq);
    showDue();
}

void TFormwxgl::customerLookup()
{
    // A lookup failure is reported by guarded and ends here without touching the fields.
    std::unique_ptr<QSqlQueryModel> found;
    if (!guarded([&] { found = customers::lookup(*dbhouse, m_customer->text()); }))
        return;
    // A single match fills the fields at once. Any other count, including none, opens the chooser.
    if (found->rowCount() == 1) {
        fillCustomer(customers::CustomerRow::from(gridRecord(*found, 0)));
        return;
    }
    TFormdckh dlg(this);
    dlg.showRows(std::move(found));
    if (prompts().runModal(&dlg) != QDialog::Accepted)
        return;
    // Choosing in an empty list empties the customer's fields.
    fillCustomer(customers::CustomerRow::from(dlg.chosenRecord().value_or(QSqlRecord())));
}

void TFormwxgl::reportedItemLookup()
{
    std::unique_ptr<QSqlQueryModel> found;
    const QString typed = Memo2->toPlainText();
    if (!guarded([&] { found = lookups::reportedItems(*dbhouse, typed); }))
        return;
    // With no matches the typed text stays and no chooser opens.
    if (found->rowCount() == 0)
        return;
    TFormdcbxxm dlg(this);
    dlg.showFound(typed, std::move(found));
    if (prompts().runModal(&dlg) == QDialog::Accepted && dlg.chosenRow() >= 0)
        Memo2->setPlainText(dlg.chosenText(QStringLiteral("bxxm")));
}

// ---------------------------------------------------------------- parts grid commands

void TFormwxgl::catalogueLookup()
{
    // Works on the current row, or row 0 when no cell is current. The text in its spbh cell is the
    // search.
    const int row = DBGrid2->currentIndex().isValid() ? DBGrid2->currentIndex().row() : 0;
    const QString text = dbv::text(parts()->data(parts()->index(row, parts()->fieldIndex(QStringLiteral("spbh")))));
    std::unique_ptr<QSqlQueryModel> found;
    if (!guarded([&] { found = inventory::catalogueItems(*dbhouse, text, false, true); }))
        return;
    // With no match the cursor goes back to the code cell for another try.
    if (found->rowCount() == 0) {
        prompts().message(messages::kNoRecord);
        DBGrid2->selectField(QStringLiteral("spbh"), row);
        return;
    }
    std::optional<QSqlRecord> chosen;
    // Several matches open a chooser, where cancelling or choosing nothing leaves the line as it
    // was. A single match is taken directly.
    if (found->rowCount() > 1) {
        TFormdcxmxx dlg(this);
        dlg.showRows(std::move(found));
        if (prompts().runModal(&dlg) != QDialog::Accepted)
            return;
        chosen = dlg.chosenRecord();
        if (!chosen)
            return;
    } else {
        chosen = gridRecord(*found, 0);
    }
    const inventory::CatalogueMatch item = inventory::CatalogueMatch::from(*chosen);
    // Each value goes into the model on the same row. With OnRowChange it is written when the line
    // is committed or left.
    const auto set = [&](const char *field, const QVariant &v) {
        parts()->setData(parts()->index(row, parts()->fieldIndex(QString::fromLatin1(field))), v);
    };
    set("spbh", item.spbh);
    set("spmc", item.spmc);
    set("xhgg", item.xhgg);
    set("lb", item.lb);
    set("dw", item.dw);
    set("dj", dbv::toDouble(item.dj));
    set("jhdj", dbv::toDouble(item.jhdj));
    DBGrid2->setFocus();
    // After a pick, the cursor moves to the quantity cell.
    DBGrid2->selectField(QStringLiteral("sl"), row);
}

void TFormwxgl::copyDown()
{
    const QString f = DBGrid2->currentField();
    const QModelIndex cur = DBGrid2->currentIndex();
    if (!cur.isValid())
        return;
    // On a quantity, price or amount cell the command acts as Enter in the grid.
    if (f == QLatin1String("sl") || f == QLatin1String("dj") || f == QLatin1String("je")) {
        DBGrid2->setFocus();
        DBGrid2->enterPressed();
        return;
    }
    // Only the name, specification, unit and category columns are copied; any other column does
    // nothing.
    if (f != QLatin1String("spmc") && f != QLatin1String("xhgg") && f != QLatin1String("dw") && f != QLatin1String("lb"))
        return;
    // The current edit is committed first, so the value copied is the one just typed.
    commitCurrentLine();
    const QVariant value = parts()->data(parts()->index(cur.row(), cur.column()), Qt::EditRole);
    // An empty cell copies nothing.
    if (value.isNull() || value.toString().isEmpty())
        return;
    int row = cur.row();
    // Copies to the next five rows, but stops advancing at the last row and writes it again. For
    // example, from row 3 of 6 rows the value goes to rows 4 and 5, and the cursor ends on row 5.
    for (int i = 0; i < 5; ++i) {
        if (row + 1 < parts()->rowCount())
            ++row;
        parts()->setData(parts()->index(row, cur.column()), value);
        parts()->submit();
    }
    DBGrid2->setCurrentIndex(parts()->index(row, cur.column()));
}

void TFormwxgl::deleteRow()
{
    // No current cell or no rows means there is nothing to delete.
    const QModelIndex cur = DBGrid2->currentIndex();
    if (!cur.isValid() || parts()->rowCount() == 0)
        return;
    if (!prompts().question(QStringLiteral("您确定要删除此条记录吗？")))
        return;
    guarded([&] {
        // A pending edit is written first, so the iid read below belongs to a stored line.
        commitCurrentLine();
        const QVariant iid = parts()->data(parts()->index(cur.row(), parts()->fieldIndex(QStringLiteral("iid"))));
        repair::deleteScratchPartsLine(dbhouse, iid);
        reopenGrids();
        recomputeTotals();
        // After the totals, the estimate becomes the stored parts sum, unrounded.
        eyjfy->setText(dbv::number(repair::scratchPartsSum(dbhouse)));
        refreshStatusBar();
    });
}

void TFormwxgl::insertBlankRows()
{
    guarded([this] {
        // Besides adding 100 blank lines, the order is treated as new. The number is to be taken
        // at save, the loaded version is dropped, the received amount becomes 0, and the
        // categories are reloaded.
        appendBlankLines(100);
        recomputeTotals();
        m_received->setText(QStringLiteral("0"));
        showNumber(QString(), -1);
        reloadCategories();
    });
}

// ---------------------------------------------------------------- labour section

void TFormwxgl::labourAdd()
{
    // A new order passes an empty number, so the dialog is not tied to a stored order.
    TFormxzwx dlg(this);
    dlg.prepare(m_numberAtSave ? QString() : m_number->text());
    // The grids and totals are refreshed whatever the dialog's result, since it works on the
    // scratch lines itself.
    prompts().runModal(&dlg);
    guarded([this] {
        reopenGrids();
        recomputeTotals();
    });
}

void TFormwxgl::labourChange()
{
    QSqlQueryModel *m = qobject_cast<QSqlQueryModel *>(DBGrid1->model());
    const QModelIndex cur = DBGrid1->currentIndex();
    if (!m || !cur.isValid())
        return;
    // The line is read from the grid's record, which includes the hidden columns tcbl and tcje.
    const QSqlRecord r = m->record(cur.row());
    TFormxzwx dlg(this);
    dlg.prepare(m_numberAtSave ? QString() : m_number->text());
    dlg.loadLine(r.value(QStringLiteral("wxmc")).toString(), r.value(QStringLiteral("bzmc")).toString(),
                 r.value(QStringLiteral("gsje")), r.value(QStringLiteral("ssje")), r.value(QStringLiteral("tcbl")),
                 r.value(QStringLiteral("zmlb")).toString(), r.value(QStringLiteral("tcje")));
    prompts().runModal(&dlg);
    guarded([this] {
        reopenGrids();
        recomputeTotals();
    });
}

void TFormwxgl::labourDelete()
{
    QSqlQueryModel *m = qobject_cast<QSqlQueryModel *>(DBGrid1->model());
    const QModelIndex cur = DBGrid1->currentIndex();
    if (!m || !cur.isValid())
        return;
    if (!prompts().question(QStringLiteral("您确定要删除此条记录吗？")))
        return;
    const QVariant iid = m->record(cur.row()).value(QStringLiteral("iid"));
    guarded([&] {
        repair::deleteScratchLabourLine(dbhouse, iid);
        reopenGrids();
        recomputeTotals();
    });
}

// ---------------------------------------------------------------- save, delete, print

bool TFormwxgl::checkHeader()
{
    // The first empty field stops the save with its own message. A new order's number field holds
    // the not-yet-taken text, so it passes.
    const struct {
        QLineEdit *field;
        const char *message;
    } checks[] = {{m_number, "维修单号不能为空！"},
                  {m_orderDate, "填单日期不能为空！"},
                  {m_customer, "客户姓名不能为空！"},
                  {m_repairDate, "维修时间不能为空！"}};
    for (const auto &c : checks)
        if (c.field->text().isEmpty()) {
            prompts().message(QString::fromUtf8(c.message));
            return false;
        }
    return true;
}

repair::OrderHeader TFormwxgl::header() const
{
    repair::OrderHeader h;
    // A new order sends no number, and the save takes one.
    h.djh = m_numberAtSave ? QString() : m_number->text();
    h.numberAtSave = m_numberAtSave;
    h.loadedVersion = m_loadedVersion;
    h.drq = m_orderDate->text();
    h.khmc = m_customer->text();
    h.khdh = m_phone->text();
    h.khdz = m_address->text();
    h.wxsj = m_repairDate->text();
    h.wxsjTime = sj1->time();
    h.jcsj = m_promisedDate->text();
    h.jcsjTime = sj2->time();
    h.wgsj = m_finishedDate->text();
    h.wgsjTime = sj3->time();
    h.cx = m_vehicleModel->text();
    h.cjh = m_vin->text();
    h.cphm = m_plate->text();
    h.fdjh = m_engineNumber->text();
    h.gmrq = m_purchaseDate->text();
    h.xxlc = m_mileage->text();
    h.wxlb = ComboBox1->currentText();
    h.yhje = eyhje->text();
    h.zje = m_total->text();
    h.fkje = m_received->text();
    h.yjje = eyjfy->text();
    h.zjez = ezjez->text();
    h.bzsm = Memo1->toPlainText();
    h.bxxm = Memo2->toPlainText();
    return h;
}

void TFormwxgl::saveOrder()
{
    if (!checkHeader())
        return;
    // Empty money fields become "0" before the header is read.
    for (QLineEdit *e : {m_total, m_received, eyhje, ezjez, eyjfy})
        if (e->text().isEmpty())
            e->setText(QStringLiteral("0"));
    // The open line is committed, so the totals below include it.
    commitCurrentLine();
    // The total and the estimate are the sum of the stored parts amounts, whatever was typed
    // last (a discount, a line still open): the header is read only after this.
    if (!guarded([this] { refreshTotalsFromLines(); }))
        return;
    // The operator confirms the received amount before anything is checked or written.
    if (!prompts().question(QStringLiteral("本次已付款金额为:") + m_received->text() + QStringLiteral(" 您确定要保存吗？")))
        return;
    // Every value is checked before anything is written.
    repair::OrderHeader h = header();
    repair::OrderValues values;
    QString error;
    // Every header value is converted before any write; the first bad one is reported and the save
    // stops.
    if (!repair::convertHeader(h, &values, &error)) {
        prompts().message(error);
        return;
    }
    // A reading below the vehicle's last one is taken only for a replaced odometer.
    serviceplan::Reading last;
    qint64 km = -1;
    bool below = false;
    // For example, a last reading of 52000 with 1200 typed asks whether the odometer was replaced.
    // Answering no refuses the save with the refusal text.
    if (!guarded([&] { below = repair::readingBelowLast(dbhouse, h, &last, &km); }))
        return;
    if (below) {
        if (!prompts().question(serviceplan::replacedQuestion(last, km))) {
            prompts().message(serviceplan::lowerRefusal(last, km));
            return;
        }
        // The order is saved as a replacement, so the lower reading is accepted.
        h.odometerReplaced = true;
    }
    // The model's unsubmitted edits are dropped so nothing writes into the scratch tables while
    // the save reads and resets them.
    parts()->revertAll();
    // One transaction: the order saved and the scratch tables made ready for the next order.
    const bool saved = guarded([&] {
        // A failed save is reported by guarded and leaves the order as typed.
        m_lastSave = repair::saveOrderFromScratch(dbhouse, h, session().loginuser, session().userid, 100);
    });
    if (!saved) {
        // Nothing changed: the operator goes on with the same order.
        guarded([this] { reopenGrids(); });
        return;
    }
    // The number taken, shown for the printing that follows, which prints the lines saved.
    showNumber(m_lastSave.djh, m_lastSave.version);
    // Printing follows the number being shown, so the printout carries the number just taken.
    print(RepairPrintKind::PrintAfterSave);
    // The approval form prints only when the operator asks for it.
    if (prompts().question(QStringLiteral("您要打印审批单吗？")))
        print(RepairPrintKind::ApprovalAfterSave);
    // The scratch tables were prepared by the save, so the reset only clears the fields and
    // re-reads the tables.
    resetFields(true);
}

void TFormwxgl::deleteOrder()
{
    // The order deleted is the one whose number is shown.
    const QString djh = m_number->text();
    if (!prompts().question(QStringLiteral("您确定要删除维修单号为:") + djh + QStringLiteral("客户姓名为:") + m_customer->text()
                            + QStringLiteral("维修单吗？")))
        return;
    // On failure the window keeps the order; on success it resets and confirms.
    if (!guarded([&] { repair::deleteOrder(dbhouse, djh); }))
        return;
    reset();
    prompts().message(QStringLiteral("删除成功！"));
}

void TFormwxgl::print(RepairPrintKind kind)
{
    // With no print hook set, every print command does nothing.
    if (repairPrintHook)
        guarded([&] { repairPrintHook(*this, kind); });
}

// ---------------------------------------------------------------- keys

bool TFormwxgl::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the >>> button on the right edge of the customer field as it resizes.
    if (watched == m_customer && event->type() == QEvent::Resize)
        m_customerLookup->setGeometry(m_customer->width() - 40, 0, 40, m_customer->height());
    // The wheel over the labour grid is handled by wheelMovesRow instead of plain scrolling.
    if (watched == DBGrid1->viewport() && event->type() == QEvent::Wheel)
        return wheelMovesRow(DBGrid1, static_cast<QWheelEvent *>(event));
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the customer field runs the lookup and is consumed.
            if (watched == m_customer) {
                customerLookup();
                return true;
            }
            // Keys from the combo's line edit are treated as ComboBox1's, which is the entry in
            // the chain.
            QObject *from = watched == ComboBox1->lineEdit() ? ComboBox1 : watched;
            const int i = m_chain.indexOf(qobject_cast<QWidget *>(from));
            if (i >= 0) {
                // Enter moves focus to the next field in the chain.
                if (i + 1 < m_chain.size()) {
                    m_chain.at(i + 1)->setFocus();
                } else {
                    // After the last field in the chain (eyjfy), Enter goes to the parts grid's
                    // code cell.
                    DBGrid2->setFocus();
                    DBGrid2->selectField(QStringLiteral("spbh"));
                }
                // Enter is consumed, so the field itself never handles it.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------------ keys

void TFormwxgl::installKeys()
{
    // The keys press the buttons, so they do exactly what a click does (and nothing while the
    // button is disabled); they never take Enter, which walks the fields.
    const auto key = [this](const QKeySequence &seq, QPushButton *button) {
        // WidgetWithChildrenShortcut limits each key to this window and its children.
        auto *sc = new QShortcut(seq, this);
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, button, [button] {
            // A disabled or hidden button ignores its key.
            if (button->isEnabled() && button->isVisible())
                button->click();
        });
        // The tooltip shows the button's text with its key in the platform's notation.
        button->setToolTip(button->text() + QStringLiteral("（") + seq.toString(QKeySequence::NativeText) + QStringLiteral("）"));
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_S), m_save);
    key(QKeySequence(Qt::CTRL | Qt::Key_P), m_preview);
    key(QKeySequence(Qt::CTRL | Qt::Key_N), m_refill);
    key(QKeySequence(Qt::CTRL | Qt::Key_F), m_search);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    // Escape closes the window only when the scratch tables hold no lines.
    connect(esc, &QShortcut::activated, this, [this] {
        if (!hasLines())
            close();
    });
}

bool TFormwxgl::hasLines() const
{
    // Any labour line counts.
    try {
        if (!repair::scratchLabourLines(dbhouse).isEmpty())
            return true;
        const QList<repair::PartsLine> parts = repair::scratchPartsLines(dbhouse);
        // A parts line counts only when its code or name is not blank, so the blank padding lines
        // never keep the window open.
        return std::any_of(parts.cbegin(), parts.cend(), [](const repair::PartsLine &l) {
            return !l.spbh.trimmed().isEmpty() || !l.spmc.trimmed().isEmpty();
        });
    } catch (const DbError &) {
        return true; // lines that cannot be read are lines: keep the window
    }
}
