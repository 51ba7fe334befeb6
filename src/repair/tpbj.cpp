// 图片预览 — enlarged preview of a plate's pictures with zoom and display adjustments.
#include "tpbj.h"

#include "pictures.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/listgrid.h"
#include "shell/money.h"
#include "shell/prompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Step of "灰暗" / "变白".
constexpr int kBrightnessStep = 16;

// Sets the range before the value because QSlider clamps a value to the range it has at that
// moment. A new slider's range is 0..99, so a start value outside it would be lost if the order
// were reversed.
QSlider *makeSlider(QWidget *parent, const QString &name, int min, int max, int value)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

// For example, "30" gives 0.30, while "abc" or an empty field gives 0.
double fieldFraction(const QLineEdit *e)
{
    // A percentage; what is no finite number below money::kLimit counts as 0.
    double v = 0;
    if (money::parse(e->text(), &v) != money::Parse::Ok)
        v = 0;
    return v / 100.0;
}
} // namespace

// Builds the view, the bottom bar and the two tabs, then wires every control. Each control feeds
// either the zoom (m_zoom and render) or the displayed picture (setBase and applyChannels).
TFormtpbj::TFormtpbj(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("图片预览"));
    setModal(true);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAlignment(Qt::AlignCenter);
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    ImageView1 = new QLabel;
    ImageView1->setObjectName(QStringLiteral("ImageView1"));
    ImageView1->setAlignment(Qt::AlignCenter);
    ScrollBox1->setWidget(ImageView1);
    // The label is not resized with the scroll area; render sizes it to the zoomed picture, so
    // scroll bars appear when the picture is larger than the viewport.
    ScrollBox1->setWidgetResizable(false);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setMaximumHeight(14);
    ProgressBar1->setTextVisible(false);

    // bottom bar
    btnPrev = MakeButton(this, QStringLiteral("btnPrev"), QStringLiteral("上一张"), 0);
    // Starts at 50 to match the m_zoom default, so the slider and the zoom agree before the first
    // render.
    TrackBar1 = makeSlider(this, QStringLiteral("TrackBar1"), 0, 300, 50);
    TrackBar1->setToolTip(QStringLiteral("移动滚动条可以调节图像比例"));
    TrackBar1->setMinimumWidth(220);
    CheckBox1 = new QCheckBox(QStringLiteral("自动比例"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Reserves room for the widest text the box can show, so the changing percentage never shifts
    // the bar's layout.
    CheckBox1->setMinimumWidth(CheckBox1->fontMetrics().horizontalAdvance(QStringLiteral("自动比例(300%)")) + 30);
    btnNext = MakeButton(this, QStringLiteral("btnNext"), QStringLiteral("下一张"), 0);
    btnPrint = MakeButton(this, QStringLiteral("btnPrint"), QStringLiteral("打印"), 0);
    btnDownload = MakeButton(this, QStringLiteral("btnDownload"), QStringLiteral("图片下载"), 0);
    btnBack = MakeButton(this, QStringLiteral("btnBack"), QStringLiteral("返回"), 0);
    auto *bar = new QHBoxLayout;
    bar->addWidget(btnPrev);
    bar->addWidget(TrackBar1);
    bar->addWidget(CheckBox1);
    bar->addWidget(btnNext);
    bar->addStretch(1);
    bar->addWidget(btnPrint);
    bar->addWidget(btnDownload);
    bar->addWidget(btnBack);

    // adjustments
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *adjust = new QWidget;
    auto *gBright = new QGroupBox(QStringLiteral("调亮度"), adjust);
    btnDarker = MakeButton(gBright, QStringLiteral("btnDarker"), QStringLiteral("灰暗"), 0);
    btnLighter = MakeButton(gBright, QStringLiteral("btnLighter"), QStringLiteral("变白"), 0);
    auto *lb = new QVBoxLayout(gBright);
    lb->addWidget(btnDarker);
    lb->addWidget(btnLighter);

    auto *gSat = new QGroupBox(QStringLiteral("饱和度调节"), adjust);
    Edit1 = new QLineEdit(QStringLiteral("10"), gSat);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(QStringLiteral("30"), gSat);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    btnSaturation = MakeButton(gSat, QStringLiteral("btnSaturation"), QStringLiteral("开始调节"), 0);
    auto *ls = new QGridLayout(gSat);
    ls->addWidget(new QLabel(QStringLiteral("饱和度(0..100)"), gSat), 0, 0);
    ls->addWidget(Edit1, 0, 1);
    ls->addWidget(new QLabel(QStringLiteral("亮度(0..100)"), gSat), 1, 0);
    ls->addWidget(Edit2, 1, 1);
    ls->addWidget(btnSaturation, 2, 1);

    auto *gSharp = new QGroupBox(QStringLiteral("清晰度"), adjust);
    Edit3 = new QLineEdit(QStringLiteral("30"), gSharp);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    btnSharpen = MakeButton(gSharp, QStringLiteral("btnSharpen"), QStringLiteral("开始调节"), 0);
    auto *lsh = new QGridLayout(gSharp);
    lsh->addWidget(new QLabel(QStringLiteral("范围(0..100)"), gSharp), 0, 0);
    lsh->addWidget(Edit3, 0, 1);
    lsh->addWidget(btnSharpen, 1, 1);

    auto *gChan = new QGroupBox(QStringLiteral("亮度调节"), adjust);
    TrackBar2 = makeSlider(gChan, QStringLiteral("TrackBar2"), -255, 255, 0);
    TrackBar3 = makeSlider(gChan, QStringLiteral("TrackBar3"), -255, 255, 0);
    TrackBar4 = makeSlider(gChan, QStringLiteral("TrackBar4"), -255, 255, 0);
    TrackBar5 = makeSlider(gChan, QStringLiteral("TrackBar5"), -255, 255, 0);
    auto *lc = new QGridLayout(gChan);
    const QString names[] = {QStringLiteral("全部"), QStringLiteral("红"), QStringLiteral("绿"), QStringLiteral("蓝")};
    QSlider *sliders[] = {TrackBar2, TrackBar3, TrackBar4, TrackBar5};
    for (int i = 0; i < 4; ++i) {
        lc->addWidget(new QLabel(names[i], gChan), i, 0);
        lc->addWidget(sliders[i], i, 1);
        sliders[i]->setMinimumWidth(200);
    }
    auto *la = new QHBoxLayout(adjust);
    la->addWidget(gBright);
    la->addWidget(gSat);
    la->addWidget(gSharp);
    la->addWidget(gChan, 1);
    PageControl1->addTab(adjust, QStringLiteral("图片亮度调节"));

    auto *quality = new QWidget;
    RadioButton1 = new QRadioButton(QStringLiteral("普通画质"), quality);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("高清晰画质"), quality);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton1->setChecked(true);
    auto *lq = new QVBoxLayout(quality);
    lq->addWidget(RadioButton1);
    lq->addWidget(RadioButton2);
    lq->addStretch(1);
    PageControl1->addTab(quality, QStringLiteral("画质选择"));
    PageControl1->setMaximumHeight(170);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(bar);
    layout->addWidget(PageControl1);
    resize(1100, 720);

    connect(btnPrev, &QPushButton::clicked, this, &TFormtpbj::previous);
    connect(btnNext, &QPushButton::clicked, this, &TFormtpbj::next);
    connect(btnPrint, &QPushButton::clicked, this, &TFormtpbj::print);
    connect(btnDownload, &QPushButton::clicked, this, &TFormtpbj::download);
    connect(btnBack, &QPushButton::clicked, this, &QDialog::reject);
    // The percentage text follows the slider every time, but the zoom follows it only without auto
    // fit. Under auto fit, setAutoFit moves the slider itself with its signals blocked.
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int v) {
        CheckBox1->setText(QStringLiteral("自动比例(%1%)").arg(v));
        if (!CheckBox1->isChecked())
            setZoom(v);
    });
    connect(CheckBox1, &QCheckBox::toggled, this, &TFormtpbj::setAutoFit);
    // An exclusive pair toggles RadioButton1 on every change of quality, so one connection covers
    // both choices and re-renders with the other transformation mode.
    connect(RadioButton1, &QRadioButton::toggled, this, [this] { render(); });
    // Works on m_adjusted, so repeated clicks add up. For example, two clicks of 灰暗 apply −16
    // twice to the same base.
    connect(btnDarker, &QPushButton::clicked, this, [this] {
        setBase(pictures::brighten(m_adjusted, -kBrightnessStep));
        ProgressBar1->setValue(0);
    });
    connect(btnLighter, &QPushButton::clicked, this, [this] {
        setBase(pictures::brighten(m_adjusted, kBrightnessStep));
        ProgressBar1->setValue(0);
    });
    // Both fields are read as fractions. For example, the defaults "10" and "30" pass 0.10 and
    // 0.30 to the saturation adjustment.
    connect(btnSaturation, &QPushButton::clicked, this, [this] {
        setBase(pictures::adjustSaturation(m_adjusted, fieldFraction(Edit1), fieldFraction(Edit2)));
    });
    connect(btnSharpen, &QPushButton::clicked, this,
            [this] { setBase(pictures::sharpen(m_adjusted, fieldFraction(Edit3))); });
    // The master copies its value to the three channel sliders with their signals blocked, so
    // applyChannels runs once instead of four times. Moving it to 40 gives r = g = b = 40.
    connect(TrackBar2, &QSlider::valueChanged, this, [this](int v) {
        const QSignalBlocker b3(TrackBar3), b4(TrackBar4), b5(TrackBar5);
        TrackBar3->setValue(v);
        TrackBar4->setValue(v);
        TrackBar5->setValue(v);
        applyChannels();
    });
    // A single channel slider moved on its own re-applies the offsets. The master slider is not
    // read by applyChannels and only feeds these three.
    for (QSlider *s : {TrackBar3, TrackBar4, TrackBar5})
        connect(s, &QSlider::valueChanged, this, [this] { applyChannels(); });
}

