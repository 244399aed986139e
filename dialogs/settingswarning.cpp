/*
 * Tells of two troubles, settings that cannot be saved and a full disk, each at most once in a
 * run, with static flags as the memory. A call looks at the settings first and at the disk only
 * when it gives no settings warning, so one call opens at most one box. The first call also
 * subscribes to later disk trouble, which comes back through the same checks.
 */
#include "dialogs/settingswarning.h"

#include <QMessageBox>
#include <QTextStream>

#include "gadget/showntext.h"
#include "settings/safefile.h"
#include "settings/settings.h"

bool SettingsWarning::shown = false;
bool SettingsWarning::diskFullShown = false;
bool SettingsWarning::watching = false;

bool SettingsWarning::showOnce(QWidget *window)
{
    // Connected once per run. With the window as context object the lambda runs in the window's
    // thread, whichever thread met the full disk, and a message box may be made only there.
    if (!watching) {
        watching = true;
        // A write that finds the disk full may come at any time, from any thread.
        QObject::connect(SafeFile::notifier(), &SafeFile::diskFull, window,
                         [window] { showOnce(window); });
    }
    const QString problem = Settings::writeProblem();
    if (!shown && !problem.isEmpty()) {
        shown = true;
        // The settings' own problem may be the full disk: it is told once.
        diskFullShown = diskFullShown || !SafeFile::diskFullProblem().isEmpty();
        QTextStream(stderr) << "datewick: settings cannot be saved: " << problem << '\n';
        show(window, tr("<b>Datewick cannot save its settings</b>: %1.<p>Until this is "
                        "mended, the window's place and size and the account you "
                        "connect are lost when Datewick ends.</p>")
                         .arg(ShownText::escaped(problem, ShownText::MessageLength)));
        return true;
    }
    const QString full = SafeFile::diskFullProblem();
    if (diskFullShown || full.isEmpty())
        return false;
    diskFullShown = true;
    QTextStream(stderr) << "datewick: " << full << '\n';
    show(window, tr("<b>The disk is full</b>: %1.<p>Datewick keeps the last good copies of "
                    "its files; what it could not save is lost when it ends.</p>")
                     .arg(ShownText::escaped(full, ShownText::MessageLength)));
    return true;
}

void SettingsWarning::show(QWidget *window, const QString &text)
{
    // On the heap because show() returns before the user has answered; closing the box deletes it.
    auto *box =
        new QMessageBox(QMessageBox::Warning, tr("Datewick"), text, QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("settingsWarning"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}
