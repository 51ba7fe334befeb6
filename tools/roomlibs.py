"""The rooms, their libraries and their files, read from the build files (shared by the checks).

The sources under src/ are grouped in rooms (src/<room>/). The top CMakeLists.txt names the rooms
in dependency order (`add_subdirectory(src/<room>)`, lowest first). Each room builds a
`<room>_core` library (operations) and usually a `<room>_ui` library (windows); their sources
are the files listed in `add_library(...)` and `target_sources(...)`.

Every source and header of a room gets a kind, 'core' or 'ui':
  - a file a library lists is of that library's kind;
  - a header is of the kind of its source (x.h goes with x.cpp);
  - any other header or source (a header without a source, the source of a program, a source
    listed through a variable) is 'ui' when it includes a Qt Widgets header or a 'ui' file of
    the project (or is the header of such a source), else 'core';
  - any other included file (a .inc fragment) is 'ui' when a 'ui' file includes it, else
    'core' when a 'core' file does.
"""
import os
import re

# The shared layers every room may use.
SHARED = {"shell", "report"}

SOURCE_EXT = (".cpp", ".cc", ".cxx", ".c")
HEADER_EXT = (".h", ".hpp", ".hh", ".hxx")

ROOM = re.compile(r"\badd_subdirectory\(\s*src/([\w-]+)\s*\)")
LIBRARY = re.compile(r"\b(?:add_library|target_sources)\(\s*(\w+?)_(core|ui)\b([^)]*)\)", re.S)
LINKS = re.compile(r"\btarget_link_libraries\(\s*(\w+?)_(core|ui)\b([^)]*)\)", re.S)
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:"([^"\n]+)"|<([^>\n]+)>)', re.M)
CMAKE_COMMENT = re.compile(r"#[^\n]*")

# The headers of Qt Widgets (and the print dialogs of Qt Print Support, which are widgets).
WIDGET_HEADERS = frozenset(name.lower() for name in """
    QAbstractButton QAbstractGraphicsShapeItem QAbstractItemDelegate QAbstractItemView
    QAbstractScrollArea QAbstractSlider QAbstractSpinBox QAccessibleWidget QApplication
    QBoxLayout QButtonGroup QCalendarWidget QCheckBox QColorDialog QColormap QColumnView
    QComboBox QCommandLinkButton QCommonStyle QCompleter QDataWidgetMapper QDateEdit
    QDateTimeEdit QDial QDialog QDialogButtonBox QDockWidget QDoubleSpinBox QErrorMessage
    QFileDialog QFileIconProvider QFocusFrame QFontComboBox QFontDialog QFormLayout QFrame
    QGesture QGestureEvent QGestureRecognizer QGraphicsAnchor QGraphicsAnchorLayout
    QGraphicsBlurEffect QGraphicsColorizeEffect QGraphicsDropShadowEffect QGraphicsEffect
    QGraphicsEllipseItem QGraphicsGridLayout QGraphicsItem QGraphicsItemAnimation
    QGraphicsItemGroup QGraphicsLayout QGraphicsLayoutItem QGraphicsLineItem
    QGraphicsLinearLayout QGraphicsObject QGraphicsOpacityEffect QGraphicsPathItem
    QGraphicsPixmapItem QGraphicsPolygonItem QGraphicsProxyWidget QGraphicsRectItem
    QGraphicsRotation QGraphicsScale QGraphicsScene QGraphicsSceneContextMenuEvent
    QGraphicsSceneDragDropEvent QGraphicsSceneEvent QGraphicsSceneHelpEvent
    QGraphicsSceneHoverEvent QGraphicsSceneMouseEvent QGraphicsSceneMoveEvent
    QGraphicsSceneResizeEvent QGraphicsSceneWheelEvent QGraphicsSimpleTextItem QGraphicsTextItem
    QGraphicsTransform QGraphicsView QGraphicsWidget QGridLayout QGroupBox QHBoxLayout
    QHeaderView QInputDialog QItemDelegate QItemEditorCreator QItemEditorCreatorBase
    QItemEditorFactory QKeySequenceEdit QLCDNumber QLabel QLayout QLayoutItem QLineEdit QListView
    QListWidget QListWidgetItem QMainWindow QMdiArea QMdiSubWindow QMenu QMenuBar QMessageBox
    QPanGesture QPinchGesture QPlainTextDocumentLayout QPlainTextEdit QProgressBar
    QProgressDialog QProxyStyle QPushButton QRadioButton QRubberBand QScrollArea QScrollBar
    QScroller QScrollerProperties QSizeGrip QSizePolicy QSlider QSpacerItem QSpinBox
    QSplashScreen QSplitter QSplitterHandle QStackedLayout QStackedWidget
    QStandardItemEditorCreator QStatusBar QStyle QStyleFactory QStyleHintReturn
    QStyleHintReturnMask QStyleHintReturnVariant QStyleOption QStyleOptionButton
    QStyleOptionComboBox QStyleOptionComplex QStyleOptionDockWidget QStyleOptionFocusRect
    QStyleOptionFrame QStyleOptionGraphicsItem QStyleOptionGroupBox QStyleOptionHeader
    QStyleOptionHeaderV2 QStyleOptionMenuItem QStyleOptionProgressBar QStyleOptionRubberBand
    QStyleOptionSizeGrip QStyleOptionSlider QStyleOptionSpinBox QStyleOptionTab
    QStyleOptionTabBarBase QStyleOptionTabWidgetFrame QStyleOptionTitleBar QStyleOptionToolBar
    QStyleOptionToolBox QStyleOptionToolButton QStyleOptionViewItem QStylePainter QStylePlugin
    QStyledItemDelegate QSwipeGesture QSystemTrayIcon QTabBar QTabWidget QTableView QTableWidget
    QTableWidgetItem QTableWidgetSelectionRange QTapAndHoldGesture QTapGesture QTextBrowser
    QTextEdit QTileRules QTimeEdit QToolBar QToolBox QToolButton QToolTip QTreeView QTreeWidget
    QTreeWidgetItem QTreeWidgetItemIterator QUndoView QVBoxLayout QWhatsThis QWidget
    QWidgetAction QWidgetData QWidgetItem QWidgetItemV2 QWizard QWizardPage QAbstractPrintDialog
    QPageSetupDialog QPrintDialog QPrintPreviewDialog QPrintPreviewWidget
""".split())


