// The list grids' cell delegate draws and measures a cell as the style would: same place, extent
// and colour of the text (selected, right-aligned, too long for its column, in scripts drawn
// glyph by glyph and in scripts that must be shaped), and column widths the text fits in.
#include "shell/gridcell.h"
#include "shell/listgrid.h"
#include "shell/look.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

struct Ink {
    QRect box;       // pixels that differ from the background
    double sum = 0;  // how much they differ, summed
    QColor strongest;
};

Ink inkOf(const QImage &img, QColor background)
{
    Ink ink;
    int best = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const int d = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                          std::abs(c.blue() - background.blue());
            if (d < 60)
                continue;
            ink.box |= QRect(x, y, 1, 1);
            ink.sum += d;
            if (d > best) {
                best = d;
                ink.strongest = c;
            }
        }
    return ink;
}

// One cell of `width` painted by `delegate` with the grid's own option.
QImage paintCell(QTableView *grid, QAbstractItemDelegate *delegate, const QModelIndex &index, int width, bool selected)
{
    QStyleOptionViewItem opt;
    opt.initFrom(grid);
    opt.font = grid->font();
    opt.widget = grid;
    opt.rect = QRect(0, 0, width, 24);
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    opt.textElideMode = Qt::ElideRight;
    opt.state |= QStyle::State_Enabled | QStyle::State_Active;
    if (selected)
        opt.state |= QStyle::State_Selected;
    QImage img(width, 24, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    delegate->paint(&p, opt, index);
    return img;
}

// Right-aligned like the grids' amount columns, over the style's delegate or the grids' own.
template <class Base> class Right : public Base {
public:
    using Base::Base;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        Base::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

} // namespace

class TestGridCell : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { applyLook(*qApp); }
    void drawsLikeTheStyle_data();
    void drawsLikeTheStyle();
    void columnWidthsFitTheText_data();
    void columnWidthsFitTheText();
    void numbersShowInTheGeneralFormat();
    void moneyColumnsShowTwoDecimals();
};

void TestGridCell::drawsLikeTheStyle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("selected");
    QTest::newRow("code") << QStringLiteral("P100002") << 110 << false << false;
    QTest::newRow("chinese") << QStringLiteral("发电机皮带") << 110 << false << false;
    QTest::newRow("mixed, selected") << QStringLiteral("型号127（大）") << 140 << false << true;
    QTest::newRow("amount, right") << QStringLiteral("65440.23") << 110 << true << false;
    QTest::newRow("amount, right, selected") << QStringLiteral("-129158.5") << 110 << true << true;
    QTest::newRow("too long") << QStringLiteral("前保险杠总成带雾灯框及支架左右一套") << 90 << false << false;
    QTest::newRow("too long, right") << QStringLiteral("12345678901234567890.55") << 90 << true << false;
    QTest::newRow("combining accent") << QStringLiteral("Cafe\u0301 Noe\u0308l") << 120 << false << false;
    QTest::newRow("emoji") << QStringLiteral("车\U0001F697好") << 110 << false << false;
}

void TestGridCell::drawsLikeTheStyle()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, right);
    QFETCH(bool, selected);
    QTableView grid;
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(text));
    grid.setModel(&model);
    QStyledItemDelegate styledLeft;
    Right<QStyledItemDelegate> styledRight;
    GridCellDelegate cellLeft;
    Right<GridCellDelegate> cellRight;
    QAbstractItemDelegate *styled = right ? static_cast<QAbstractItemDelegate *>(&styledRight) : &styledLeft;
    QAbstractItemDelegate *cell = right ? static_cast<QAbstractItemDelegate *>(&cellRight) : &cellLeft;
    const QModelIndex index = model.index(0, 0);

    const QImage expected = paintCell(&grid, styled, index, width, selected);
    const QImage actual = paintCell(&grid, cell, index, width, selected);
    const QColor background = expected.pixelColor(width - 1, 0);
    QCOMPARE(actual.pixelColor(width - 1, 0), background);
    const Ink want = inkOf(expected, background);
    const Ink got = inkOf(actual, background);
    QVERIFY(!want.box.isEmpty());
    QVERIFY2(!got.box.isEmpty(), "no text drawn");
    // Same place and extent, within the rounding of glyph positions (and the ellipsis place).
    const int slack = 3;
    QVERIFY2(std::abs(got.box.left() - want.box.left()) <= slack && std::abs(got.box.right() - want.box.right()) <= slack,
             qPrintable(QStringLiteral("text spans %1..%2, the style's %3..%4")
                            .arg(got.box.left()).arg(got.box.right()).arg(want.box.left()).arg(want.box.right())));
    QVERIFY(std::abs(got.box.top() - want.box.top()) <= 1 && std::abs(got.box.bottom() - want.box.bottom()) <= 1);
    QVERIFY(got.box.right() < width);
    // Same amount of ink in the same colour.
    QVERIFY2(std::abs(got.sum - want.sum) <= 0.15 * want.sum,
             qPrintable(QStringLiteral("ink %1, the style's %2").arg(got.sum).arg(want.sum)));
    const QColor a = got.strongest, b = want.strongest;
    QVERIFY(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60);
}

void TestGridCell::columnWidthsFitTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("code") << QStringLiteral("P100002");
    QTest::newRow("chinese") << QStringLiteral("发电机皮带总成");
    QTest::newRow("mixed") << QStringLiteral("型号127 / 大号（加厚）");
    QTest::newRow("amount") << QStringLiteral("-129158.55");
    QTest::newRow("latin pairs") << QStringLiteral("AVATAR Wavy Toyota");
    QTest::newRow("combining accent") << QStringLiteral("Cafe\u0301 Noe\u0308l");
    QTest::newRow("emoji") << QStringLiteral("车\U0001F697好");
    QTest::newRow("empty") << QString();
}

