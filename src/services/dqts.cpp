// 到期提示信息 (expiry reminder information): the insurance and inspection reminders.
#include "dqts.h"
#include "shell/guard.h"

#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/keyfilter.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"
#include "shell/sendprogress.h"
#include "shell/tglobal.h"
#include "services/bydx.h"
#include "services/servicesops.h"
#include "repair/serviceplan.h"
#include "sms/smsdevice.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QStatusBar>

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using services::Kind;

namespace {

// Insurance page columns. sfcl comes first and is the column SetRedRows reads to draw handled rows
// red.
const QList<GridColumn> kInsuranceColumns = {
    {QStringLiteral("sfcl"), QStringLiteral("处理否")},    {QStringLiteral("cphm"), QStringLiteral("车牌号")},
    {QStringLiteral("Tbdh"), QStringLiteral("保单号")},    {QStringLiteral("Tbrq"), QStringLiteral("投保日期")},
    {QStringLiteral("Bxzl"), QStringLiteral("保险种类")},  {QStringLiteral("Bxgs"), QStringLiteral("保险公司名称")},
    {QStringLiteral("bxje"), QStringLiteral("投保金额"), true}, {QStringLiteral("Jsr"), QStringLiteral("经手人")},
    {QStringLiteral("Dqrq"), QStringLiteral("到期日期")},  {QStringLiteral("bz"), QStringLiteral("备注")},
};
// Inspection page columns, with the same sfcl-first layout.
const QList<GridColumn> kInspectionColumns = {
    {QStringLiteral("sfcl"), QStringLiteral("处理否")},     {QStringLiteral("cphm"), QStringLiteral("车牌号")},
    {QStringLiteral("Njrq"), QStringLiteral("年检日期")},   {QStringLiteral("Njh"), QStringLiteral("年检号")},
    {QStringLiteral("njje"), QStringLiteral("年检金额"), true}, {QStringLiteral("Xcnjrq"), QStringLiteral("下次年检日期")},
    {QStringLiteral("Cgsmc"), QStringLiteral("车管所名称")}, {QStringLiteral("Jsr"), QStringLiteral("经手人")},
    {QStringLiteral("bz"), QStringLiteral("备注")},
};

// Service page columns: one row per plan due for a vehicle. They show the last service, daily and
// latest km, the due date and km, and the reminder and SMS dates.
const QList<GridColumn> kServiceColumns = {
    {QStringLiteral("sfcl"), QStringLiteral("处理否")},      {QStringLiteral("cphm"), QStringLiteral("车牌号")},
    {QStringLiteral("xmmc"), QStringLiteral("保养项目")},    {QStringLiteral("khmc"), QStringLiteral("客户名称")},
    {QStringLiteral("khdh"), QStringLiteral("电话")},        {QStringLiteral("scrq"), QStringLiteral("上次保养日期")},
    {QStringLiteral("sclc"), QStringLiteral("上次公里数"), true}, {QStringLiteral("rjlc"), QStringLiteral("日均公里"), true},
    {QStringLiteral("zjlc"), QStringLiteral("最近公里数"), true}, {QStringLiteral("dqrq"), QStringLiteral("到期日期")},
    {QStringLiteral("dqlc"), QStringLiteral("到期公里数"), true}, {QStringLiteral("txrq"), QStringLiteral("提醒日期")},
    {QStringLiteral("dxrq"), QStringLiteral("短信提醒日期")},
};

// Shown when the SMS device is missing, not connected or busy. The device's own reason is added on
// a new line when it gives one.
const QString kNotConnected = QStringLiteral("发短信设备没有正确连接，请先检查设备,退出软件再进入！");

// The query slot of a page's due list. Any kind but insurance gives the inspection slot; the
// service page uses its own slot directly.
QString queryName(Kind kind)
{
    return kind == Kind::Insurance ? services::kInsuranceDueSlot : services::kInspectionDueSlot;
}

} // namespace