# The headers of Qt Charts: its charts are graphics widgets, drawn in a QGraphicsView.
CHART_HEADERS = frozenset(name.lower() for name in """
    QAbstractAxis QAbstractBarSeries QAbstractSeries QAreaSeries QBarCategoryAxis QBarSeries QBarSet
    QBoxPlotSeries QBoxSet QCandlestickSeries QCandlestickSet QCategoryAxis QChart QChartView
    QColorAxis QDateTimeAxis QHorizontalBarSeries QHorizontalPercentBarSeries
    QHorizontalStackedBarSeries QLegend QLegendMarker QLineSeries QLogValueAxis QPercentBarSeries
    QPieSeries QPieSlice QPolarChart QScatterSeries QSplineSeries QStackedBarSeries QValueAxis
    QXYSeries
""".split())


def is_widget_header(name):
    """True for an include of Qt Widgets (or of Qt Charts, which is made of them): <QDialog>,
    <QtWidgets/QLabel>, <qlabel.h>, <QtWidgets>, <QChartView>, <QtCharts/QChart>."""
    base = name.replace("\\", "/")
    if base.split("/")[0] in ("QtWidgets", "QtOpenGLWidgets", "QtSvgWidgets", "QtCharts"):
        return True
    base = base.rsplit("/", 1)[-1].lower()
    if base.endswith(".h"):
        base = base[:-2]
    return base in WIDGET_HEADERS or base in CHART_HEADERS


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def cmake_lists(root):
    """Every CMakeLists.txt of the tree (a build folder, one with a CMakeCache.txt, left out), as
    (path relative to root, text without comments)."""
    out = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".")
                         and not os.path.isfile(os.path.join(folder, d, "CMakeCache.txt")))
        if "CMakeLists.txt" in files:
            path = os.path.join(folder, "CMakeLists.txt")
            out.append((os.path.relpath(path, root).replace(os.sep, "/"), CMAKE_COMMENT.sub("", read(path))))
    return out


