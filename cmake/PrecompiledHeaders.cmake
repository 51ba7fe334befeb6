# Precompiled headers for the rooms' libraries: the Qt and standard headers nearly every source
# includes, parsed once per library instead of once per source. An operations library (_core)
# gets Core, Gui and Sql headers only (it never sees a Widgets header, not even precompiled); a
# window library (_ui) gets the widgets every window builds with as well.
#
# With ccache: CMake includes the header with -include, which ccache follows; ccache also needs
# the sloppiness pch_defines,time_macros, which the compiler launcher sets for this build
# (CCACHE_SLOPPINESS, see qh_use_ccache). -fpch-preprocess keeps the preprocessed text that
# ccache hashes pointing at the precompiled header. QH_PRECOMPILED_HEADERS=OFF turns it all off.
option(QH_PRECOMPILED_HEADERS "Precompile the Qt headers of the room libraries" ON)

set(QH_PCH_CORE_HEADERS
  <functional> <memory> <optional>
  <QDate> <QDateTime> <QHash> <QList> <QObject> <QString> <QStringList> <QVariant>
  <QSqlDatabase> <QSqlQuery> <QSqlQueryModel> <QSqlRecord> <QSqlTableModel>)

set(QH_PCH_UI_HEADERS
  ${QH_PCH_CORE_HEADERS}
  <QComboBox> <QDialog> <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit>
  <QPushButton> <QStatusBar> <QTableView> <QVBoxLayout> <QWidget>)

# The compiler launcher: ccache with the sloppiness precompiled headers need.
function(qh_use_ccache ccache)
  if(QH_PRECOMPILED_HEADERS)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${ccache}
        PARENT_SCOPE)
  else()
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ccache} PARENT_SCOPE)
  endif()
endfunction()

# Precompiles the headers of its kind (core or ui) for each room library named.
function(qh_precompile_rooms)
  if(NOT QH_PRECOMPILED_HEADERS)
    return()
  endif()
  foreach(room IN LISTS ARGN)
    foreach(kind core ui)
      set(target ${room}_${kind})
      if(NOT TARGET ${target})
        continue()
      endif()
      if(kind STREQUAL "core")
        target_precompile_headers(${target} PRIVATE ${QH_PCH_CORE_HEADERS})
      else()
        target_precompile_headers(${target} PRIVATE ${QH_PCH_UI_HEADERS})
      endif()
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_LAUNCHER)
        target_compile_options(${target} PRIVATE -fpch-preprocess)
      endif()
    endforeach()
  endforeach()
endfunction()