// Empties both images and shrinks the label to nothing, so the scroll area shows no stale picture
// or scroll bars.
void TFormtpbj::clearView()
{
    m_adjusted = QImage();
    m_shown = QImage();
    ImageView1->clear();
    ImageView1->resize(0, 0);
}

// The view is cleared before opening, so a plate without pictures leaves an empty view instead of
// the previous plate's picture.
bool TFormtpbj::browse(const QString &plate)
{
    clearView();
    if (pictures::openBrowse(dbhouse, plate) == 0)
        return false;
    showRow();
    return true;
}

// The bar goes to 0, the picture is decoded, and then the bar goes to 100.
void TFormtpbj::showRow()
{
    ProgressBar1->setValue(0);
    // Dropping the old picture before decoding means a picture that fails to decode shows nothing.
    clearView();
    // A fresh decode becomes the base, so button adjustments made to the previous picture are not
    // carried over. The channel sliders keep their values and are applied to the new picture.
    setBase(pictures::decode(pictures::browsedPicture(dbhouse)));
    ProgressBar1->setValue(100);
}

void TFormtpbj::previous()
{
    // None returns without a word, while AtFirst and AtLast both give the "already the first"
    // message. Only Moved shows a new row.
    switch (pictures::stepBrowse(dbhouse, -1)) {
    case pictures::Step::None:
        return;
    case pictures::Step::AtFirst:
    case pictures::Step::AtLast:
        prompts().message(QStringLiteral("已经是第一张了"));
        return;
    case pictures::Step::Moved:
        showRow();
    }
}

