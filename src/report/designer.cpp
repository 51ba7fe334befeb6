// 报表设计: the report template designer.
#include "report/designer.h"

#include "report/designcanvas.h"
#include "report/preview.h"
#include "report/reportprepare.h"
#include "report/toolaction.h"
#include "shell/guard.h"
#include "shell/dbware.h"
#include "shell/prompts.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoCommand>
#include <QVBoxLayout>

#include <optional>

using namespace rpt;

namespace {

// Each undo step holds two whole templates. QUndoStack::push calls redo at once, so pushing this
// command is what applies the "after" template.
class TemplateCommand : public QUndoCommand {
public:
    TemplateCommand(TReportDesigner *d, Template before, Template after, const QString &text)
        : QUndoCommand(text), m_d(d), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void undo() override { m_d->setTemplate(m_before); }
    void redo() override { m_d->setTemplate(m_after); }

private:
    // The designer is not owned; the command lives in that designer's own undo stack.
    TReportDesigner *m_d;
    Template m_before, m_after;
};

// The item last copied in any designer window, moved on by each paste.
std::optional<Item> &clipboardItem()
{
    // The item lives in a function-local static, so it is shared by all designer windows in the
    // process and is empty until the first copy.
    static std::optional<Item> item;
    return item;
}

// Names are compared case-insensitively across the items of every band.
bool nameTaken(const Template &t, const QString &name)
{
    for (const Band &b : t.bands)
        for (const Item &it : b.items)
            if (it.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// name when no item has it yet, else the stem (name without its trailing digits) with the
// first free number.
QString freeName(const Template &t, const QString &name)
{
    // An empty name is returned as it is. Example: if "memo12" is taken, the stem is "memo" and
    // the result is the first free name among memo1, memo2 and so on, not memo13. A name made only
    // of digits leaves an empty stem, giving "1", "2" and so on.
    if (name.isEmpty() || !nameTaken(t, name))
        return name;
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1).isDigit())
        --end;
    const QString stem = name.left(end);
    for (int n = 1;; ++n)
        if (!nameTaken(t, stem + QString::number(n)))
            return stem + QString::number(n);
}

// The 0.5 mm step matches the snap grid. With keyboard tracking off, valueChanged fires when
// typing is finished rather than on each keystroke, so a typed value becomes one undo step.
QDoubleSpinBox *mmBox(QWidget *parent, double max = 1000)
{
    auto *b = new QDoubleSpinBox(parent);
    b->setRange(0, max);
    b->setDecimals(1);
    b->setSingleStep(0.5);
    b->setSuffix(QStringLiteral(" mm"));
    b->setKeyboardTracking(false);
    return b;
}

} // namespace

// ---------------------------------------------------------------- designer