// Builds the insurance and inspection pages in one loop, since they differ only in kind and names.
// Then it builds the service page and ties tab switching to the queries. No query runs in the
// constructor itself; a tab change or openOnTab runs one.
TFormdqts::TFormdqts(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formdqts"));
    setWindowTitle(QStringLiteral("到期提示信息"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Every lead-day field starts with global->str_tqs, or 10 when there is no global.
    const QString days = global ? global->str_tqs : QStringLiteral("10");
    for (int tab = 0; tab < 2; ++tab) {
        auto *sheet = new QWidget(PageControl1);
        sheet->setObjectName(tab == 0 ? QStringLiteral("TabSheet1") : QStringLiteral("TabSheet2"));
        QGroupBox *group = MakeConditionsBox(sheet);
        QLineEdit *edit = MakeEdit(group, tab == 0 ? "Edit1" : "Edit5");
        edit->setFixedWidth(60);
        SignedNumberKeyFilter::install(edit);
        auto *combo = new QComboBox(group);
        combo->setObjectName(tab == 0 ? QStringLiteral("ComboBox2") : QStringLiteral("ComboBox10"));
        combo->setEditable(true);
        combo->addItems({QStringLiteral("是"), QStringLiteral("否")});
        combo->setMinimumWidth(70);
        // Button names run BitBtn1 to 6 on the first page and BitBtn7 to 12 on the second. For
        // example, the export button, index 4, is BitBtn5 or BitBtn11.
        const int base = tab == 0 ? 1 : 7;
        QList<QPushButton *> buttons;
        // This order fixes the indexes used below: 0 query, 1 handle, 2 undo, 3 delete, 4 export,
        // 5 return.
        const QStringList captions = {QStringLiteral("查询"), QStringLiteral("处理"), QStringLiteral("取消处理"),
                                      QStringLiteral("删除"), QStringLiteral("导出Excel"), QStringLiteral("返回")};
        for (int i = 0; i < captions.size(); ++i)
            buttons << MakeButton(group, QStringLiteral("BitBtn%1").arg(base + i), captions[i]);
        QTableView *grid = MakeListGrid(sheet);
        grid->setObjectName(tab == 0 ? QStringLiteral("DBGrid1") : QStringLiteral("DBGrid2"));
        // Handled reminders are drawn in red, amounts included (their right-aligned cells
        // take the row's colour from the same rule).
        SetRedRows(grid, QStringLiteral("sfcl"), QStringLiteral("是"));

        // The fields and buttons wrap onto a second line in a narrow window (1024 wide).
        auto *fields = new FlowRow(6);
        auto *lead = new QHBoxLayout;
        lead->addWidget(new QLabel(QStringLiteral("提前"), group));
        lead->addWidget(edit);
        lead->addWidget(new QLabel(QStringLiteral("天到期提醒"), group));
        fields->addLayout(lead);
        auto *handled = new QHBoxLayout;
        handled->addSpacing(6);
        handled->addWidget(new QLabel(QStringLiteral("是否处理"), group));
        handled->addWidget(combo);
        handled->addSpacing(6);
        fields->addLayout(handled);
        for (QPushButton *b : buttons)
            fields->addWidget(b);
        (new QVBoxLayout(group))->addLayout(fields);
        auto *lay = new QVBoxLayout(sheet);
        lay->addWidget(group);
        lay->addWidget(grid, 1);
        PageControl1->addTab(sheet, tab == 0 ? QStringLiteral("保险到期") : QStringLiteral("年检到期"));

        edit->setText(days);
        combo->setCurrentText(QStringLiteral("否"));
        // m_pages keeps each page's kind and widgets for the slots. listed stays empty until query
        // copies the filter into it.
        m_pages[tab] = Page{tab == 0 ? Kind::Insurance : Kind::Inspection, edit, combo, grid, QString()};
        // tab is captured by value, so each page's buttons act on their own page.
        connect(buttons[0], &QPushButton::clicked, this, [this, tab] { query(tab); });
        connect(buttons[1], &QPushButton::clicked, this, [this, tab] { mark(tab, true); });
        connect(buttons[2], &QPushButton::clicked, this, [this, tab] { mark(tab, false); });
        connect(buttons[3], &QPushButton::clicked, this, [this, tab] { remove(tab); });
        // The export captures the page's own grid pointer rather than the tab.
        connect(buttons[4], &QPushButton::clicked, this, [grid] { ExportGridToXls(grid); });
        connect(buttons[5], &QPushButton::clicked, this, &QWidget::close);
        if (tab == 0) {
            Edit1 = edit;
            ComboBox2 = combo;
            DBGrid1 = grid;
            BitBtn1 = buttons[0], BitBtn2 = buttons[1], BitBtn3 = buttons[2];
            BitBtn4 = buttons[3], BitBtn5 = buttons[4], BitBtn6 = buttons[5];
        } else {
            Edit5 = edit;
            ComboBox10 = combo;
            DBGrid2 = grid;
            BitBtn7 = buttons[0], BitBtn8 = buttons[1], BitBtn9 = buttons[2];
            BitBtn10 = buttons[3], BitBtn11 = buttons[4], BitBtn12 = buttons[5];
        }
    }
    // The service page: each plan reminds with its own lead, so no day field here.
    {
        auto *sheet = new QWidget(PageControl1);
        sheet->setObjectName(QStringLiteral("TabSheet3"));
        QGroupBox *group = MakeConditionsBox(sheet);
        ComboBox11 = new QComboBox(group);
        ComboBox11->setObjectName(QStringLiteral("ComboBox11"));
        ComboBox11->setEditable(true);
        ComboBox11->addItems({QStringLiteral("是"), QStringLiteral("否")});
        ComboBox11->setMinimumWidth(70);
        ComboBox11->setCurrentText(QStringLiteral("否"));
        BitBtn13 = MakeButton(group, QStringLiteral("BitBtn13"), QStringLiteral("查询"));
        BitBtn14 = MakeButton(group, QStringLiteral("BitBtn14"), QStringLiteral("处理"));
        BitBtn15 = MakeButton(group, QStringLiteral("BitBtn15"), QStringLiteral("取消处理"));
        BitBtn16 = MakeButton(group, QStringLiteral("BitBtn16"), QStringLiteral("发短信"));
        BitBtn17 = MakeButton(group, QStringLiteral("BitBtn17"), QStringLiteral("批量发短信"), 100);
        BitBtn18 = MakeButton(group, QStringLiteral("BitBtn18"), QStringLiteral("导出Excel"));
        BitBtn19 = MakeButton(group, QStringLiteral("BitBtn19"), QStringLiteral("返回"));
        DBGrid3 = MakeListGrid(sheet);
        DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
        SetRedRows(DBGrid3, QStringLiteral("sfcl"), QStringLiteral("是"));
        auto *fields = new FlowRow(6);
        auto *handled = new QHBoxLayout;
        handled->addWidget(new QLabel(QStringLiteral("是否处理"), group));
        handled->addWidget(ComboBox11);
        handled->addSpacing(6);
        fields->addLayout(handled);
        for (QPushButton *b : {BitBtn13, BitBtn14, BitBtn15, BitBtn16, BitBtn17, BitBtn18, BitBtn19})
            fields->addWidget(b);
        (new QVBoxLayout(group))->addLayout(fields);
        QStatusBar *bar = MakeStatusBar(sheet);
        // The value labels come back in the order of the names: vehicles first, then rows.
        const QList<QLabel *> counts = AddStatusPairs(bar, {QStringLiteral("到期车辆"), QStringLiteral("到期项目")});
        m_serviceVehicles = counts.at(0);
        m_serviceRows = counts.at(1);
        auto *lay = new QVBoxLayout(sheet);
        lay->addWidget(group);
        lay->addWidget(DBGrid3, 1);
        lay->addWidget(bar);
        PageControl1->addTab(sheet, QStringLiteral("保养到期"));
        connect(BitBtn13, &QPushButton::clicked, this, [this] { query(kServiceTab); });
        connect(BitBtn14, &QPushButton::clicked, this, [this] { mark(kServiceTab, true); });
        connect(BitBtn15, &QPushButton::clicked, this, [this] { mark(kServiceTab, false); });
        connect(BitBtn16, &QPushButton::clicked, this, [this] { sendReminders(false); });
        connect(BitBtn17, &QPushButton::clicked, this, [this] { sendReminders(true); });
        connect(BitBtn18, &QPushButton::clicked, this, [this] { ExportGridToXls(DBGrid3); });
        connect(BitBtn19, &QPushButton::clicked, this, &QWidget::close);
    }

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(PageControl1);
    // Switching to the other page runs that page's query.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int tab) {
        // openOnTab sets m_switching, so its own index change does not run the query a second
        // time.
        if (!m_switching)
            query(tab);
    });
}