void TFormtpbj::next()
{
    // Mirrors previous: None is silent, either end gives the "last one" message, and Moved shows
    // the row.
    switch (pictures::stepBrowse(dbhouse, +1)) {
    case pictures::Step::None:
        return;
    case pictures::Step::AtFirst:
    case pictures::Step::AtLast:
        prompts().message(QStringLiteral("最后一张了"));
        return;
    case pictures::Step::Moved:
        showRow();
    }
}

// Every change of base passes through applyChannels, so the channel offsets always sit on top of
// the latest button adjustment.
void TFormtpbj::setBase(const QImage &image)
{
    m_adjusted = image;
    applyChannels();
}

void TFormtpbj::applyChannels()
{
    // Only the three channel sliders are read. When all are 0, m_shown is m_adjusted itself and no
    // offset pass runs.
    const int r = TrackBar3->value(), g = TrackBar4->value(), b = TrackBar5->value();
    m_shown = (r || g || b) ? pictures::offsetChannels(m_adjusted, r, g, b) : m_adjusted;
    // Under auto fit the zoom is fitted again, because a newly shown picture may differ in size
    // from the last one.
    if (CheckBox1->isChecked())
        setAutoFit(true);
    else
        render();
}

// Gives the largest percentage at which the whole picture fits the viewport less a 4-pixel margin.
// It uses the smaller of the two ratios and clamps the result to 1..300. Without a picture it
// keeps the current zoom.
int TFormtpbj::fitZoom() const
{
    if (m_shown.isNull())
        return m_zoom;
    // For example, a 804×604 viewport gives an area of 800×600. A 1600×800 picture then gives fx =
    // 0.5 and fy = 0.75, so the fit is 50.
    const QSize area = ScrollBox1->viewport()->size() - QSize(4, 4);
    const double fx = double(area.width()) / m_shown.width();
    const double fy = double(area.height()) / m_shown.height();
    // int() truncates, so the fitted picture never exceeds the area. A tiny picture is capped at
    // 300 and a huge one is raised to at least 1.
    return qBound(1, int(qMin(fx, fy) * 100.0), 300);
}

