// 选择日期 (choose date): month calendar dialog and the ">>>" date field helper.
#include "shell/pickdate.h"

#include "shell/dates.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TBrDateForm::TBrDateForm(QWidget *parent, const QDate &start)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BrDateForm"));
    setWindowTitle(QStringLiteral("选择日期"));

    auto makeLabel = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        QFont f = l->font();
        // The year, month and day labels are drawn 1.4 times larger and bold.
        f.setPointSizeF(f.pointSizeF() * 1.4);
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    Label1 = makeLabel("Label1");
    Label2 = makeLabel("Label2");
    Label3 = makeLabel("Label3");
    auto *labels = new QHBoxLayout;
    labels->addStretch();
    labels->addWidget(Label1);
    labels->addWidget(Label2);
    labels->addWidget(Label3);
    labels->addStretch();

    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    // Chinese month and weekday names, with weeks starting on Sunday.
    MonthCalendar1->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    MonthCalendar1->setFirstDayOfWeek(Qt::Sunday);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalendar1->setGridVisible(true);
    MonthCalendar1->setMinimumSize(320, 220);
    // An invalid start falls back to today's date.
    MonthCalendar1->setSelectedDate(start.isValid() ? start : QDate::currentDate());

    auto makeButton = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Auto-default is turned off on every button, so a focused move button never takes Enter;
        // BitBtn1 alone is made the default afterwards.
        b->setAutoDefault(false);
        return b;
    };
    SpeedButton1 = makeButton("SpeedButton1", QStringLiteral("上月"));
    SpeedButton2 = makeButton("SpeedButton2", QStringLiteral("下月"));
    SpeedButton3 = makeButton("SpeedButton3", QStringLiteral("上年"));
    SpeedButton4 = makeButton("SpeedButton4", QStringLiteral("下年"));
    BitBtn1 = makeButton("BitBtn1", QStringLiteral("确定"));
    BitBtn2 = makeButton("BitBtn2", QStringLiteral("关闭"));
    BitBtn1->setAutoDefault(true);
    BitBtn1->setDefault(true);

    auto *moves = new QHBoxLayout;
    moves->addWidget(SpeedButton1);
    moves->addWidget(SpeedButton2);
    moves->addWidget(SpeedButton3);
    moves->addWidget(SpeedButton4);
    auto *closing = ButtonRow({BitBtn1, BitBtn2});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(MonthCalendar1, 1);
    layout->addLayout(moves);
    layout->addLayout(closing);

    // Moves start from the selected date, and QDate clamps to the month's last day: 2024-03-31 one
    // month back is 2024-02-29.
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { setDate(date().addMonths(-1)); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { setDate(date().addMonths(1)); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { setDate(date().addYears(-1)); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { setDate(date().addYears(1)); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Both signals lead to refreshLabels, which always shows the selected date, so the labels
    // follow the selection and not only the page shown.
    connect(MonthCalendar1, &QCalendarWidget::selectionChanged, this, &TBrDateForm::refreshLabels);
    connect(MonthCalendar1, &QCalendarWidget::currentPageChanged, this, &TBrDateForm::refreshLabels);
    // Enter is taken by the filter below, so activation only comes from a double click.
    connect(MonthCalendar1, &QCalendarWidget::activated, this, [this](const QDate &d) {
        MonthCalendar1->setSelectedDate(d);
        accept();
    });

    watchEnter(MonthCalendar1);
    // The calendar's child widgets receive the key presses themselves, so each of them is watched
    // as well.
    for (QWidget *w : MonthCalendar1->findChildren<QWidget *>())
        watchEnter(w);
    // BitBtn1 is not watched: Enter elsewhere first moves the focus to 确定, and a second Enter on
    // 确定 accepts.
    for (QPushButton *b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, BitBtn2})
        watchEnter(b);

    refreshLabels();
    MonthCalendar1->setFocus();
}

void TBrDateForm::watchEnter(QWidget *w)
{
    w->installEventFilter(this);
}

bool TBrDateForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn1->setFocus();
            // Consuming the key keeps the calendar and the dialog from acting on Enter themselves.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QDate TBrDateForm::date() const
{
    return MonthCalendar1->selectedDate();
}

void TBrDateForm::setDate(const QDate &d)
{
    // An invalid date, such as one moved past QDate's range, leaves the selection as it was.
    if (!d.isValid())
        return;
    MonthCalendar1->setSelectedDate(d);
    // Turning the page makes the shown month follow the new selection.
    MonthCalendar1->setCurrentPage(d.year(), d.month());
    refreshLabels();
}

void TBrDateForm::refreshLabels()
{
    const QDate d = date();
    Label1->setText(QString::number(d.year()) + QStringLiteral("年"));
    Label2->setText(QString::number(d.month()) + QStringLiteral("月"));
    Label3->setText(QString::number(d.day()) + QStringLiteral("日"));
}

// ---------------------------------------------------------------------------------------

DateField::DateField(QLineEdit *field, QWidget *next, QPushButton *button)
    : QObject(field), m_field(field), m_next(next), m_button(button)
{
    // Without a given button, one is made as a child of the field and laid over its right edge;
    // m_ownButton makes placeButton run again on every resize of the field.
    if (!m_button) {
        m_button = new QPushButton(QStringLiteral(">>>"), field);
        m_button->setObjectName(field->objectName() + QStringLiteral("Button"));
        m_button->setCursor(Qt::ArrowCursor);
        m_ownButton = true;
        placeButton();
    }
    m_button->setAutoDefault(false);
    // StrongFocus lets Tab reach the button, and while it has the focus focusChanged keeps it
    // visible.
    m_button->setFocusPolicy(Qt::StrongFocus);
    // A button laid out beside the field keeps its place while hidden, so the fields around it
    // do not shift sideways each time it appears.
    QSizePolicy keep = m_button->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_button->setSizePolicy(keep);
    m_button->hide();
    // The field is watched for Enter and for resizes, and the button for Enter.
    m_field->installEventFilter(this);
    m_button->installEventFilter(this);
    connect(m_button, &QPushButton::clicked, this, [this] { pick(); });
    // Focus can move to any widget, so the application-wide signal is followed.
    connect(qApp, &QApplication::focusChanged, this, &DateField::focusChanged);
}

void DateField::placeButton()
{
    const int h = m_field->height();
    // The button is at least 36 pixels wide, or the width of ">>>" plus 12 when that is wider.
    const int w = std::max(36, m_button->fontMetrics().horizontalAdvance(QStringLiteral(">>>")) + 12);
    m_button->setGeometry(m_field->width() - w, 0, w, h);
    m_field->setTextMargins(0, 0, w, 0);  // typed text never runs under the button
}

void DateField::focusChanged(QWidget *, QWidget *now)
{
    // While the picker is open the focus is in the dialog, and the button's state is left alone
    // until pick() sets it.
    if (m_picking)
        return;
    const bool ours = now && (now == m_field || now == m_button);
    // The suppression ends only once the focus has left both the field and the button, so a later
    // return to the field shows the button again.
    if (!ours)
        m_suppress = false;
    m_button->setVisible(ours && !m_suppress);
}

bool DateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::Resize && m_ownButton)
        placeButton();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Only Enter in the field goes to m_enterTarget; Enter on the button always opens the
            // picker. A destroyed target nulls the QPointer, which restores the picker on Enter.
            if (watched == m_field && m_enterTarget)
                m_enterTarget->setFocus();
            else
                pick();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool DateField::pick()
{
    // The guard stops a second picker from opening while one is already open.
    if (m_picking)
        return false;
    m_picking = true;
    // The picker opens on the field's date, read as typed dates are ("2024-5-3"), and on today
    // when the field holds none.
    const QDate current = dates::parse(m_field->text());
    TBrDateForm form(m_field->window(), current.isValid() ? current : QDate::currentDate());
    const bool ok = prompts().runModal(&form) == QDialog::Accepted;
    m_picking = false;
    m_button->hide();
    // When the dialog closes the focus returns to the field; m_suppress keeps the button hidden
    // until the focus moves on.
    m_suppress = true;
    if (ok) {
        // For example, 3 May 2024 is written as "2024-05-03".
        m_field->setText(form.date().toString(QStringLiteral("yyyy-MM-dd")));
        emit picked(form.date());
        if (m_next)
            m_next->setFocus();
    }
    return ok;
}