TFormdqts::~TFormdqts()
{
    // The device connections are dropped before the query slots are closed.
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    if (dbhouse) {
        dbhouse->closeSlot(services::kInsuranceDueSlot);
        dbhouse->closeSlot(services::kInspectionDueSlot);
        dbhouse->closeSlot(services::kServiceDueSlot);
    }
}

void TFormdqts::closeEvent(QCloseEvent *e)
{
    // Messages on their way: the batch stops before its next message, then the window closes.
    if (sending()) {
        // onFinished reads m_closeAfter and closes the window once the device reports the end.
        // Until then the close is refused, also when no device instance is there to cancel.
        m_closeAfter = true;
        if (SmsDevice *d = SmsDevice::instance())
            d->cancel();
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void TFormdqts::openOnTab(int tab)
{
    // Any tab but 1 and kServiceTab becomes 0, so openOnTab(-1) opens the insurance page.
    tab = tab == 1 || tab == kServiceTab ? tab : 0;
    // With m_switching set, the tab change runs no query. The query below then runs exactly once,
    // also when the page was already current and no change signal comes.
    m_switching = true;
    PageControl1->setCurrentIndex(tab);
    m_switching = false;
    query(tab);
}

void TFormdqts::query(int tab)
{
    if (tab == kServiceTab) {
        queryService();
        return;
    }
    Page &p = page(tab);
    // An empty lead counts as 0 days and is written back into the field.
    if (p.days->text().trimmed().isEmpty())
        p.days->setText(QStringLiteral("0"));
    // The day field is checked before any reminder date is rewritten.
    if (!guarded([&] {
        // If reminderDays rejects the text, the query ends there with the old list still shown,
        // and refreshReminderDates writes nothing.
        const int days = services::reminderDays(p.days->text());
        services::refreshReminderDates(dbhouse, p.kind, days);
    }))
        return;
    // The filter is copied only on a successful query. A relist after handle or delete keeps using
    // it, even if the combo was changed since.
    p.listed = p.handled->currentText();
    relist(tab);
}

void TFormdqts::relist(int tab)
{
    Page &p = page(tab);
    guarded([&] {
        // Lists as of today with the page's stored filter, then shows the columns of that page's
        // kind.
        services::listDue(dbhouse, p.kind, p.listed, QDate::currentDate());
        ShowGridColumns(p.grid, dbhouse->slotModel(queryName(p.kind)),
                        p.kind == Kind::Insurance ? kInsuranceColumns : kInspectionColumns);
    });
}

bool TFormdqts::currentRow(int tab, QVariant *iid, QString *shown)
{
    Page &p = page(tab);
    // No model or no rows means there is nothing to act on, so the result is false.
    if (!p.grid->model() || p.grid->model()->rowCount() == 0)
        return false;
    // With no current row, the first row is selected and the action works on it.
    if (!p.grid->currentIndex().isValid())
        p.grid->selectRow(0);
    *iid = CurrentField(p.grid, QStringLiteral("iid"));
    // The question names the due date of a policy, the plate of an inspection.
    *shown = dbv::text(CurrentField(p.grid, p.kind == Kind::Insurance ? QStringLiteral("Dqrq") : QStringLiteral("cphm")));
    return true;
}

void TFormdqts::mark(int tab, bool handled)
{
    if (tab == kServiceTab) {
        markService(handled);
        return;
    }
    QVariant iid;
    QString shown;
    if (!currentRow(tab, &iid, &shown))
        return;
    const bool ins = page(tab).kind == Kind::Insurance;
    const QString what = ins ? QStringLiteral("到期日期为：") : QStringLiteral("车牌号为：");
    const QString verb = handled ? QStringLiteral("您确定要处理") : QStringLiteral("您确定要取消");
    // Answering no changes nothing.
    if (!prompts().question(verb + what + shown + QStringLiteral("记录吗？")))
        return;
    if (!guarded([&] {
        services::setHandled(dbhouse, page(tab).kind, iid, handled);
    }))
        return;
    // After the relist, MoveToRow looks for the same iid again so the operator stays on the
    // handled row.
    relist(tab);
    MoveToRow(page(tab).grid, QStringLiteral("iid"), iid);
}

void TFormdqts::remove(int tab)
{
    if (tab == kServiceTab)
        return; // a service due row follows from the orders: it is handled, not deleted
    QVariant iid;
    QString shown;
    if (!currentRow(tab, &iid, &shown))
        return;
    const bool ins = page(tab).kind == Kind::Insurance;
    const QString what = ins ? QStringLiteral("到期日期为：") : QStringLiteral("车牌号为：");
    if (!prompts().question(QStringLiteral("您确定要删除") + what + shown + QStringLiteral("记录吗？")))
        return;
    if (!guarded([&] {
        services::deleteDue(dbhouse, page(tab).kind, iid);
    }))
        return;
    // No MoveToRow here, because the deleted row is gone.
    relist(tab);
}

// ---------------------------------------------------------------- service reminders

void TFormdqts::queryService()
{
    // As in query, the filter is copied only here; handle and undo relist with it.
    m_serviceListed = ComboBox11->currentText();
    relistService();
}

void TFormdqts::relistService()
{
    // The row count comes from listServiceDue. The vehicle count comes from its own query with the
    // same filter and the same date.
    guarded([&] {
        const QDate today = QDate::currentDate();
        const int rows = services::listServiceDue(dbhouse, m_serviceListed, today);
        ShowGridColumns(DBGrid3, dbhouse->slotModel(services::kServiceDueSlot), kServiceColumns);
        m_serviceRows->setText(QString::number(rows));
        m_serviceVehicles->setText(QString::number(services::serviceDueVehicles(dbhouse, m_serviceListed, today)));
    });
}

void TFormdqts::markService(bool handled)
{
    // Without a current row nothing happens; unlike the other pages, no first row is selected.
    if (!HasCurrentRow(DBGrid3))
        return;
    const QVariant iid = CurrentField(DBGrid3, QStringLiteral("iid"));
    // The question names both the plate and the plan, since one vehicle can have several rows
    // here.
    const QString what = dbv::text(CurrentField(DBGrid3, QStringLiteral("cphm"))) + QStringLiteral("的")
                         + dbv::text(CurrentField(DBGrid3, QStringLiteral("xmmc")));
    const QString verb = handled ? QStringLiteral("您确定要处理车牌号为：") : QStringLiteral("您确定要取消车牌号为：");
    if (!prompts().question(verb + what + QStringLiteral("记录吗？")))
        return;
    if (!guarded([&] { services::setServiceHandled(dbhouse, iid, handled); }))
        return;
    relistService();
    MoveToRow(DBGrid3, QStringLiteral("iid"), iid);
}

void TFormdqts::sendReminders(bool batch)
{
    // A second send while one runs, or having no current row, does nothing.
    if (sending() || !HasCurrentRow(DBGrid3))
        return;
    SmsDevice *device = SmsDevice::instance();
    // The device must exist, be connected and not be busy before any row is read.
    if (!device || !device->isConnected() || device->isBusy()) {
        const QString reason = device ? device->unavailableReason() : QString();
        prompts().message(reason.isEmpty() ? kNotConnected : kNotConnected + QLatin1Char('\n') + reason);
        return;
    }
    // The rows reminded: the current row's vehicle, or every vehicle listed; one message each.
    QList<services::ServiceReminder> rows;
    QString smsTemplate;
    if (!guarded([&] {
        // Every row is fetched first, so the loop below counts to the end of the list and not only
        // to the rows the model has loaded so far.
        FetchAllRows(DBGrid3);
        const QString plate = dbv::text(CurrentField(DBGrid3, QStringLiteral("cphm"))).trimmed();
        for (int r = 0; r < DBGrid3->model()->rowCount(); ++r) {
            const services::ServiceReminder row = services::serviceReminderRow(dbhouse, r);
            // A single send takes every row with the current row's plate, so a vehicle due for two
            // plans gets both in its one message.
            if (batch || row.plate == plate)
                rows.append(row);
        }
        // The template is the saved one from the parameters, not text still being edited in the
        // plan window.
        smsTemplate = serviceplan::params(dbhouse).smsText;
    }))
        return;
    const QString signature = global ? global->strdxgg : QString();
    QStringList without;
    // without gets the vehicles that have no mobile number. When no message is left at all, they
    // are listed and nothing is sent.
    QList<services::ReminderMessage> messages = services::reminderMessages(rows, smsTemplate, signature, &without);
    if (messages.isEmpty()) {
        prompts().message(QStringLiteral("没有客户手机号码，不能发短信：") + without.join(QStringLiteral("、")));
        return;
    }
    TFormbydx dlg(this);
    const services::ReminderMessage &to = messages.first();
    // A batch names the count of messages, that is, the vehicles with a number. A single send
    // names the plate, customer and mobile of its one message.
    dlg.lts->setText(batch ? QStringLiteral("要发送给:%1辆车").arg(messages.size())
                           : QStringLiteral("要发送给:") + to.plate + QLatin1Char(';') + to.customer + QLatin1Char(';') + to.mobile);
    dlg.Memo1->setPlainText(smsTemplate);
    // The preview gets only the rows of the first message's vehicle, so it shows exactly that
    // message.
    QList<services::ServiceReminder> firstRows;
    for (const services::ServiceReminder &r : std::as_const(rows))
        if (r.plate == to.plate)
            firstRows.append(r);
    // firstRows and signature are captured by value, so the preview keeps working for as long as
    // the dialog is open.
    dlg.setPreview([firstRows, signature](const QString &text) {
        const auto m = services::reminderMessages(firstRows, text, signature, nullptr);
        return m.isEmpty() ? QString() : m.first().text;
    });
    // Cancel or an all-blank text sends nothing.
    if (prompts().runModal(&dlg) != QDialog::Accepted || dlg.text().trimmed().isEmpty())
        return;
    // The messages are built again from the edited text. without is not asked for again; m_failed
    // starts from the first pass's list.
    messages = services::reminderMessages(rows, dlg.text(), signature, nullptr);
    QList<SmsMessage> out;
    for (const services::ReminderMessage &m : std::as_const(messages))
        out.append({m.mobile, m.text});
    // m_messages keeps the same order as out, so an index from the device's sent signal points at
    // its message.
    m_messages = messages;
    m_failed = without;
    m_delivered = 0;
    m_single = !batch;
    // Old links go first, so each device signal reaches only one handler.
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links = {connect(device, &SmsDevice::sent, this, [this](int i, int result) { onSent(i, result); }),
               connect(device, &SmsDevice::finished, this, [this] { onFinished(); })};
    // When the device refuses the batch, nothing has started: the new links are removed and the
    // reason is shown.
    if (!device->sendAll(out)) {
        for (const auto &c : std::as_const(m_links))
            disconnect(c);
        m_links.clear();
        prompts().message(kNotConnected + QLatin1Char('\n') + device->unavailableReason());
        return;
    }
    // The window waits without blocking the program: a progress box over it, cancel between
    // messages.
    m_progress = ShowSendProgress(this, int(out.size()), device, [device] { device->cancel(); });
}

void TFormdqts::onSent(int index, int result)
{
    // Indexes outside m_messages are dropped, as happens after onFinished has emptied it.
    if (index < 0 || index >= m_messages.size())
        return;
    const services::ReminderMessage m = m_messages.at(index);
    // Any result but 1 is a failure, recorded as plate;customer;mobile.
    if (result != 1) {
        m_failed << m.plate + QLatin1Char(';') + m.customer + QLatin1Char(';') + m.mobile;
    } else {
        ++m_delivered;
        // A delivered message marks all of its rows' iids as reminded today. A database failure
        // there stays inside guarded, and the sending goes on.
        guarded([&] { services::markReminded(dbhouse, m.iids, QDate::currentDate()); });
    }
    // Last: a modal progress box runs the pending events as it moves, the end of the sending
    // among them, which empties m_messages and reads the failures.
    if (m_progress)
        m_progress->setValue(index + 1);
}

// Ends a sending: the links are dropped, and the progress box is hidden and deleted later rather
// than at once, since this can run from inside its setValue. A close asked for during the send
// happens now, with no relist and no report. Otherwise the list is refreshed and the failures are
// shown, or a success message for a delivered single send. A batch with no failures ends without a
// message.
void TFormdqts::onFinished()
{
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    if (m_progress) {
        m_progress->hide();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    m_messages.clear();
    if (m_closeAfter) {
        close();
        return;
    }
    relistService();
    if (!m_failed.isEmpty())
        prompts().message(QStringLiteral("以下车辆的短信没有发送成功：\n") + m_failed.join(QLatin1Char('\n')));
    else if (m_single && m_delivered > 0)
        prompts().message(QStringLiteral("发送成功！"));
}
