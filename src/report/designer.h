// 报表设计: the template designer — bands and items on a page canvas, add/move/resize/delete,
// copy/paste of items, a property panel, a field picker over the print data sets, undo/redo,
// preview and save.
#pragma once
#include "report/designcanvas.h"
#include "report/reportdata.h"
#include "report/reportmodel.h"

#include <QDialog>
#include <QUndoStack>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTreeWidget;
class TDesignCanvas;
class TReportDesigner;

class TReportDesigner : public QDialog, public TemplateEditing {
    Q_OBJECT
public:
    // file: where "保存" writes; t: the template to edit.
    TReportDesigner(const QString &file, const rpt::Template &t, QWidget *parent = nullptr);

    // Field picker and preview data; by default the print tables of dbhouse.
    void setDataSource(rpt::DataSource *source);

    const rpt::Template &templ() const override { return m_t; }
    int selectedBand() const override { return m_band; }
    int selectedItem() const override { return m_item; }
    void select(int band, int item = -1) override;
    QUndoStack *undoStack() { return &m_undo; }
    bool savedOnce() const { return m_saved; }
    const rpt::Template &savedTemplate() const { return m_savedTemplate; }

    // Every change goes through here: one undo step from the current template to t.
    void change(const rpt::Template &t, const QString &what) override;
    // Sets the template without an undo step (undo/redo themselves).
    void setTemplate(const rpt::Template &t) override;

    void addBand(rpt::BandKind kind);
    void addItem(rpt::ItemKind kind);
    void deleteSelected();
    // Copies the selected item to the designers' clipboard (shared by every designer window of
    // the program); pastes it into the selected band, 2 mm right and down of where it was
    // copied (each further paste 2 mm more), as one undo step. A named item pasted beside its
    // namesake gets the first free name of the same stem (memo3 -> memo4).
    void copySelected();
    void paste();
    static bool canPaste();
    void moveBand(int delta);
    // Moves/resizes the selected item to r (mm, band coordinates), snapped to 0.5 mm.
    void setItemRect(const QRectF &r);
    void insertField(const QString &dataSet, const QString &field);
    bool save();
    void preview();

private:
    void buildPanel();
    void loadPanel();
    void applyPanel();
    void fillFields();
    void updateTitle();
    QWidget *m_bandPanel = nullptr, *m_itemPanel = nullptr, *m_pagePanel = nullptr;
    QStackedWidget *m_stack = nullptr;
    QString m_file;
    rpt::Template m_t;
    rpt::Template m_savedTemplate;
    bool m_saved = false;
    int m_band = -1, m_item = -1;
    bool m_loading = false;
    QUndoStack m_undo;
    TDesignCanvas *m_canvas = nullptr;
    rpt::DataSource *m_source = nullptr;
    std::unique_ptr<rpt::DataSource> m_session;
    QTreeWidget *m_fields = nullptr;
    // property panel
    QLineEdit *edName = nullptr;
    QPlainTextEdit *edText = nullptr;
    QFontComboBox *cbFont = nullptr;
    QDoubleSpinBox *sbSize = nullptr, *sbX = nullptr, *sbY = nullptr, *sbW = nullptr, *sbH = nullptr, *sbLine = nullptr;
    QCheckBox *chBold = nullptr, *chWrap = nullptr, *chGrow = nullptr;
    QCheckBox *chBorder[4] = {};
    QComboBox *cbAlign = nullptr, *cbVAlign = nullptr;
    QDoubleSpinBox *sbBandHeight = nullptr;
    QComboBox *cbDataSet = nullptr;
    QLineEdit *edCondition = nullptr;
    QCheckBox *chRepeat = nullptr, *chNewPage = nullptr;
    QDoubleSpinBox *sbPageW = nullptr, *sbPageH = nullptr, *sbML = nullptr, *sbMT = nullptr, *sbMR = nullptr, *sbMB = nullptr;
    QCheckBox *chLandscape = nullptr;
    QLineEdit *edTitle = nullptr;

};
