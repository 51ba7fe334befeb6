// TReport: the report operations the windows use — load a template by name from report/ beside
// the program, fill named text objects, prepare, preview, print after the print dialog, export,
// and open the designer. Failures are told to the operator through prompts(); nothing throws.
#pragma once
#include "report/reportdata.h"
#include "report/reportmodel.h"
#include "report/reportprepare.h"

#include <QObject>
#include <QString>
#include <memory>

class QWidget;

class TReport : public QObject {
    Q_OBJECT
public:
    explicit TReport(QObject *parent = nullptr);
    ~TReport() override;

    // The folder holding report/; QCoreApplication::applicationDirPath() unless set.
    void setProgramDir(const QString &dir);
    QString programDir() const;
    // The template read by name: <program folder>/report/<name>.xml when the workshop edited
    // it, else the delivered one in the share folder (paths::shareDir()).
    QString templateFile(const QString &name) const;
    // <program folder>/report/<name>.xml: where the designer keeps an edited template.
    QString editedTemplateFile(const QString &name) const;

    // Loads report/<name>.xml. A missing or unreadable file: message, false, nothing loaded.
    bool load(const QString &templateName);
    // Takes a template the program builds itself instead of one read from report/ (a print of
    // what a window draws); name stands where a template file's name would.
    void setTemplate(const QString &name, const rpt::Template &t);
    bool isLoaded() const { return m_loaded; }
    QString templateName() const { return m_name; }
    rpt::Template &templ() { return m_template; }

    // Replaces the text of the named text object of the loaded template. No template loaded or
    // no such object: message, false.
    bool setText(const QString &objectName, const QString &text);

    // Rows come from this source (not owned); by default from the print tables of dbhouse.
    void setDataSource(rpt::DataSource *source) { m_source = source; }

    // Lays out the pages. A database error is shown and gives false.
    bool prepare();
    const rpt::Prepared &prepared() const { return m_prepared; }

    // Prepares (when not done since the last change) and shows the preview window, modal.
    void showPreview(QWidget *parent = nullptr);
    // Prepares, then prints after the print dialog; false when cancelled or failed.
    bool printWithDialog(QWidget *parent = nullptr);
    bool exportPdf(const QString &file);
    // Opens the designer on the loaded template; what it saves is loaded again.
    void design(QWidget *parent = nullptr);

private:
    rpt::DataSource *source();
    QString m_dir;
    QString m_name;
    rpt::Template m_template;
    bool m_loaded = false;
    bool m_dirty = true;
    rpt::Prepared m_prepared;
    rpt::DataSource *m_source = nullptr;
    std::unique_ptr<rpt::DataSource> m_session;
};


// Loads template name from report/ beside the program and puts the shop's title, telephone and
// address (the settings) into its objects memo1, memo2 and memo6, and caption into memo5 when
// caption is not empty. A missing template, or a missing heading object of a template that must
// carry the heading, is told to the operator and gives false; with headingOptional the heading
// objects the template lacks are skipped.
bool loadShopTemplate(TReport &report, const QString &name, const QString &caption = {}, bool headingOptional = false);