TReportDesigner::TReportDesigner(const QString &file, const Template &t, QWidget *parent)
    : QDialog(parent), m_file(file), m_t(t)
{
    setObjectName(QStringLiteral("TReportDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1280, 760);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbDesigner"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto act = [&](const char *name, const QString &text, auto slot, const QKeySequence &key = {}) {
        return AddToolAction(bar, this, name, text, slot, key);
    };
    act("acSave", QStringLiteral("保存"), [this] { save(); }, QKeySequence::Save);
    act("acPreview", QStringLiteral("预览"), [this] { preview(); });
    bar->addSeparator();
    // Both actions start disabled because the stack is empty, then follow canUndoChanged and
    // canRedoChanged.
    QAction *undo = act("acUndo", QStringLiteral("撤销"), [this] { m_undo.undo(); }, QKeySequence::Undo);
    QAction *redo = act("acRedo", QStringLiteral("重做"), [this] { m_undo.redo(); }, QKeySequence::Redo);
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(&m_undo, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&m_undo, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    // The tooltips carry the text of the step to be undone or redone, such as "移动" or "属性".
    connect(&m_undo, &QUndoStack::undoTextChanged, undo, [undo](const QString &t) { undo->setToolTip(QStringLiteral("撤销 ") + t); });
    connect(&m_undo, &QUndoStack::redoTextChanged, redo, [redo](const QString &t) { redo->setToolTip(QStringLiteral("重做 ") + t); });
    bar->addSeparator();
    auto *bandButton = new QToolButton(bar);
    bandButton->setObjectName(QStringLiteral("btAddBand"));
    bandButton->setText(QStringLiteral("添加带区"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(bandButton);
    // The menu has one entry for each BandKind value, from 0 through PageFooter.
    for (int k = 0; k <= int(BandKind::PageFooter); ++k) {
        const BandKind kind = BandKind(k);
        menu->addAction(bandKindCaption(kind), this, [this, kind] { addBand(kind); });
    }
    bandButton->setMenu(menu);
    bar->addWidget(bandButton);
    act("acBandUp", QStringLiteral("带区上移"), [this] { moveBand(-1); });
    act("acBandDown", QStringLiteral("带区下移"), [this] { moveBand(1); });
    bar->addSeparator();
    act("acAddText", QStringLiteral("文本"), [this] { addItem(ItemKind::Text); });
    act("acAddLine", QStringLiteral("线条"), [this] { addItem(ItemKind::Line); });
    act("acAddRect", QStringLiteral("矩形"), [this] { addItem(ItemKind::Rect); });
    act("acAddPicture", QStringLiteral("图片"), [this] { addItem(ItemKind::Picture); });
    act("acCopy", QStringLiteral("复制"), [this] { copySelected(); }, QKeySequence::Copy);
    act("acPaste", QStringLiteral("粘贴"), [this] { paste(); }, QKeySequence::Paste);
    act("acDelete", QStringLiteral("删除"), [this] { deleteSelected(); }, QKeySequence::Delete);
    bar->addSeparator();
    // Zoom steps by a factor of 1.25 and is clamped to the range 1.5 to 8 px per mm. Example: 3.2
    // → 4.0 → 5.0.
    act("acZoomIn", QStringLiteral("放大"), [this] { m_canvas->setScale(std::min(8.0, m_canvas->scale() * 1.25)); });
    act("acZoomOut", QStringLiteral("缩小"), [this] { m_canvas->setScale(std::max(1.5, m_canvas->scale() / 1.25)); });
    bar->addSeparator();
    act("acClose", QStringLiteral("关闭"), [this] { reject(); });

    // The designer passes itself as the canvas's TemplateEditing, so the canvas reads and changes
    // the template only through it.
    m_canvas = new TDesignCanvas(this, this);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("saCanvas"));
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setWidget(m_canvas);

    auto *side = new QWidget(this);
    auto *sideLay = new QVBoxLayout(side);
    sideLay->setContentsMargins(4, 4, 4, 4);
    // buildPanel creates m_stack and cbDataSet, so it must run before the stack is added here and
    // before fillFields uses cbDataSet.
    buildPanel();
    sideLay->addWidget(m_stack, 0);
    auto *fieldsLabel = new QLabel(QStringLiteral("数据字段（双击插入）"), side);
    sideLay->addWidget(fieldsLabel);
    m_fields = new QTreeWidget(side);
    m_fields->setObjectName(QStringLiteral("tvFields"));
    m_fields->setHeaderHidden(true);
    sideLay->addWidget(m_fields, 1);
    // Only field rows have a parent, which is their data set; double-clicking a data set row does
    // nothing.
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item->parent())
            insertField(item->parent()->text(0), item->text(0));
    });

    auto *split = new QSplitter(this);
    split->addWidget(scroll);
    split->addWidget(side);
    split->setStretchFactor(0, 1);
    split->setSizes({900, 360});

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(bar);
    lay->addWidget(split, 1);

    // The title's " *" follows the undo stack's clean state, which is reached again when the user
    // undoes back to the last save.
    connect(&m_undo, &QUndoStack::cleanChanged, this, [this] { updateTitle(); });
    m_canvas->resize(m_canvas->sizeHint());
    select(-1);
    updateTitle();
    fillFields();
}

void TReportDesigner::updateTitle()
{
    setWindowTitle(QStringLiteral("报表设计 - %1%2").arg(QFileInfo(m_file).fileName(), m_undo.isClean() ? QString() : QStringLiteral(" *")));
}

void TReportDesigner::setDataSource(DataSource *source)
{
    m_source = source;
    fillFields();
}

// With no source set and the database open, a session source is created once and reused; without
// either, the lists stay empty.
void TReportDesigner::fillFields()
{
    DataSource *src = m_source;
    if (!src && dbhouse && dbhouse->isOpen()) {
        if (!m_session)
            m_session = std::make_unique<SessionSource>(dbhouse);
        src = m_session.get();
    }
    m_fields->clear();
    // Signals are blocked so that clearing and refilling the combo box does not reach applyPanel
    // and overwrite the band's data set.
    cbDataSet->blockSignals(true);
    cbDataSet->clear();
    // The leading empty entry lets a band have no data set.
    cbDataSet->addItem(QString());
    const QStringList sets = src ? src->dataSets() : QStringList();
    for (const QString &ds : sets) {
        cbDataSet->addItem(ds);
        auto *top = new QTreeWidgetItem(m_fields, {ds});
        for (const QString &f : src->fields(ds))
            new QTreeWidgetItem(top, {f});
    }
    // data sets the template names but the source does not know
    for (const Band &b : m_t.bands)
        if (!b.dataSet.isEmpty() && cbDataSet->findText(b.dataSet) < 0)
            cbDataSet->addItem(b.dataSet);
    cbDataSet->blockSignals(false);
    // loadPanel runs again so the combo box shows the selected band's data set in the refilled
    // list.
    loadPanel();
}

// The three panels are for the page, a band and an item; loadPanel chooses among them by the
// selection. Every editor in them calls applyPanel.
void TReportDesigner::buildPanel()
{
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("swProps"));

    // page
    m_pagePanel = new QWidget(m_stack);
    auto *pf = new QFormLayout(m_pagePanel);
    edTitle = new QLineEdit(m_pagePanel);
    edTitle->setObjectName(QStringLiteral("edTitle"));
    sbPageW = mmBox(m_pagePanel);
    sbPageW->setObjectName(QStringLiteral("sbPageW"));
    sbPageH = mmBox(m_pagePanel);
    sbPageH->setObjectName(QStringLiteral("sbPageH"));
    chLandscape = new QCheckBox(QStringLiteral("横向"), m_pagePanel);
    chLandscape->setObjectName(QStringLiteral("chLandscape"));
    sbML = mmBox(m_pagePanel, 100);
    sbMT = mmBox(m_pagePanel, 100);
    sbMR = mmBox(m_pagePanel, 100);
    sbMB = mmBox(m_pagePanel, 100);
    pf->addRow(new QLabel(QStringLiteral("<b>页面</b>")));
    pf->addRow(QStringLiteral("标题"), edTitle);
    pf->addRow(QStringLiteral("纸宽"), sbPageW);
    pf->addRow(QStringLiteral("纸高"), sbPageH);
    pf->addRow(QString(), chLandscape);
    pf->addRow(QStringLiteral("左边距"), sbML);
    pf->addRow(QStringLiteral("上边距"), sbMT);
    pf->addRow(QStringLiteral("右边距"), sbMR);
    pf->addRow(QStringLiteral("下边距"), sbMB);
    m_stack->addWidget(m_pagePanel);

    // band
    m_bandPanel = new QWidget(m_stack);
    auto *bf = new QFormLayout(m_bandPanel);
    sbBandHeight = mmBox(m_bandPanel);
    sbBandHeight->setObjectName(QStringLiteral("sbBandHeight"));
    cbDataSet = new QComboBox(m_bandPanel);
    cbDataSet->setObjectName(QStringLiteral("cbDataSet"));
    cbDataSet->setEditable(true);
    edCondition = new QLineEdit(m_bandPanel);
    edCondition->setObjectName(QStringLiteral("edCondition"));
    chRepeat = new QCheckBox(QStringLiteral("每页重复"), m_bandPanel);
    chRepeat->setObjectName(QStringLiteral("chRepeat"));
    chNewPage = new QCheckBox(QStringLiteral("每行新起一页"), m_bandPanel);
    chNewPage->setObjectName(QStringLiteral("chNewPage"));
    bf->addRow(new QLabel(QStringLiteral("<b>带区</b>")));
    bf->addRow(QStringLiteral("高度"), sbBandHeight);
    bf->addRow(QStringLiteral("数据集"), cbDataSet);
    bf->addRow(QStringLiteral("分组条件"), edCondition);
    bf->addRow(QString(), chRepeat);
    bf->addRow(QString(), chNewPage);
    m_stack->addWidget(m_bandPanel);

    // item
    m_itemPanel = new QWidget(m_stack);
    auto *f = new QFormLayout(m_itemPanel);
    edName = new QLineEdit(m_itemPanel);
    edName->setObjectName(QStringLiteral("edName"));
    edText = new QPlainTextEdit(m_itemPanel);
    edText->setObjectName(QStringLiteral("edText"));
    edText->setFixedHeight(70);
    cbFont = new QFontComboBox(m_itemPanel);
    cbFont->setObjectName(QStringLiteral("cbFont"));
    sbSize = new QDoubleSpinBox(m_itemPanel);
    sbSize->setObjectName(QStringLiteral("sbSize"));
    sbSize->setRange(4, 72);
    sbSize->setDecimals(1);
    sbSize->setSingleStep(0.5);
    sbSize->setKeyboardTracking(false);
    chBold = new QCheckBox(QStringLiteral("粗体"), m_itemPanel);
    chBold->setObjectName(QStringLiteral("chBold"));
    cbAlign = new QComboBox(m_itemPanel);
    cbAlign->setObjectName(QStringLiteral("cbAlign"));
    cbAlign->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    cbVAlign = new QComboBox(m_itemPanel);
    cbVAlign->setObjectName(QStringLiteral("cbVAlign"));
    cbVAlign->addItems({QStringLiteral("顶端"), QStringLiteral("中间"), QStringLiteral("底端")});
    auto *borders = new QWidget(m_itemPanel);
    auto *bl = new QHBoxLayout(borders);
    bl->setContentsMargins(0, 0, 0, 0);
    const char *bnames[4] = {"chBorderL", "chBorderT", "chBorderR", "chBorderB"};
    const QString btext[4] = {QStringLiteral("左"), QStringLiteral("上"), QStringLiteral("右"), QStringLiteral("下")};
    for (int i = 0; i < 4; ++i) {
        chBorder[i] = new QCheckBox(btext[i], borders);
        chBorder[i]->setObjectName(QString::fromLatin1(bnames[i]));
        bl->addWidget(chBorder[i]);
    }
    chWrap = new QCheckBox(QStringLiteral("自动换行"), m_itemPanel);
    chWrap->setObjectName(QStringLiteral("chWrap"));
    chGrow = new QCheckBox(QStringLiteral("随内容伸展"), m_itemPanel);
    chGrow->setObjectName(QStringLiteral("chGrow"));
    sbX = mmBox(m_itemPanel);
    sbX->setObjectName(QStringLiteral("sbX"));
    sbY = mmBox(m_itemPanel);
    sbY->setObjectName(QStringLiteral("sbY"));
    sbW = mmBox(m_itemPanel);
    sbW->setObjectName(QStringLiteral("sbW"));
    sbH = mmBox(m_itemPanel);
    sbH->setObjectName(QStringLiteral("sbH"));
    sbLine = new QDoubleSpinBox(m_itemPanel);
    sbLine->setObjectName(QStringLiteral("sbLine"));
    sbLine->setRange(0.05, 5);
    sbLine->setDecimals(2);
    sbLine->setSingleStep(0.1);
    sbLine->setSuffix(QStringLiteral(" mm"));
    sbLine->setKeyboardTracking(false);
    f->addRow(new QLabel(QStringLiteral("<b>对象</b>")));
    f->addRow(QStringLiteral("名称"), edName);
    f->addRow(QStringLiteral("文本/字段"), edText);
    f->addRow(QStringLiteral("字体"), cbFont);
    auto *sizeRow = new QWidget(m_itemPanel);
    auto *sl = new QHBoxLayout(sizeRow);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(sbSize);
    sl->addWidget(chBold);
    f->addRow(QStringLiteral("字号"), sizeRow);
    f->addRow(QStringLiteral("水平对齐"), cbAlign);
    f->addRow(QStringLiteral("垂直对齐"), cbVAlign);
    f->addRow(QStringLiteral("边框"), borders);
    f->addRow(QString(), chWrap);
    f->addRow(QString(), chGrow);
    auto *posRow = new QWidget(m_itemPanel);
    auto *pl = new QHBoxLayout(posRow);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(sbX);
    pl->addWidget(sbY);
    f->addRow(QStringLiteral("左/上"), posRow);
    auto *sizeRow2 = new QWidget(m_itemPanel);
    auto *sl2 = new QHBoxLayout(sizeRow2);
    sl2->setContentsMargins(0, 0, 0, 0);
    sl2->addWidget(sbW);
    sl2->addWidget(sbH);
    f->addRow(QStringLiteral("宽/高"), sizeRow2);
    f->addRow(QStringLiteral("线宽"), sbLine);
    m_stack->addWidget(m_itemPanel);

    auto apply = [this] { applyPanel(); };
    for (QLineEdit *e : {edName, edCondition, edTitle})
        connect(e, &QLineEdit::editingFinished, this, apply);
    // The text box applies on every textChanged, so each keystroke there becomes its own undo
    // step; the line edits apply only on editingFinished.
    connect(edText, &QPlainTextEdit::textChanged, this, apply);
    connect(cbFont, &QFontComboBox::currentFontChanged, this, apply);
    for (QDoubleSpinBox *b : {sbSize, sbX, sbY, sbW, sbH, sbLine, sbBandHeight, sbPageW, sbPageH, sbML, sbMT, sbMR, sbMB})
        connect(b, &QDoubleSpinBox::valueChanged, this, apply);
    for (QCheckBox *c : {chBold, chWrap, chGrow, chRepeat, chNewPage, chLandscape, chBorder[0], chBorder[1], chBorder[2], chBorder[3]})
        connect(c, &QCheckBox::toggled, this, apply);
    for (QComboBox *c : {cbAlign, cbVAlign})
        connect(c, &QComboBox::currentIndexChanged, this, apply);
    connect(cbDataSet, &QComboBox::currentTextChanged, this, apply);
}

