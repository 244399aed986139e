/*
 * Warns that settings cannot be written, on stderr and in a message box. Once it has warned, a
 * static flag silences later calls; a call that finds no problem leaves the flag alone, so a later
 * failure is still reported.
 */
#include "calendar/settingswarning.h"

#include <QMessageBox>
#include <QTextStream>

#include "settings/settings.h"

bool SettingsWarning::shown = false;

bool SettingsWarning::showOnce(QWidget *window)
{
    if (shown)
        return false;
    const QString problem = Settings::writeProblem();
    if (problem.isEmpty())
        return false;
    shown = true;

    QTextStream(stderr) << "datewick: settings cannot be saved: " << problem << '\n';
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Datewick"),
                                tr("<b>Datewick cannot save its settings</b>: %1.<p>Until this is "
                                   "mended, the window's place and size and the account you "
                                   "connect are lost when Datewick ends.</p>")
                                    .arg(problem.toHtmlEscaped()),
                                QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("settingsWarning"));
    // show() returns at once, so the box outlives this call and has to delete itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return true;
}