void TestGridCell::columnWidthsFitTheText()
{
    QFETCH(QString, text);
    // Through a query model (the grids' own, read by the delegate's short path) and through
    // any other model.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cells"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table t (v text)")));
        QVERIFY(q.prepare(QStringLiteral("insert into t values (?)")));
        q.addBindValue(text.isNull() ? QString(QLatin1String("")) : text);
        QVERIFY(q.exec());
        QSqlQueryModel queried;
        queried.setQuery(QSqlQuery(QStringLiteral("select v from t"), db));
        QStandardItemModel standard(1, 1);
        standard.setItem(0, 0, new QStandardItem(text));
        for (QAbstractItemModel *model : {static_cast<QAbstractItemModel *>(&queried), static_cast<QAbstractItemModel *>(&standard)}) {
            QTableView grid;
            grid.setModel(model);
            const QModelIndex index = model->index(0, 0);
            QCOMPARE(index.data().toString(), text.isNull() ? QString() : text);
            QStyleOptionViewItem opt;
            opt.initFrom(&grid);
            opt.font = grid.font();
            opt.widget = &grid;
            QStyledItemDelegate styled;
            GridCellDelegate cell;
            const int want = styled.sizeHint(opt, index).width();
            const int got = cell.sizeHint(opt, index).width();
            QVERIFY2(got >= want - 1 && got <= want + 3, qPrintable(QStringLiteral("width %1, the style's %2").arg(got).arg(want)));
            // Wide enough for what the delegate draws: nothing of it is cut or elided at that width.
            const QImage full = paintCell(&grid, &cell, index, got + 40, false);
            const QImage fitted = paintCell(&grid, &cell, index, got, false);
            const QColor bg = full.pixelColor(full.width() - 1, 0);
            QCOMPARE(inkOf(fitted, bg).sum, inkOf(full, bg).sum);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cells"));
}

namespace {
struct CellText : GridCellDelegate {
    using GridCellDelegate::initStyleOption;
};
} // namespace

// A grid shows stored numbers as the program writes numbers everywhere: every digit up to 15
// significant ones, no thousands separators (the locale's text gave "145,901" for 145901.16).
void TestGridCell::numbersShowInTheGeneralFormat()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("numbers"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQueryModel model;
        model.setQuery(QSqlQuery(QStringLiteral("select 145901.16, 1234567, 0.1+0.2, 1e20, -0.5, '1234567.5', null"), db));
        const QStringList expected = {QStringLiteral("145901.16"), QStringLiteral("1234567"), QStringLiteral("0.3"),
                                      QStringLiteral("1E20"), QStringLiteral("-0.5"), QStringLiteral("1234567.5"), QString()};
        QTableView grid;
        grid.setModel(&model);
        CellText cell;
        for (int c = 0; c < expected.size(); ++c) {
            QStyleOptionViewItem opt;
            opt.initFrom(&grid);
            cell.initStyleOption(&opt, model.index(0, c));
            QCOMPARE(opt.text, expected.at(c));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("numbers"));
    QLocale::setDefault(before);
}

namespace {
// The texts row 0 of the grid shows, column by column, as its delegates make them.
QStringList shownTexts(QTableView *grid)
{
    QStringList out;
    QAbstractItemModel *m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        const QModelIndex i = m->index(0, c);
        auto *d = static_cast<QStyledItemDelegate *>(grid->itemDelegateForIndex(i));
        out << d->displayText(i.data(), QLocale());
    }
    return out;
}
} // namespace

// List grids show money with two decimals wherever the field holds money (amounts, prices,
// costs, stock values, sums received), and quantities, rates and points in the general format;
// a column's delegate follows the field when the grid shows another statement.
void TestGridCell::moneyColumnsShowTwoDecimals()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("money"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    {
        QSqlQueryModel model;
        model.setQuery(QSqlQuery(QStringLiteral("select 45.5 as je, 128 as dj, 480.0 as KCJE, 3.5 as sl, 2.0 as kcsl, "
                                                "'见备注' as zje, null as hkje, 1.5 as expr1001, 12.5 as tcbl, 45.5 as jf"),
                                 db));
        QTableView grid;
        SetupListGrid(&grid);
        const QList<GridColumn> columns = {
            {"je", "金额", true}, {"dj", "单价"},     {"KCJE", "库存金额", true}, {"sl", "数量", true},
            {"kcsl", "库存", true}, {"zje", "合计"}, {"hkje", "收款"}, {"expr1001", "提成金额", true, true},
            {"tcbl", "提成比例", true}, {"jf", "积分", true}};
        ShowGridColumns(&grid, &model, columns);
        QCOMPARE(shownTexts(&grid), (QStringList{"45.50", "128.00", "480.00", "3.5", "2", "见备注", "", "1.50", "12.5", "45.5"}));
        QCOMPARE(IsMoneyField("Tbje"), true);
        QCOMPARE(IsMoneyField("zsl"), false);

        // Another statement in the same grid: the columns take the kinds of their new fields.
        model.setQuery(QSqlQuery(QStringLiteral("select 3.5 as sl, 7.25 as je, 9 as djh"), db));
        ShowGridColumns(&grid, &model, {{"sl", "数量", true}, {"je", "金额"}, {"djh", "单号"}});
        QCOMPARE(shownTexts(&grid), (QStringList{"3.5", "7.25", "9"}));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("money"));
}

QTEST_MAIN(TestGridCell)
#include "test_gridcell.moc"