// An out-of-range band falls back to the page, and an out-of-range item, or any item with no band,
// falls back to the band.
void TReportDesigner::select(int band, int item)
{
    if (band >= m_t.bands.size())
        band = -1;
    if (band < 0 || item >= m_t.bands.at(band).items.size())
        item = -1;
    m_band = band;
    m_item = item;
    loadPanel();
    m_canvas->update();
}

// m_loading makes applyPanel ignore the change signals that the setValue and setText calls below
// emit.
void TReportDesigner::loadPanel()
{
    m_loading = true;
    if (m_band < 0) {
        m_stack->setCurrentWidget(m_pagePanel);
        edTitle->setText(m_t.title);
        sbPageW->setValue(m_t.page.width);
        sbPageH->setValue(m_t.page.height);
        chLandscape->setChecked(m_t.page.landscape);
        sbML->setValue(m_t.page.left);
        sbMT->setValue(m_t.page.top);
        sbMR->setValue(m_t.page.right);
        sbMB->setValue(m_t.page.bottom);
    } else if (m_item < 0) {
        const Band &b = m_t.bands.at(m_band);
        m_stack->setCurrentWidget(m_bandPanel);
        sbBandHeight->setValue(b.height);
        // Each band control is enabled only for the band kinds it applies to: the data set for
        // kinds with one, the condition for GroupHeader, repeat for DataHeader, and new page for
        // MasterData and DetailData.
        cbDataSet->setEnabled(bandKindHasDataSet(b.kind));
        cbDataSet->setCurrentText(b.dataSet);
        edCondition->setEnabled(b.kind == BandKind::GroupHeader);
        edCondition->setText(b.condition);
        chRepeat->setEnabled(b.kind == BandKind::DataHeader);
        chRepeat->setChecked(b.repeat);
        chNewPage->setEnabled(b.kind == BandKind::MasterData || b.kind == BandKind::DetailData);
        chNewPage->setChecked(b.newPageAfter);
    } else {
        const Item &it = m_t.bands.at(m_band).items.at(m_item);
        m_stack->setCurrentWidget(m_itemPanel);
        const bool text = it.kind == ItemKind::Text;
        edName->setText(it.name);
        // The text box is only rewritten when it differs. applyPanel from a keystroke leads back
        // here through change and setTemplate, and setPlainText would move the cursor and fire
        // textChanged again.
        if (edText->toPlainText() != it.text)
            edText->setPlainText(it.text);
        for (QWidget *w : std::initializer_list<QWidget *>{edText, cbFont, sbSize, chBold, cbAlign, cbVAlign, chWrap, chGrow,
                                                            chBorder[0], chBorder[1], chBorder[2], chBorder[3]})
            w->setEnabled(text);
        cbFont->setCurrentFont(QFont(it.font.family));
        sbSize->setValue(it.font.size);
        chBold->setChecked(it.font.bold);
        // An alignment is mapped to a combo index by its bits: HCenter → 1, Right → 2, anything
        // else → 0. Vertically, Top → 0, Bottom → 2, otherwise middle (1).
        cbAlign->setCurrentIndex(it.hAlign & Qt::AlignHCenter ? 1 : it.hAlign & Qt::AlignRight ? 2 : 0);
        cbVAlign->setCurrentIndex(it.vAlign & Qt::AlignTop ? 0 : it.vAlign & Qt::AlignBottom ? 2 : 1);
        const int bits[4] = {BorderLeft, BorderTop, BorderRight, BorderBottom};
        for (int i = 0; i < 4; ++i)
            chBorder[i]->setChecked(it.border & bits[i]);
        chWrap->setChecked(it.wordWrap);
        chGrow->setChecked(it.grow);
        sbX->setValue(it.x);
        sbY->setValue(it.y);
        sbW->setValue(it.w);
        sbH->setValue(it.h);
        sbLine->setValue(it.borderWidth);
    }
    m_loading = false;
}

