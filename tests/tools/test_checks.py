#!/usr/bin/env python3
"""The layering and SQL checks (tools/check_rooms.py, tools/check_ui_sql.py) on small trees.

A clean tree of four rooms passes both checks; each fault planted in a copy of it must make
its check fail with a finding that names the file (or the CMakeLists.txt) at fault.
"""
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "tools")

CLEAN = {
    "CMakeLists.txt": """cmake_minimum_required(VERSION 3.22)
project(fixture LANGUAGES CXX)
# The rooms, in dependency order.
add_subdirectory(src/shell)
add_subdirectory(src/store)
add_subdirectory(src/report)
add_subdirectory(src/inventory)
add_subdirectory(src/repair)
add_subdirectory(app)
""",
    "app/CMakeLists.txt": "add_executable(fixture main.cpp)\ntarget_link_libraries(fixture PRIVATE repair_ui inventory_ui)\n",
    "app/main.cpp": '#include "repair/wxgl.h"\n#include "app/rooms.h"\n',
    "app/rooms.h": "#pragma once\nvoid registerRooms();\n",
    # shell: the data session (operations) and the prompts (windows).
    "src/shell/CMakeLists.txt": """add_library(shell_core STATIC dbware.cpp)
target_include_directories(shell_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(shell_core PUBLIC Qt6::Core Qt6::Sql)
add_library(shell_ui STATIC prompts.cpp)
target_link_libraries(shell_ui PUBLIC shell_core Qt6::Widgets)
""",
    "src/shell/dbware.h": "#pragma once\n#include <QString>\nclass Query;\nclass Tdbhouse { public: Query &q(const QString &slot); };\n",
    "src/shell/dbware.cpp": '#include "dbware.h"\nstatic const char *kTables = "select name from sqlite_master";\n',
    "src/shell/prompts.h": "#pragma once\n#include <QString>\nclass QWidget;\nvoid message(const QString &text);\n",
    "src/shell/prompts.cpp": '#include "prompts.h"\n#include "dbware.h"\n#include <QMessageBox>\n',
    "src/shell/messages.h": '#pragma once\n#include <QString>\ninline const QString kNoRecord = QStringLiteral("没有查询到您需要的记录！");\n',
    # store: the schema; it may use the report layer although that comes later.
    "src/store/CMakeLists.txt": "add_library(store_core STATIC schema.cpp)\ntarget_link_libraries(store_core PUBLIC shell_core report_core)\n",
    "src/store/schema.h": "#pragma once\nvoid createSchema();\n",
    "src/store/schema.cpp": '#include "schema.h"\n#include "../shell/dbware.h"\n#include "report/reportmodel.h"\n'
                            'static const char *kCreate = "create table jf_kcb (spbh text)";\n',
    # report: a shared layer.
    "src/report/CMakeLists.txt": """add_library(report_core STATIC reportmodel.cpp)
target_link_libraries(report_core PUBLIC shell_core Qt6::Gui)
add_library(report_ui STATIC preview.cpp)
target_link_libraries(report_ui PUBLIC report_core shell_ui Qt6::Widgets Qt6::PrintSupport)
""",
    "src/report/reportmodel.h": '#pragma once\n#include "shell/dbware.h"\n',
    "src/report/reportmodel.cpp": '#include "reportmodel.h"\n',
    "src/report/preview.h": '#pragma once\n#include <QDialog>\n#include "reportmodel.h"\n',
    "src/report/preview.cpp": '#include "preview.h"\n#include "toolaction.h"\n#include "shell/prompts.h"\n',
    "src/report/toolaction.h": "#pragma once\n#include <QToolBar>\n",
    # inventory: stock operations with their SQL, the stock window.
    "src/inventory/CMakeLists.txt": """add_library(inventory_core STATIC stock.cpp)
target_link_libraries(inventory_core PUBLIC shell_core)
add_library(inventory_ui STATIC kccx.cpp)
target_link_libraries(inventory_ui PUBLIC inventory_core shell_ui report_ui)
""",
    "src/inventory/stock.h": '#pragma once\n#include <QString>\n#include "stocksql.h"\nint stockOf(const QString &spbh);\n',
    "src/inventory/stocksql.h": '#pragma once\n// A header of the operations without a source: its SQL is fine.\n'
                                'inline const char *kStockSql = "select kcsl "\n    "from jf_kcb where spbh = :spbh";\n',
    "src/inventory/stock.cpp": '#include "stock.h"\n#include "shell/dbware.h"\n'
                               'int stockOf(const QString &) { return QStringLiteral("update jf_kcb "\n'
                               '    "set kcsl = 0").size(); }\n',
    "src/inventory/kccx.h": '#pragma once\n#include <QDialog>\n#include "stock.h"\n',
    "src/inventory/kcpanel.h": '#pragma once\n#include <QWidget>\nclass KcPanel : public QWidget {};\n',
    "src/inventory/kccx.cpp": """#include "kccx.h"
#include "kcpanel.h"
#include "shell/prompts.h"
#include "shell/messages.h"
#include "report/preview.h"
#include "report/toolaction.h"

// The list used to run select * from jf_kcb here; the operations run it now.
/* Nor does insert into jf_kcb belong in a window. */
void show(QDialog *d)
{
    const char quote = '"';
    const int many = 1'000'000;
    d->setWindowTitle(QObject::tr("Select a supplier"));
    message(QObject::tr("Copied from the catalogue"));
    message(kNoRecord + QChar(quote) + QString::number(many));
}
""",
    # repair: orders; they use the stock operations.
    "src/repair/CMakeLists.txt": """add_library(repair_core STATIC lookups.cpp)
target_link_libraries(repair_core PUBLIC shell_core inventory_core)
add_library(repair_ui STATIC wxgl.cpp)
target_link_libraries(repair_ui PUBLIC repair_core inventory_core report_ui shell_ui Qt6::PrintSupport)
""",
    "src/repair/lookups.h": '#pragma once\n#include "shell/messages.h"\nint customers();\n',
    "src/repair/lookups.cpp": '#include "lookups.h"\n#include "../shell/dbware.h"\n#include "inventory/stock.h"\n'
                              'int customers() { return QStringLiteral("delete from wx_khmcb").size(); }\n',
    "src/repair/wxgl.h": '#pragma once\n#include <QDialog>\n#include "./lookups.h"\n',
    "src/repair/panel.h": '#pragma once\n#include <QWidget>\nclass Panel : public QWidget {};\n',
    "src/repair/wxgl.cpp": '#include "wxgl.h"\n#include "panel.h"\n#include <inventory/stock.h>\n'
                           '#include "../report/preview.h"\n#include "shell/prompts.h"\n',
}