void TFormtpbj::setZoom(int percent)
{
    // A negative value is stored as 0; render still draws at least 1×1 pixel.
    m_zoom = qMax(0, percent);
    render();
}

// Turning auto fit on computes the fit, moves the slider to it and disables the slider. Turning it
// off re-enables the slider and zooms to the slider's value, which still holds the last fitted
// percentage.
void TFormtpbj::setAutoFit(bool on)
{
    if (on) {
        m_zoom = fitZoom();
        // The blocker stops the slider handler from running, which is why the next line sets the
        // percentage text itself.
        const QSignalBlocker block(TrackBar1);
        TrackBar1->setValue(m_zoom);
        CheckBox1->setText(QStringLiteral("自动比例(%1%)").arg(m_zoom));
        TrackBar1->setEnabled(false);
    } else {
        TrackBar1->setEnabled(true);
        m_zoom = TrackBar1->value();
    }
    render();
}

// Scales m_shown by the zoom into the label and sizes the label to match, so the scroll area
// scrolls over the zoomed picture.
void TFormtpbj::render()
{
    if (m_shown.isNull()) {
        ImageView1->clear();
        ImageView1->resize(0, 0);
        return;
    }
    // For example, a 1600×800 picture at 50% gives 800×400. At zoom 0 the size is raised to 1×1.
    const QSize size = (QSizeF(m_shown.size()) * (m_zoom / 100.0)).toSize().expandedTo(QSize(1, 1));
    // Only 高清晰画质 uses smooth scaling; 普通画质 uses the faster nearest-pixel scaling.
    const auto mode = RadioButton2->isChecked() ? Qt::SmoothTransformation : Qt::FastTransformation;
    ImageView1->setPixmap(QPixmap::fromImage(m_shown.scaled(size, Qt::IgnoreAspectRatio, mode)));
    ImageView1->resize(size);
}

// Every show resets the bar and puts the slider back to 50.
void TFormtpbj::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ProgressBar1->setValue(0);
    TrackBar1->setValue(50);
    // If the slider already stood at 50, setValue emits nothing, so the zoom is set explicitly.
    // With auto fit on, the fitted zoom is kept.
    if (!CheckBox1->isChecked())
        setZoom(50);
}

// With auto fit on, a resized window refits the picture to the new viewport.
void TFormtpbj::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (CheckBox1->isChecked())
        setAutoFit(true);
}

// Prints the displayed picture, with its adjustments, as large as the page allows while keeping
// its aspect ratio, anchored at the page's top-left corner.
void TFormtpbj::print()
{
    if (m_shown.isNull())
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, this);
    if (prompts().runModal(&dlg) != QDialog::Accepted)
        return;
    QPainter p;
    if (!p.begin(&printer))
        return;
    const QRect page = p.viewport();
    QSize size = m_shown.size();
    // For example, a 1600×800 picture on a 4800×6800 viewport becomes 4800×2400.
    size.scale(page.size(), Qt::KeepAspectRatio);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(page.topLeft(), size), m_shown);
    p.end();
}

// Saves the displayed picture at its own size, not the zoomed size. A cancelled dialog gives an
// empty name, and nothing is written.
void TFormtpbj::download()
{
    const QString file = prompts().saveFile(QStringLiteral("图片下载"), pictures::kSaveFilter);
    if (!file.isEmpty())
        pictures::saveFile(m_shown, file);
}