// A copy of the template is built from the panel for the current selection. The undo step is only
// pushed when the copy differs from the current template.
void TReportDesigner::applyPanel()
{
    if (m_loading)
        return;
    Template t = m_t;
    if (m_band < 0) {
        t.title = edTitle->text();
        t.page.width = sbPageW->value();
        t.page.height = sbPageH->value();
        t.page.landscape = chLandscape->isChecked();
        t.page.left = sbML->value();
        t.page.top = sbMT->value();
        t.page.right = sbMR->value();
        t.page.bottom = sbMB->value();
    } else if (m_item < 0) {
        Band &b = t.bands[m_band];
        b.height = sbBandHeight->value();
        // The data set and condition are only written for band kinds that use them, so a value
        // left in a disabled control does not reach other kinds. repeat and newPageAfter are
        // forced off outside their kinds.
        if (bandKindHasDataSet(b.kind))
            b.dataSet = cbDataSet->currentText().trimmed();
        if (b.kind == BandKind::GroupHeader)
            b.condition = edCondition->text();
        b.repeat = b.kind == BandKind::DataHeader && chRepeat->isChecked();
        b.newPageAfter = chNewPage->isEnabled() && chNewPage->isChecked();
    } else {
        Item &it = t.bands[m_band].items[m_item];
        it.name = edName->text().trimmed();
        if (it.kind == ItemKind::Text) {
            it.text = edText->toPlainText();
            it.font.family = cbFont->currentFont().family();
            it.font.size = sbSize->value();
            it.font.bold = chBold->isChecked();
            const Qt::Alignment h[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
            const Qt::Alignment v[3] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
            // std::max(0, …) keeps the index at 0 when a combo box reports -1 for no selection.
            it.hAlign = h[std::max(0, cbAlign->currentIndex())];
            it.vAlign = v[std::max(0, cbVAlign->currentIndex())];
            const int bits[4] = {BorderLeft, BorderTop, BorderRight, BorderBottom};
            it.border = 0;
            for (int i = 0; i < 4; ++i)
                if (chBorder[i]->isChecked())
                    it.border |= bits[i];
            it.wordWrap = chWrap->isChecked();
            it.grow = chGrow->isChecked();
        }
        // Geometry and line width are taken for every item kind; text and font fields only for
        // text items.
        it.x = sbX->value();
        it.y = sbY->value();
        it.w = sbW->value();
        it.h = sbH->value();
        it.borderWidth = sbLine->value();
    }
    if (!(t == m_t))
        change(t, QStringLiteral("属性"));
}

void TReportDesigner::change(const Template &t, const QString &what)
{
    // push runs redo immediately, which calls setTemplate(t); undoable edits change m_t only this
    // way.
    m_undo.push(new TemplateCommand(this, m_t, t, what));
}

// After the template is replaced, as by undo or redo, the selection is pulled back into range.
// Example: with 3 bands and band 2 selected, undoing an added band leaves 2 bands and selects band
// 1.
void TReportDesigner::setTemplate(const Template &t)
{
    const bool pageChanged = !(t.page == m_t.page) || t.bands.size() != m_t.bands.size();
    m_t = t;
    if (m_band >= m_t.bands.size())
        m_band = int(m_t.bands.size()) - 1;
    if (m_band < 0 || m_item >= m_t.bands.at(m_band).items.size())
        m_item = -1;
    // While loadPanel is running, it is not called again from here.
    if (!m_loading)
        loadPanel();
    if (pageChanged)
        m_canvas->resize(m_canvas->sizeHint());
    else
        m_canvas->resize(m_canvas->sizeHint());
    // The canvas is resized to its new sizeHint and repainted, since band heights or the page may
    // have changed.
    m_canvas->update();
}

void TReportDesigner::addBand(BandKind kind)
{
    // The new 10 mm band goes just after the selected band, or at the end when the page is
    // selected. It takes the selected band's data set when its kind uses one.
    Template t = m_t;
    Band b;
    b.kind = kind;
    b.height = 10;
    if (bandKindHasDataSet(kind) && m_band >= 0)
        b.dataSet = m_t.bands.at(m_band).dataSet;
    const int at = m_band >= 0 ? m_band + 1 : int(t.bands.size());
    t.bands.insert(at, b);
    change(t, QStringLiteral("添加带区"));
    select(at);
}

void TReportDesigner::addItem(ItemKind kind)
{
    if (m_band < 0) {
        prompts().message(QStringLiteral("请先选择一个带区"));
        return;
    }
    Template t = m_t;
    Item it;
    it.kind = kind;
    it.x = 0;
    it.y = 0;
    // Lines start 40 mm wide and 0 high. Other items start 30 mm wide and 6 mm high, but never
    // taller than the band.
    it.w = kind == ItemKind::Line ? 40 : 30;
    it.h = kind == ItemKind::Line ? 0 : std::min(6.0, t.bands.at(m_band).height);
    if (kind == ItemKind::Text) {
        int n = 1;
        // A text item gets the first memoN name that findText does not find.
        while (t.findText(QStringLiteral("memo%1").arg(n)))
            ++n;
        it.name = QStringLiteral("memo%1").arg(n);
        it.text = QStringLiteral("文本");
    } else if (kind == ItemKind::Picture) {
        const QString file = prompts().openFile(QStringLiteral("选择图片"), QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
        if (file.isEmpty())
            return;
        QImage img(file);
        if (img.isNull()) {
            prompts().message(QStringLiteral("不能读取图片：%1").arg(file));
            return;
        }
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        it.image = png;
        it.w = 30;
        // The picture is stored as PNG bytes. At 30 mm wide its height keeps the aspect ratio,
        // capped by the band. Example: a 200 × 100 image gives 15 mm. max(1, …) avoids dividing by
        // a zero width.
        it.h = std::min(t.bands.at(m_band).height, 30.0 * img.height() / std::max(1, img.width()));
    }
    t.bands[m_band].items << it;
    change(t, QStringLiteral("添加对象"));
    // change has already applied the new template, so the new item is the last one in the band.
    select(m_band, int(m_t.bands.at(m_band).items.size()) - 1);
}

// This deletes the selected item, or else the whole band, and the selection falls back to the band
// or to the page.
void TReportDesigner::deleteSelected()
{
    if (m_band < 0)
        return;
    Template t = m_t;
    if (m_item >= 0) {
        t.bands[m_band].items.removeAt(m_item);
        change(t, QStringLiteral("删除对象"));
        select(m_band);
    } else {
        t.bands.removeAt(m_band);
        change(t, QStringLiteral("删除带区"));
        select(-1);
    }
}

void TReportDesigner::copySelected()
{
    if (m_band < 0 || m_item < 0)
        return;
    // A copy is stored in the clipboard shared by all windows; later edits to the template do not
    // change it.
    clipboardItem() = m_t.bands.at(m_band).items.at(m_item);
}

bool TReportDesigner::canPaste()
{
    return clipboardItem().has_value();
}

void TReportDesigner::paste()
{
    if (!canPaste())
        return;
    if (m_band < 0) {
        prompts().message(QStringLiteral("请先选择一个带区"));
        return;
    }
    // The stored item itself is shifted 2 mm right and down on each paste, so repeated pastes
    // cascade: the first lands at +2 mm, the second at +4 mm.
    Item &copied = *clipboardItem();
    copied.x += 2;
    copied.y += 2;
    Template t = m_t;
    Item it = copied;
    // Only the pasted copy is renamed to a free name in the target template; the clipboard keeps
    // the original name.
    it.name = freeName(t, it.name);
    t.bands[m_band].items << it;
    change(t, QStringLiteral("粘贴"));
    select(m_band, int(m_t.bands.at(m_band).items.size()) - 1);
}

void TReportDesigner::moveBand(int delta)
{
    // A move past either end is ignored.
    const int to = m_band + delta;
    if (m_band < 0 || to < 0 || to >= m_t.bands.size())
        return;
    Template t = m_t;
    t.bands.move(m_band, to);
    change(t, QStringLiteral("移动带区"));
    select(to);
}

// Each edge value is snapped to 0.5 mm, and the whole move or resize is one undo step.
void TReportDesigner::setItemRect(const QRectF &r)
{
    if (m_band < 0 || m_item < 0)
        return;
    Template t = m_t;
    Item &it = t.bands[m_band].items[m_item];
    it.x = snap(r.x());
    it.y = snap(r.y());
    it.w = snap(r.width());
    it.h = snap(r.height());
    change(t, QStringLiteral("移动"));
}

void TReportDesigner::insertField(const QString &dataSet, const QString &field)
{
    // Example: data set "orders" and field "no" give "[orders.no]".
    const QString expr = QStringLiteral("[%1.%2]").arg(dataSet, field);
    // With a text item selected, the expression is inserted at the text cursor. Otherwise a new
    // item 30 mm wide holding the expression is added to the selected band.
    if (m_band >= 0 && m_item >= 0 && m_t.bands.at(m_band).items.at(m_item).kind == ItemKind::Text) {
        edText->insertPlainText(expr); // applies through textChanged
        return;
    }
    if (m_band < 0) {
        prompts().message(QStringLiteral("请先选择一个带区"));
        return;
    }
    Template t = m_t;
    Item it;
    it.text = expr;
    it.w = 30;
    it.h = std::min(6.0, t.bands.at(m_band).height);
    t.bands[m_band].items << it;
    change(t, QStringLiteral("插入字段"));
    select(m_band, int(m_t.bands.at(m_band).items.size()) - 1);
}

bool TReportDesigner::save()
{
    QString error;
    // On failure the error is shown and the stack stays unclean, so the title keeps its " *".
    if (!m_t.save(m_file, &error)) {
        prompts().message(error);
        return false;
    }
    m_saved = true;
    m_savedTemplate = m_t;
    // setClean marks the current undo index as saved, which removes the " *" through cleanChanged.
    m_undo.setClean();
    updateTitle();
    return true;
}

void TReportDesigner::preview()
{
    // Preview uses the source that was set, or else the session source on the open database, as
    // fillFields does. It refuses when neither is available.
    DataSource *src = m_source;
    if (!src) {
        if (!dbhouse || !dbhouse->isOpen()) {
            prompts().message(QStringLiteral("数据库没有打开，不能预览"));
            return;
        }
        if (!m_session)
            m_session = std::make_unique<SessionSource>(dbhouse);
        src = m_session.get();
    }
    Prepared prep;
    // When preparing the report fails inside guarded, no preview window is opened.
    if (!guarded([&] { prep = prepareReport(m_t, src); }))
        return;
    TReportPreview pv(prep, this);
    prompts().runModal(&pv);
}