# name -> (check, {file: text appended, the file made when missing}, words the finding names)
FAULTS = {
    # Windows hold no SQL.
    "adjacent literals": ("check_ui_sql", {"src/inventory/kccx.cpp": 'static const char *kSql = "select * "\n    "from jf_kcb";\n'},
                          ["src/inventory/kccx.cpp:18", "select * from jf_kcb"]),
    "QStringLiteral pieces": ("check_ui_sql", {"src/inventory/kccx.cpp": 'QString sql()\n{\n    return QStringLiteral("select * "\n'
                                                                         '                          "from jf_kcb");\n}\n'},
                              ["src/inventory/kccx.cpp", "select * from jf_kcb"]),
    "QStringLiteral joined by +": ("check_ui_sql", {"src/inventory/kccx.cpp": 'auto s = QStringLiteral("delete ")\n    + QStringLiteral("from jf_kcb");\n'},
                                   ["src/inventory/kccx.cpp", "delete from jf_kcb"]),
    "pieces joined around .arg": ("check_ui_sql", {"src/inventory/kccx.cpp": 'auto s = QStringLiteral("select %1 ").arg(QStringLiteral("spbh"))'
                                                                             ' % QLatin1String("from jf_kcb");\n'},
                                  ["src/inventory/kccx.cpp", "from jf_kcb"]),
    "u\"\" pieces": ("check_ui_sql", {"src/inventory/kccx.cpp": 'auto s = QString::fromUtf16(u"insert "\n    u"into jf_kcb values (1)");\n'},
                     ["src/inventory/kccx.cpp", "insert into jf_kcb"]),
    "raw literal": ("check_ui_sql", {"src/inventory/kccx.cpp": 'auto s = R"sql(update jf_kcb\n    set kcsl = 0)sql";\n'},
                    ["src/inventory/kccx.cpp", "update jf_kcb set"]),
    "window header": ("check_ui_sql", {"src/inventory/kccx.h": 'inline const QString kSql = QStringLiteral("select * from jf_kcb");\n'},
                      ["src/inventory/kccx.h"]),
    "header-only window header": ("check_ui_sql", {"src/inventory/kcpanel.h": 'inline const char *kSql = "drop table jf_kcb";\n'},
                                  ["src/inventory/kcpanel.h"]),
    "header-only header including a window header": (
        "check_ui_sql", {"src/repair/wxsql.h": '#pragma once\n#include "wxgl.h"\ninline const char *kSql = "select * from wx_wxd";\n'},
        ["src/repair/wxsql.h"]),
    "header a _ui library lists": ("check_ui_sql", {"src/repair/rows.h": '#pragma once\ninline const char *kSql = "select * from wx_wxd";\n',
                                                    "src/repair/CMakeLists.txt": "target_sources(repair_ui PRIVATE rows.h)\n"},
                                   ["src/repair/rows.h"]),
    "window source listed through a variable": (
        "check_ui_sql", {"src/repair/wxlist.cpp": '#include <QTableView>\nconst char *kSql = "select * from wx_wxd";\n',
                         "src/repair/CMakeLists.txt": "set(LISTS wxlist.cpp)\ntarget_sources(repair_ui PRIVATE ${LISTS})\n"},
        ["src/repair/wxlist.cpp"]),
    "fragment a window includes": ("check_ui_sql", {"src/repair/orders.inc": '"select * from wx_wxd"\n',
                                                    "src/repair/wxgl.cpp": 'const char *kSql =\n#include "orders.inc"\n;\n'},
                                   ["src/repair/orders.inc"]),
    "query use": ("check_ui_sql", {"src/inventory/kccx.cpp": "void f(Tdbhouse *h) { h->q(QStringLiteral(\"qkc\")); }\n"},
                  ["src/inventory/kccx.cpp", "query use"]),
    "Query in a window header": ("check_ui_sql", {"src/repair/wxgl.h": "const Query &rows();\n"},
                                 ["src/repair/wxgl.h", "query use"]),
    # Windows include, of another room, only its operations.
    "relative include of another room's window header": (
        "check_rooms", {"src/repair/wxgl.cpp": '#include "../inventory/kccx.h"\n'},
        ["src/repair/wxgl.cpp:6", "src/inventory/kccx.h", "window header"]),
    "angle include of another room's window header": (
        "check_rooms", {"src/repair/wxgl.h": "#include <inventory/kccx.h>\n"}, ["src/repair/wxgl.h", "window header"]),
    "another room's header-only window header": (
        "check_rooms", {"src/repair/wxgl.cpp": '#include "inventory/kcpanel.h"\n'}, ["src/repair/wxgl.cpp", "window header"]),
    # No room uses one above it.
    "window includes a room above": ("check_rooms", {"src/inventory/kccx.cpp": '#include "repair/lookups.h"\n'},
                                     ["src/inventory/kccx.cpp", "src/repair/lookups.h", "above"]),
    "operation includes a room above, relatively": ("check_rooms", {"src/inventory/stock.cpp": '#include "../repair/lookups.h"\n'},
                                                    ["src/inventory/stock.cpp", "above"]),
    "header includes a room above": ("check_rooms", {"src/inventory/stocksql.h": '#include "repair/lookups.h"\n'},
                                     ["src/inventory/stocksql.h", "above"]),
    "shell includes report": ("check_rooms", {"src/shell/dbware.cpp": '#include "report/reportmodel.h"\n'},
                              ["src/shell/dbware.cpp", "above"]),
    "report includes a room": ("check_rooms", {"src/report/reportmodel.cpp": '#include "inventory/stock.h"\n'},
                               ["src/report/reportmodel.cpp", "above"]),
    "link to a room above": ("check_rooms", {"src/inventory/CMakeLists.txt": "target_link_libraries(inventory_core # the orders\n  PUBLIC repair_core)\n"},
                             ["src/inventory/CMakeLists.txt", "repair_core", "above"]),
    "shell links report": ("check_rooms", {"src/shell/CMakeLists.txt": "target_link_libraries(shell_ui PRIVATE report_ui)\n"},
                           ["src/shell/CMakeLists.txt", "report_ui", "above"]),
    "room folder not in the order": ("check_rooms", {"src/extra/CMakeLists.txt": "add_library(extra_core STATIC x.cpp)\n",
                                                     "src/extra/x.cpp": "int x;\n"},
                                     ["src/extra"]),
    "include of a file outside the rooms": ("check_rooms", {"src/inventory/stock.cpp": '#include "../../app/rooms.h"\n'},
                                            ["src/inventory/stock.cpp", "app/rooms.h"]),
    # Operations hold no windows.
    "operation includes its room's window header": ("check_rooms", {"src/repair/lookups.cpp": '#include "wxgl.h"\n'},
                                                    ["src/repair/lookups.cpp", "window header"]),
    "operation includes a header-only window header": ("check_rooms", {"src/repair/lookups.h": '#include "./panel.h"\n'},
                                                       ["src/repair/lookups.h", "src/repair/panel.h", "window header"]),
    "operation includes Qt Widgets": ("check_rooms", {"src/inventory/stock.h": "#include <QMessageBox>\n"},
                                      ["src/inventory/stock.h", "QMessageBox"]),
    "operations library links Qt Widgets": ("check_rooms", {"src/inventory/CMakeLists.txt": "target_link_libraries(inventory_core PRIVATE Qt6::Widgets)\n"},
                                            ["src/inventory/CMakeLists.txt", "inventory_core", "Qt6::Widgets"]),
    "operations library links Qt Print Support": (
        "check_rooms", {"src/repair/CMakeLists.txt": "target_link_libraries(repair_core PUBLIC Qt6::PrintSupport)\n"},
        ["src/repair/CMakeLists.txt", "repair_core", "Qt6::PrintSupport"]),
    "operation includes Qt Charts": ("check_rooms", {"src/inventory/stock.h": "#include <QBarSet>\n"},
                                     ["src/inventory/stock.h", "QBarSet"]),
    "operations library links Qt Charts": ("check_rooms", {"src/inventory/CMakeLists.txt": "target_link_libraries(inventory_core PRIVATE Qt6::Charts)\n"},
                                           ["src/inventory/CMakeLists.txt", "inventory_core", "Qt6::Charts"]),
    "operations library links a window library": ("check_rooms", {"src/inventory/CMakeLists.txt": "target_link_libraries(inventory_core PUBLIC shell_ui)\n"},
                                                  ["src/inventory/CMakeLists.txt", "inventory_core", "shell_ui"]),
    "window library links another room's windows": ("check_rooms", {"src/repair/CMakeLists.txt": "target_link_libraries(repair_ui PUBLIC inventory_ui)\n"},
                                                    ["src/repair/CMakeLists.txt", "inventory_ui"]),
    "include loop": ("check_rooms", {"src/inventory/a.h": '#pragma once\n#include "b.h"\n', "src/inventory/b.h": '#pragma once\n#include "a.h"\n'},
                     ["include loop", "src/inventory/a", "src/inventory/b"]),
}


def make_tree(base, edits=None):
    files = dict(CLEAN)
    for path, text in (edits or {}).items():
        files[path] = files.get(path, "") + text
    for path, text in files.items():
        full = os.path.join(base, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def run(check, root):
    p = subprocess.run([sys.executable, os.path.join(TOOLS, check + ".py"), root],
                       capture_output=True, text=True, encoding="utf-8")
    return p.returncode, p.stdout + p.stderr


class Checks(unittest.TestCase):
    def test_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root)
            for check in ("check_ui_sql", "check_rooms"):
                code, out = run(check, root)
                self.assertEqual(code, 0, f"{check} on the clean tree:\n{out}")

    def test_planted_faults_fail(self):
        for name, (check, edits, words) in FAULTS.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                make_tree(root, edits)
                code, out = run(check, root)
                self.assertEqual(code, 1, f"{check} passed with the fault '{name}':\n{out}")
                for word in words:
                    self.assertIn(word, out, f"{check} on the fault '{name}'")


if __name__ == "__main__":
    unittest.main()
