/*
 * Holds one report template and turns it into output: it loads the template from file or takes one
 * given by the caller, lets callers set the text of named text objects, prepares pages against a
 * data source and previews, prints, exports or designs them. m_dirty is set by loading, setting
 * text, setting the template and saving in the designer. Each output prepares again only while
 * m_dirty is set, and a successful prepare clears it. loadShopTemplate chains load and setText to
 * fill a template's heading objects.
 */
#include "report/treport.h"

#include "report/designer.h"
#include "report/preview.h"
#include "report/reportpainter.h"
#include "shell/guard.h"
#include "shell/dbware.h"
#include "shell/main.h"
#include "shell/paths.h"
#include "shell/prompts.h"
#include "shell/tglobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

TReport::TReport(QObject *parent) : QObject(parent) {}
TReport::~TReport() = default;

void TReport::setProgramDir(const QString &dir)
{
    m_dir = dir;
}

QString TReport::programDir() const
{
    // With no directory set, templates are looked for beside the executable.
    return m_dir.isEmpty() ? QCoreApplication::applicationDirPath() : m_dir;
}

QString TReport::editedTemplateFile(const QString &name) const
{
    return QDir(programDir()).filePath(QStringLiteral("report/") + name + QStringLiteral(".xml"));
}

QString TReport::templateFile(const QString &name) const
{
    // The workshop's edited copy when there is one; else the delivered template, which an
    // installed program reads from its share folder (the portable one has both in one place).
    const QString edited = editedTemplateFile(name);
    if (QFileInfo::exists(edited))
        return edited;
    const QString delivered = paths::shareDir() + QStringLiteral("report/") + name + QStringLiteral(".xml");
    // When neither file exists, the edited path is returned, so the load error names the file the
    // designer would save.
    return QFileInfo::exists(delivered) ? delivered : edited;
}

bool TReport::load(const QString &templateName)
{
    // State is reset before reading, so a failed load leaves m_loaded false and setText, prepare
    // and design refuse until a load succeeds.
    m_loaded = false;
    m_dirty = true;
    m_name = templateName;
    m_template = rpt::Template();
    QString error;
    if (!rpt::Template::load(templateFile(templateName), &m_template, &error)) {
        m_template = rpt::Template();
        prompts().message(error);
        return false;
    }
    m_loaded = true;
    return true;
}

void TReport::setTemplate(const QString &name, const rpt::Template &t)
{
    m_name = name;
    m_template = t;
    m_loaded = true;
    m_dirty = true;
}

bool TReport::setText(const QString &objectName, const QString &text)
{
    if (!m_loaded) {
        prompts().message(QStringLiteral("没有载入报表模板，不能设置“%1”").arg(objectName));
        return false;
    }
    rpt::Item *item = m_template.findText(objectName);
    if (!item) {
        prompts().message(QStringLiteral("报表模板%1中没有名为“%2”的文本对象").arg(m_name, objectName));
        return false;
    }
    item->text = text;
    m_dirty = true;
    return true;
}

rpt::DataSource *TReport::source()
{
    if (m_source)
        return m_source;
    // A source set by the caller takes precedence; otherwise one session source over dbhouse is
    // created on first use and kept.
    if (!m_session)
        m_session = std::make_unique<rpt::SessionSource>(dbhouse);
    return m_session.get();
}

bool TReport::prepare()
{
    if (!m_loaded) {
        prompts().message(QStringLiteral("没有载入报表模板，不能打印"));
        return false;
    }
    if (!m_source && (!dbhouse || !dbhouse->isOpen())) {
        prompts().message(QStringLiteral("数据库没有打开，不能打印"));
        return false;
    }
    // m_prepared and m_dirty change only when preparation completes, so after a failure the old
    // pages stay and the next output tries again.
    if (!guarded([&] {
        m_prepared = rpt::prepareReport(m_template, source());
    }))
        return false;
    m_dirty = false;
    return true;
}

void TReport::showPreview(QWidget *parent)
{
    if (m_dirty && !prepare())
        return;
    TReportPreview preview(m_prepared, parent);
    // A page change from the preview is written into the template itself and the pages are
    // prepared again. If that fails, the previous pages are returned.
    preview.setRepaginate([this](const rpt::PageSpec &page) {
        m_template.page = page;
        prepare();
        return m_prepared;
    });
    prompts().runModal(&preview);
}

bool TReport::printWithDialog(QWidget *parent)
{
    if (m_dirty && !prepare())
        return false;
    return printPreparedWithDialog(m_prepared, parent);
}

bool TReport::exportPdf(const QString &file)
{
    if (m_dirty && !prepare())
        return false;
    QString error;
    if (!rpt::exportPdf(m_prepared, file, &error)) {
        prompts().message(error);
        return false;
    }
    return true;
}

void TReport::design(QWidget *parent)
{
    if (!m_loaded) {
        prompts().message(QStringLiteral("没有载入报表模板，不能设计"));
        return;
    }
    // What the designer saves is the workshop's edited copy, kept in the data folder.
    TReportDesigner designer(editedTemplateFile(m_name), m_template, parent);
    if (m_source)
        designer.setDataSource(m_source);
    prompts().runModal(&designer);
    // Only a template the designer saved replaces the current one and forces a new preparation.
    if (designer.savedOnce()) {
        m_template = designer.savedTemplate();
        m_dirty = true;
    }
}

bool loadShopTemplate(TReport &report, const QString &name, const QString &caption, bool headingOptional)
{
    report.setProgramDir(TFormmain::programDir());
    if (!report.load(name))
        return false;
    // Heading objects take the global values, or empty text when there is no global. If
    // headingOptional is false, a template lacking one of them makes loading fail.
    const struct {
        const char *object;
        QString text;
    } fills[] = {{"memo1", global ? global->strjbt : QString()},
                 {"memo2", global ? global->strjdh : QString()},
                 {"memo6", global ? global->strjdz : QString()}};
    for (const auto &f : fills) {
        const QString object = QString::fromLatin1(f.object);
        if (headingOptional && !report.templ().findText(object))
            continue;
        if (!report.setText(object, f.text))
            return false;
    }
    // An empty caption leaves memo5 as the template has it.
    return caption.isEmpty() || report.setText(QStringLiteral("memo5"), caption);
}