class Tree:
    """The rooms, libraries, files and includes of a source tree."""

    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.src = os.path.join(self.root, "src")
        top = os.path.join(self.root, "CMakeLists.txt")
        self.rooms = ROOM.findall(CMAKE_COMMENT.sub("", read(top))) if os.path.isfile(top) else []
        self.order = {room: i for i, room in enumerate(self.rooms)}
        self.folders = sorted(d for d in os.listdir(self.src) if os.path.isdir(os.path.join(self.src, d))
                              and os.path.isfile(os.path.join(self.src, d, "CMakeLists.txt")))
        self.lists = cmake_lists(self.root)
        self._libraries()
        self.files = sorted(self._code_files())
        self.includes = {path: self._includes(path) for path in self.files}
        self._kinds()

    # -- libraries ---------------------------------------------------------------------------

    def _libraries(self):
        """self.libraries: library name -> (room, kind); self.listed: file -> kind of the library
        listing it; self.links: (CMakeLists path, library, linked item) for every link of a
        room library."""
        self.libraries, self.listed, self.links = {}, {}, []
        for cm, text in self.lists:
            folder = os.path.dirname(os.path.join(self.root, cm))
            for m in LIBRARY.finditer(text):
                lib, kind = m.group(1) + "_" + m.group(2), m.group(2)
                self.libraries[lib] = (m.group(1), kind)
                for token in m.group(3).split():
                    if token.endswith(SOURCE_EXT + HEADER_EXT):
                        path = self.rel(os.path.join(folder, token))
                        # A file two libraries list counts as a window's.
                        if self.listed.get(path) != "ui":
                            self.listed[path] = kind
            for m in LINKS.finditer(text):
                for token in m.group(3).split():
                    if token not in ("PUBLIC", "PRIVATE", "INTERFACE"):
                        self.links.append((cm, m.group(1) + "_" + m.group(2), token))

    # -- files and includes ------------------------------------------------------------------

    def rel(self, path):
        return os.path.relpath(os.path.normpath(path), self.root).replace(os.sep, "/")

    def _code_files(self):
        for folder, dirs, files in os.walk(self.src):
            dirs.sort()
            for name in files:
                if name.endswith(SOURCE_EXT + HEADER_EXT):
                    yield self.rel(os.path.join(folder, name))

    def resolve(self, path, name, quoted):
        """The project file an include names, relative to root, or None (a system header): a
        quoted name is looked for beside the including file first, then (as every name) below
        src/, the include folder of every room library."""
        bases = ([os.path.dirname(os.path.join(self.root, path))] if quoted else []) + [self.src]
        for base in bases:
            candidate = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(candidate):
                return self.rel(candidate)
        return None

    def _includes(self, path):
        """(line, name as written, project file or None) of every include of a file."""
        text = read(os.path.join(self.root, path))
        out = []
        for m in INCLUDE.finditer(text):
            name = m.group(1) or m.group(2)
            line = text.count("\n", 0, m.start()) + 1
            out.append((line, name, self.resolve(path, name, m.group(1) is not None)))
        return out

    def room_of(self, path):
        """The room of a file below src/, None for any other file."""
        parts = path.split("/")
        return parts[1] if len(parts) > 2 and parts[0] == "src" else None

    def above(self, room, other):
        """True when room may not use other: other comes later in the room order, and is not a
        shared layer used by a room outside the shared layers."""
        if room not in self.order or other not in self.order:
            return False
        if other in SHARED and room not in SHARED:
            return False
        return self.order[other] > self.order[room]

    # -- kinds -------------------------------------------------------------------------------

    def _kinds(self):
        kind = {}
        for path in self.files:
            if path in self.listed:
                kind[path] = self.listed[path]
        for path in self.files:
            if path.endswith(HEADER_EXT) and path not in kind:
                stem = path.rsplit(".", 1)[0]
                paired = [kind[stem + ext] for ext in SOURCE_EXT if kind.get(stem + ext)]
                if paired:
                    kind[path] = "ui" if "ui" in paired else paired[0]
        # The rest (headers without a source, and sources no library lists, as a program's or
        # one listed through a variable) are judged by what they include.
        loose = [p for p in self.files if p not in kind]
        for path in loose:
            if any(target is None and is_widget_header(name) for _, name, target in self.includes[path]):
                kind[path] = "ui"
        changed = True
        while changed:
            changed = False
            for path in loose:
                if path in kind:
                    continue
                stem = path.rsplit(".", 1)[0]
                if any(kind.get(t) == "ui" for _, _, t in self.includes[path] if t) or \
                        any(kind.get(stem + ext) == "ui" for ext in SOURCE_EXT if stem + ext in loose):
                    kind[path] = "ui"
                    changed = True
        for path in loose:
            kind.setdefault(path, "core")
        # Fragments (.inc and the like) take the kind of what includes them, a window's first.
        changed = True
        while changed:
            changed = False
            for path, k in list(kind.items()):
                for _, _, target in self.includes.get(path, ()):
                    if target and not target.endswith(SOURCE_EXT + HEADER_EXT) and kind.get(target) not in (k, "ui"):
                        kind[target] = k
                        self.includes.setdefault(target, self._includes(target))
                        changed = True
        self.kind = kind

    def files_of(self, wanted):
        """Every file of the given kind, sorted."""
        return sorted(p for p, k in self.kind.items() if k == wanted)

